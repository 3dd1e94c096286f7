#pragma once

#include "ZxContent.h"
#include "ZxEvent.h"
#include "ZxFields.h"
#include "ZxList.h"
#include "ZxPack.h"
#include "ZxStringHash.h"
#include "ZxTime.h"
#include "ZxTypes.h"

// Code the supervisor runs for a job when the events that its trigger names
// occur. Nothing here runs the code: the record only carries it.
class ZxCallback : public ZxPack {
 public:
  enum : int {
    kPerl = 1,
    kPython = 2,
    kTcl = 3,
    kKiln = 4,
    kUnknown = 5,
    kPost = 6,
    kMail = 7,
    kDependency = 8,
    kAutoWrangling = 9
  };

  ZxCallback() = default;
  ZxCallback(const ZxCallback& o) : ZxPack() { copy(o); }
  ZxCallback& operator=(const ZxCallback& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxCallback; }
  ZxString typeXML() const override { return "callback"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxCallback& o);

  int pid() const { return _pid; }
  void pid(int v) { _pid = v; }
  int id() const { return _id; }
  void id(int v) { _id = v; }
  const ZxString& triggers() const { return _triggers; }
  void triggers(const ZxString& v) { _triggers = v; }
  void triggers(const char* bytes, int n) { _triggers.copy(bytes, n); }
  ZxTime& lastupdate() { return _lastupdate; }
  const ZxTime& lastupdate() const { return _lastupdate; }
  void lastupdate(const ZxTime& t) { _lastupdate = t; }
  const ZxString& code() const { return _code; }
  void code(const ZxString& v) { _code = v; }
  void code(const char* bytes, int n) { _code.copy(bytes, n); }
  int language() const { return _language; }
  void language(int v) { _language = v; }
  const ZxString& user() const { return _user; }
  void user(const ZxString& v) { _user = v; }
  void user(const char* bytes, int n) { _user.copy(bytes, n); }
  int count() const { return _count; }
  void count(int v) { _count = v; }
  int maximum() const { return _maximum; }
  void maximum(int v) { _maximum = v; }
  const ZxString& ready() const { return _ready; }
  void ready(const ZxString& v) { _ready = v; }
  void ready(const char* bytes, int n) { _ready.copy(bytes, n); }

  // "unknown" for any code outside 1..9.
  ZxString languagestring() const;
  // Exact and case-sensitive; any other name, "unknown" and the empty text
  // among them, sets 5.
  void languagestring(const ZxString& name);

  // Appends one new event per distinct event name of the trigger, in the key
  // order of a string hash. Connecting words, parentheses and malformed names
  // give none.
  void triggers(ZxEventList& events) const;
  // Reads "name mark name mark ..." into the hash. A last entry without its
  // mark is left out.
  void ready(ZxStringHash& marks) const;

  int sid(int n) const { return _pid < 0 ? -1 : _pid % n; }

 private:
  static const ZxFields<ZxCallback>& fields();

  int _pid = -1;
  int _id = -1;
  ZxString _triggers;
  ZxTime _lastupdate;
  ZxString _code;
  int _language = kUnknown;  // no language until one is named
  ZxString _user;
  int _count = 0;
  int _maximum = -1;
  ZxString _ready{"0"};
};

class ZxCallbackList : public ZxList<ZxCallback> {
 public:
  int type() const override { return zxtype::ZxCallbackList; }
  ZxString typeXML() const override { return "callback_list"; }

  // Appends one callback per section of a callback library file: the section's
  // name is the trigger, its options "language", "code" and optionally "max".
  // Sections without a language or a code are skipped; an unreadable file adds
  // nothing.
  void load(const ZxString& path);
};
ZX_CONTENT(ZxCallbackList);
