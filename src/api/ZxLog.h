#pragma once

#include <cstdint>

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxPack.h"
#include "ZxTypes.h"

class ZxCommand;

// One piece of a job's log carried as a record, and the naming of the log tree: every path of a
// job's, process group's, host's or user's logs under a log base directory comes from here.
class ZxLog : public ZxPack {
 public:
  // Log classes; a class with bit 8 set names a job-level file without an instance number.
  enum : int {
    kOut = 1,
    kErr = 2,
    kStats = 3,
    kHistory = 8,
    kArchive = 9,
    kAccess = 10,
    kCallback = 11,
    kArchiveXML = 13,
    kMail = 14,
    kMap = 15,
    kUserHistory = 108,
    kHostHistory = 208,
  };

  ZxLog() = default;
  // The whole file.
  explicit ZxLog(const ZxString& path);
  // len bytes (-1: to the end) from byte pos (negative: from the end) of an instance's log.
  ZxLog(const ZxString& base, int job, int sub, int cls, int pos, int len);
  // The sections of one agenda item out of the log of the instance the map names for it.
  ZxLog(const ZxString& base, int job, const ZxString& workname, int cls, int pos, int maxlines);
  ZxLog(const ZxLog& o) : ZxPack() { copy(o); }
  ZxLog& operator=(const ZxLog& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxLog; }
  ZxString typeXML() const override { return "log"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  // Everything but the local numbers id and logtype.
  void copy(const ZxLog& o);

  int jobid() const { return _jobid; }
  void jobid(int v) { _jobid = v; }
  int id() const { return _id; }
  void id(int v) { _id = v; }
  int subid() const { return _subid; }
  void subid(int v) { _subid = v; }
  int workid() const { return _workid; }
  void workid(int v) { _workid = v; }
  const ZxString& workname() const { return _workname; }
  void workname(const ZxString& v) { _workname = v; }
  void workname(const char* bytes, int n) { _workname.copy(bytes, n); }
  int logtype() const { return _logtype; }
  void logtype(int v) { _logtype = v; }
  const ZxString& host() const { return _host; }
  void host(const ZxString& v) { _host = v; }
  void host(const char* bytes, int n) { _host.copy(bytes, n); }
  const ZxString& data() const { return _data; }
  void data(const ZxString& v) { _data = v; }
  void data(const char* bytes, int n) { _data.copy(bytes, n); }
  int pos() const { return _pos; }
  void pos(int v) { _pos = v; }
  int cls() const { return _cls; }
  void cls(int v) { _cls = v; }
  int64_t fullsize() const { return _fullsize; }
  void fullsize(int64_t v) { _fullsize = v; }
  void append(const ZxString& text) { _data += text; }

  // Appends len bytes from byte pos of the file to data.
  void loaddata(const ZxString& path, int pos, int len);
  // Appends the agenda item's sections of the file to data: every line from a "got work:" marker
  // naming the item up to the next marker, in file order, at most maxlines lines when above 0.
  // Returns the length of data.
  int loaddata(const ZxString& path, const ZxString& workname, int pos, int maxlines);
  // The same on a log text in memory; pos and fullsize are left alone.
  static void sections(const char* bytes, int n, const ZxString& workname, int maxlines,
                       ZxString& out);

  // workid:jobid:subid:workname.
  ZxString uniquename() const;

  // The log tree. Numbers are written in decimal; a job lies under its thousands directory.
  static ZxString logext(int cls);
  static ZxString joblogdir(const ZxString& base);
  static ZxString joblogbasedir(const ZxString& base, int job);
  static ZxString joblogdir(const ZxString& base, int job);
  static ZxString pgrplogdir(const ZxString& base);
  static ZxString pgrplogbasedir(const ZxString& base, int pgrp);
  static ZxString pgrplogdir(const ZxString& base, int pgrp);
  // Host and user names come from records: a name that is not a single path component ("/"
  // inside, ".", "..") gives the empty path, so no log path leaves its own directory.
  static ZxString hostlogdir(const ZxString& base);
  static ZxString hostlogdir(const ZxString& base, const ZxString& host);
  static ZxString userlogdir(const ZxString& base);
  static ZxString userlogdir(const ZxString& base, const ZxString& user);
  static bool isname(const ZxString& name);

  static ZxString joblogfile(const ZxString& base, int job, int sub, int cls);
  static ZxString joblogfile(const ZxString& base, int job, int cls) {
    return joblogfile(base, job, 0, cls);
  }
  static ZxString joblogfile(const ZxString& base, int job, int sub, const ZxString& ext);
  static ZxString hostlogfile(const ZxString& base, const ZxString& host, int cls);
  static ZxString userlogfile(const ZxString& base, const ZxString& user, int cls);

  // Directories are made with the process's umask; a level that fails does not stop the next.
  static void jobbuilddir(const ZxString& base, int job);
  static void pgrpbuilddir(const ZxString& base, int pgrp);
  static void hostbuilddir(const ZxString& base, const ZxString& host);
  static void userbuilddir(const ZxString& base, const ZxString& user);

  // Whether the job's log directory is reachable from here.
  static bool islocal(const ZxString& base, int job);
  static bool islocal(const ZxString& base, const ZxCommand& command);

  // The job's map: one line per agenda item run, job, instance, item number and name by tabs.
  static bool writemap(const ZxString& base, int job, int sub, int workid,
                       const ZxString& workname);
  // The instance of the first map line naming the item, or -1.
  static int readmap(const ZxString& base, int job, const ZxString& workname);
  // The same on a map text in memory.
  static int readmap(const char* bytes, int n, const ZxString& workname);

  // The line written into a log when an agenda item runs again.
  static ZxString separate(const ZxString& a, const ZxString& b);
  // A file name unique within the process.
  static ZxString uniquefile();

  static const ZxFields<ZxLog>& fields();

 private:
  int _jobid = -1;
  int _id = 0;
  int _subid = -1;
  int _workid = -1;
  ZxString _workname;
  int _logtype = 0;
  ZxString _host;
  ZxString _data;
  int _pos = 0;
  int _cls = 0;
  long long _fullsize = 0;
};
ZX_CONTENT(ZxLog);
