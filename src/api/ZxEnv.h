#pragma once

#include "ZxStringHash.h"
#include "ZxStringList.h"
#include "ZxTypes.h"

// The environment a job runs in: ordered variables, umask, working directory and drive mounts.
// Mount entries may carry "user:password@location": they are kept in wiped strings.
class ZxEnv : public ZxPack {
 public:
  ZxEnv() = default;
  ZxEnv(const ZxEnv& o) : ZxPack(o) { copy(o); }
  ZxEnv& operator=(const ZxEnv& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxEnv; }
  ZxString typeXML() const override { return "env"; }
  void encode() override;
  void decode() override;
  void encodeXML() override;
  void decodeXML() override;

  void copy(const ZxEnv& o);
  // Replaces the variables only.
  void modify(const ZxEnv& o);

  void set(const ZxString& name, const ZxString& value);
  ZxString value(const ZxString& name) const;
  bool exists(const ZxString& name) const;
  const ZxStringList& keys() const { return _keys; }
  const ZxStringList& values() const { return _values; }
  void clear();

  void set_mask(int m) { _umask = m; }
  int mask() const { return _umask; }
  void set_cwd(const ZxString& c) { _cwd = c; }
  const ZxString& cwd() const { return _cwd; }

  void mount(const ZxString& drive, const ZxString& entry);
  ZxString mount(const ZxString& drive) const;
  bool mount(const ZxString& drive, ZxString& user, ZxString& password, ZxString& location) const;
  int mountcount() const;
  void mountclear();
  void mounts(ZxStringList& list) const;
  void mountmap(const ZxString& text);
  void mountmap(const char* bytes, int length);

  // The text form: umask, cwd, drivemap lines, then NAME=value lines. Holds mount passwords, so
  // the result is a wiped string.
  ZxString convert() const;
  // The same with the password of every mount entry replaced by "****", for logs and displays.
  ZxString display() const;
  void revert(const ZxString& text);
  void revert(const char* bytes, int length);

  // Captures the current process's variables, umask and working directory.
  void setToEnv();
  // Adds the login environment of a user, read through su. The user must exist and a non-empty
  // shell must be listed in /etc/shells; su runs with an argument vector, never through a shell.
  // False when refused or su could not be started (then the process environment is captured).
  bool setToEnv(const ZxString& user, const ZxString& shell);

  static void setEnv(const ZxString& name, const ZxString& value);
  static ZxString valueEnv(const ZxString& name);

  // "user:password@location" with the password replaced by "****".
  static ZxString redact(const ZxString& entry);

 private:
  int _find(const ZxString& name) const;

  ZxStringList _keys;
  ZxStringList _values;
  int _umask = 0;
  ZxString _cwd;
  ZxStringHash _mounts;
};
