#pragma once

#include <cstddef>

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxList.h"
#include "ZxPack.h"
#include "ZxTime.h"
#include "ZxTypes.h"

class ZxHistoryList;

// One entry of a job's or a host's history: when, which job, instance or agenda item, and what.
// Also writes history lines and reads them back from the history files of a log tree.
class ZxHistory : public ZxPack {
 public:
  ZxHistory() = default;
  ZxHistory(const ZxHistory& o) : ZxPack() { copy(o); }
  ZxHistory& operator=(const ZxHistory& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxHistory; }
  ZxString typeXML() const override { return "history"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxHistory& o) {
    _jobid = o._jobid;
    _subid = o._subid;
    _stamp = o._stamp;
    _comment = o._comment;
    _workid = o._workid;
  }

  int jobid() const { return _jobid; }
  void jobid(int v) { _jobid = v; }
  int subid() const { return _subid; }
  void subid(int v) { _subid = v; }
  ZxTime& stamp() { return _stamp; }
  const ZxTime& stamp() const { return _stamp; }
  void stamp(const ZxTime& t) { _stamp = t; }
  const ZxString& comment() const { return _comment; }
  void comment(const ZxString& v) { _comment = v; }
  void comment(const char* bytes, int n) { _comment.copy(bytes, n); }
  const ZxString& workid() const { return _workid; }
  void workid(const ZxString& v) { _workid = v; }
  void workid(const char* bytes, int n) { _workid.copy(bytes, n); }

  // One line stamped now, line feed included: "[time]", farm seconds, kind, job id, instance id or
  // agenda item name (-1 for the job itself), "text (detail)"; tab-separated.
  static ZxString data(int jobid, const ZxString& text, const ZxString& detail);
  static ZxString data(int jobid, int subid, const ZxString& text, const ZxString& detail);
  static ZxString data(int jobid, const ZxString& workname, const ZxString& text,
                       const ZxString& detail);

  // Readers of a history file. They append to out and report nothing; a file that cannot be read
  // leaves out as it was. The file is read in one pass and never held whole.
  static void query(const ZxString& logpath, int jobid, ZxHistoryList& out);
  // The agenda item's lines.
  static void query(const ZxString& logpath, int jobid, const ZxString& workname,
                    ZxHistoryList& out);
  // The instance's lines, and the agenda-item lines whose name reads as that number.
  static void query(const ZxString& logpath, int jobid, int subid, ZxHistoryList& out);
  static void queryHost(const ZxString& logpath, const ZxString& hostname, ZxHistoryList& out);

  // The readers' selections applied to history text in memory.
  enum Select { kAll, kWork, kInstance };
  struct Selection {
    Select select = kAll;
    ZxString workname;  // kWork
    int subid = -1;     // kInstance
  };
  static void parse(const char* bytes, size_t n, const Selection& which, ZxHistoryList& out);
  // One line without its line feed; false when the selection passes it over.
  static bool parseline(const char* line, size_t n, const Selection& which, ZxHistory& out);

  static const ZxFields<ZxHistory>& fields();

 private:
  static ZxString line(int jobid, const char* kind, const ZxString& which, const ZxString& text,
                       const ZxString& detail);
  static void read(const ZxString& path, const Selection& which, ZxHistoryList& out);

  int _jobid = -1;
  int _subid = -1;
  ZxTime _stamp;
  ZxString _comment;
  ZxString _workid;
};
ZX_CONTENT(ZxHistory);

class ZxHistoryList : public ZxList<ZxHistory> {
 public:
  int type() const override { return zxtype::ZxHistoryList; }
  ZxString typeXML() const override { return "history_list"; }
};
ZX_CONTENT(ZxHistoryList);
