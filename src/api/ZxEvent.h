#pragma once

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxList.h"
#include "ZxPack.h"
#include "ZxTypes.h"

// Something on the farm a callback or a dependency can wait for, named by a dash-separated event
// name: the event's name, a category word, then that category's parts ("done-job-render",
// "timeout-work-self-*").
class ZxEvent : public ZxPack {
 public:
  enum : int {
    kJob = 0,
    kSubjob = 1,
    kWork = 2,
    kUnknown = 4,
    kVariable = 5,
    kClient = 6,
    kTime = 8,
    kRepeat = 16,
    kHost = 32,
    kGlobal = 128,
    kGlobalTime = 136,
    kGlobalRepeat = 152
  };

  ZxEvent() = default;
  ZxEvent(int jobid, const ZxString& name) : _category(kJob), _jobid(jobid), _name(name) {}
  ZxEvent(int jobid, int subid, const ZxString& name)
      : _category(kSubjob), _jobid(jobid), _subid(subid), _name(name) {}
  ZxEvent(int jobid, const ZxString& workid, const ZxString& name)
      : _category(kWork), _jobid(jobid), _textid(workid), _name(name) {}
  explicit ZxEvent(const ZxString& eventname) { fullname(eventname); }
  ZxEvent(const ZxEvent& o) : ZxPack() { copy(o); }
  ZxEvent& operator=(const ZxEvent& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxEvent; }
  ZxString typeXML() const override { return "event"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  // Every field but pgrp, which belongs to this process only.
  void copy(const ZxEvent& o);

  int id() const { return _id; }
  void id(int v) { _id = v; }
  int category() const { return _category; }
  void category(int v) { _category = v; }
  int pid() const { return _pid; }
  void pid(int v) { _pid = v; }
  int pgrp() const { return _pgrp; }
  void pgrp(int v) { _pgrp = v; }
  int jobid() const { return _jobid; }
  void jobid(int v) { _jobid = v; }
  int subid() const { return _subid; }
  void subid(int v) { _subid = v; }
  const ZxString& workid() const { return _textid; }
  void workid(const ZxString& v) { _textid = v; }
  const ZxString& varid() const { return _textid; }
  void varid(const ZxString& v) { _textid = v; }
  const ZxString& hostid() const { return _textid; }
  void hostid(const ZxString& v) { _textid = v; }
  const ZxString& name() const { return _name; }
  void name(const ZxString& v) { _name = v; }
  const ZxString& extra() const { return _extra; }
  void extra(const ZxString& v) { _extra = v; }
  int start() const { return _start; }
  void start(int v) { _start = v; }
  int interval() const { return _interval; }
  void interval(int v) { _interval = v; }
  int flag() const { return _flag; }
  void flag(int v) { _flag = v; }
  int callback() const { return _callback; }
  void callback(int v) { _callback = v; }
  const ZxString& label() const { return _label; }
  void label(const ZxString& v) { _label = v; }

  // "*" for all instances (-2).
  ZxString subidstring() const;
  void subidstring(const ZxString& text);
  // "unknown" for the codes without a word (4, 32 and any other).
  ZxString categorystring() const;
  // Exact and case-sensitive; any other word sets 4.
  void categorystring(const ZxString& word);
  int categorybit() const;
  bool isglobal() const { return _category >= kGlobal; }

  // Reads the parts that the name's category has; other fields keep their values.
  void fullname(const ZxString& eventname);
  ZxString fullname() const;
  // The event name with the numeric job id in place of the label.
  ZxString effectivename() const;
  // The second dash-separated word names a category.
  static bool isvalid(const ZxString& eventname);

  int sid(int n) const { return _pid < 0 ? -1 : _pid % n; }

 private:
  static const ZxFields<ZxEvent>& fields();

  int _id = 0;
  int _category = kUnknown;
  int _pid = -1;
  int _pgrp = -1;
  int _jobid = -1;
  int _subid = -1;
  ZxString _textid;  // workid, varid or hostid by category
  ZxString _name;
  ZxString _extra;
  int _start = 0;
  int _interval = -1;
  int _flag = 0;
  int _callback = -1;
  ZxString _label;
};
ZX_CONTENT(ZxEvent);

class ZxEventList : public ZxList<ZxEvent> {
 public:
  int type() const override { return zxtype::ZxEventList; }
  ZxString typeXML() const override { return "event_list"; }
};
ZX_CONTENT(ZxEventList);
