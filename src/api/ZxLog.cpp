/*
 * Names the paths of the log tree, makes its directories and reads log text and job maps from it.
 * File names build on the directory functions, so a change to one of those moves every file below
 * it. An agenda item's log is found in two steps: writemap() notes which instance ran the item,
 * then readmap() finds that instance so that loaddata() can cut the item's sections out of its
 * log. The path functions only compose text and touch no disk.
 */
#include "ZxLog.h"

#include <cstring>

#include "ZxCommand.h"
#include "ZxDir.h"
#include "ZxExpression.h"
#include "ZxFile.h"
#include "ZxRegEx.h"
#include "ZxStringList.h"
#include "ZxTime.h"

namespace {

// Integer division drops the last three digits: 12345 / 1000 * 1000 is 12000, so jobs 12000 to
// 12999 share one directory and 0 to 999 lie under "0".
ZxString thousands(const ZxString& top, int n) {
  ZxString out(top);
  out += '/';
  out += n / 1000 * 1000;
  return out;
}

void makedir(const ZxString& path) {
  // No chmod after mkdir: the umask decides who may read the logs.
  if (path.length() > 0) ZxDir(path).make(0777);
}

// The marker line a worker writes when it starts an agenda item.
const char kMarker[] = "got work:";
// The group takes the name up to the last blank and dash on the line, so a name may hold blanks or
// dashes.
const char kMarkerPattern[] = "got work:\\s*\\d+:(.+)\\s+-";

// A cheap test ahead of the pattern, on bytes that need no terminator.
bool hasMarker(const char* line, int n) {
  const int m = static_cast<int>(sizeof(kMarker)) - 1;
  for (const char* p = line; n - (p - line) >= m;) {
    // The search stops where a full marker no longer fits, so memcmp stays inside the line. With n
    // 20 and m 9 it covers 12 bytes, and a hit at index 11 ends exactly at 20.
    const void* hit = std::memchr(p, 'g', static_cast<size_t>(n - (p - line) - m + 1));
    if (!hit) return false;
    p = static_cast<const char*>(hit);
    if (std::memcmp(p, kMarker, m) == 0) return true;
    ++p;
  }
  return false;
}

}  // namespace

// The members _id and _logtype have no row, so they stay local and are not sent.
const ZxFields<ZxLog>& ZxLog::fields() {
  using F = ZxFields<ZxLog>;
  static const F t{F::row<&ZxLog::_jobid>(1, "job_id"),
                   F::row<&ZxLog::_subid>(2, "sub_id"),
                   F::row<&ZxLog::_data>(3, "data"),
                   F::row<&ZxLog::_host>(5, "host"),
                   F::row<&ZxLog::_cls>(4, "cls"),
                   F::row<&ZxLog::_workid>(6, "work_id"),
                   F::row<&ZxLog::_workname>(7, "work_name"),
                   F::row<&ZxLog::_pos>(8, "pos"),
                   F::row<&ZxLog::_fullsize>(9, "fullsize")};
  return t;
}

ZxLog::ZxLog(const ZxString& path) {
  _fullsize = ZxFile::size(path);
  ZxFile::loadpos(path, 0, -1, _data);
}

ZxLog::ZxLog(const ZxString& base, int job, int sub, int cls, int pos, int len)
    : _jobid(job), _subid(sub < 1 ? 0 : sub), _cls(cls) {
  // Uses the adjusted _subid, not sub, so the record names the file it was read from: sub -1 reads
  // instance 0.
  loaddata(joblogfile(base, job, _subid, cls), pos, len);
}

ZxLog::ZxLog(const ZxString& base, int job, const ZxString& workname, int cls, int pos,
             int maxlines)
    : _jobid(job), _workname(workname), _cls(cls) {
  // The lookup comes first because the instance it finds is part of the file name.
  _subid = readmap(base, job, workname);
  loaddata(joblogfile(base, job, _subid, cls), workname, pos, maxlines);
}

void ZxLog::copy(const ZxLog& o) {
  if (&o == this) return;
  _jobid = o._jobid;
  _subid = o._subid;
  _workid = o._workid;
  _data = o._data;
  _host = o._host;
  _workname = o._workname;
  _pos = o._pos;
  _cls = o._cls;
  _fullsize = o._fullsize;
}

void ZxLog::loaddata(const ZxString& path, int pos, int len) {
  // Keeps the position as asked for, so a negative one stays negative.
  _pos = pos;
  _fullsize = ZxFile::size(path);
  ZxFile::loadpos(path, pos, len, _data);
}

// Loads the whole file, since an item's sections can lie anywhere in it. pos is only recorded and
// does not narrow the search.
int ZxLog::loaddata(const ZxString& path, const ZxString& workname, int pos, int maxlines) {
  ZxString text = ZxFile::load(path);
  sections(text.value(), text.length(), workname, maxlines, _data);
  _pos = pos;
  _fullsize = ZxFile::size(path);
  return _data.length();
}

// Walks the lines with one flag, inside, that a matching marker sets or clears. For item a, the
// lines "got work: 1:a -", "x", "got work: 2:b -", "y" yield the first two. Text before the first
// marker is dropped.
void ZxLog::sections(const char* bytes, int n, const ZxString& workname, int maxlines,
                     ZxString& out) {
  ZxRegEx marker(kMarkerPattern);
  bool inside = false;
  int kept = 0;
  for (int start = 0; start < n;) {
    const void* nl = std::memchr(bytes + start, '\n', static_cast<size_t>(n - start));
    // The line feed counts as part of the line, so kept lines are copied whole; a last line
    // without one ends at n.
    int end = nl ? static_cast<int>(static_cast<const char*>(nl) - bytes) + 1 : n;
    int len = end - start;
    const char* line = bytes + start;
    // Moved on before the tests below, so each continue goes to the next line.
    start = end;
    // Only a line holding the marker's fixed text can match; the rest skip the pattern.
    if (hasMarker(line, len)) {
      ZxStringList groups;
      // A line that holds the fixed text but fails the pattern leaves inside as it was and counts
      // as ordinary text.
      if (marker.match(ZxString(line, len), groups)) {
        inside = groups.length() > 0 && *groups.get(0) == workname;
        if (!inside) continue;
      }
    }
    if (!inside) continue;
    out.append(line, len);
    // The item's own marker lines count towards the limit too.
    if (maxlines > 0 && ++kept >= maxlines) return;
  }
}

ZxString ZxLog::uniquename() const {
  ZxString out(_workid);
  out += ':';
  out += _jobid;
  out += ':';
  out += _subid;
  out += ':';
  out += _workname;
  return out;
}

// The class is the index, with empty entries at the unused numbers. The bounds check keeps larger
// classes such as kUserHistory (108) from reading past the table.
ZxString ZxLog::logext(int cls) {
  static const char* const kExt[] = {"",    "out", "err", "sts", "", "",    "",     "",
                                     "hst", "kja", "acc", "cb",  "", "xja", "mail", "map"};
  if (cls < 1 || cls > 15) return ZxString("");
  return ZxString(kExt[cls]);
}

ZxString ZxLog::joblogdir(const ZxString& base) {
  return base + "/job";
}

ZxString ZxLog::joblogbasedir(const ZxString& base, int job) {
  return thousands(joblogdir(base), job);
}

// Job 12345 gives base/job/12000/12345.
ZxString ZxLog::joblogdir(const ZxString& base, int job) {
  ZxString out = joblogbasedir(base, job);
  out += '/';
  out += job;
  return out;
}

ZxString ZxLog::pgrplogdir(const ZxString& base) {
  return base + "/pgrp";
}

ZxString ZxLog::pgrplogbasedir(const ZxString& base, int pgrp) {
  return thousands(pgrplogdir(base), pgrp);
}

ZxString ZxLog::pgrplogdir(const ZxString& base, int pgrp) {
  ZxString out = pgrplogbasedir(base, pgrp);
  out += '/';
  out += pgrp;
  return out;
}

// Compares the whole name, so dots within a longer name such as "a.b" are allowed.
bool ZxLog::isname(const ZxString& name) {
  if (name.haschar('/')) return false;
  return name != ZxString(".") && name != ZxString("..");
}

ZxString ZxLog::hostlogdir(const ZxString& base) {
  return base + "/host";
}

ZxString ZxLog::hostlogdir(const ZxString& base, const ZxString& host) {
  if (!isname(host)) return ZxString("");
  return hostlogdir(base) + "/" + host;
}

ZxString ZxLog::userlogdir(const ZxString& base) {
  return base + "/user";
}

ZxString ZxLog::userlogdir(const ZxString& base, const ZxString& user) {
  if (!isname(user)) return ZxString("");
  return userlogdir(base) + "/" + user;
}

// kOut (1) lacks bit 8 and gives 12345_3.out for instance 3. kHistory (8) has it and gives
// 12345.hst, whatever sub is.
ZxString ZxLog::joblogfile(const ZxString& base, int job, int sub, int cls) {
  ZxString out = joblogdir(base, job);
  out += '/';
  out += job;
  if (!(cls & 8)) {
    out += '_';
    out += sub;
  }
  out += '.';
  out += logext(cls);
  return out;
}

// Always writes the instance number, since a free extension has no class bit to test.
ZxString ZxLog::joblogfile(const ZxString& base, int job, int sub, const ZxString& ext) {
  ZxString out = joblogdir(base, job);
  out += '/';
  out += job;
  out += '_';
  out += sub;
  out += '.';
  out += ext;
  return out;
}

ZxString ZxLog::hostlogfile(const ZxString& base, const ZxString& host, int cls) {
  if (!isname(host)) return ZxString("");
  ZxString out = hostlogdir(base, host) + "/" + host + ".";
  if (cls == kHostHistory) out += "hst";
  return out;
}

ZxString ZxLog::userlogfile(const ZxString& base, const ZxString& user, int cls) {
  if (!isname(user)) return ZxString("");
  ZxString out = userlogdir(base, user) + "/" + user + ".";
  if (cls == kUserHistory) out += "hst";
  return out;
}

// Goes from the outermost level inwards, as each directory needs its parent. base itself is not
// made here.
void ZxLog::jobbuilddir(const ZxString& base, int job) {
  makedir(joblogdir(base));
  makedir(joblogbasedir(base, job));
  makedir(joblogdir(base, job));
}

void ZxLog::pgrpbuilddir(const ZxString& base, int pgrp) {
  makedir(pgrplogdir(base));
  makedir(pgrplogbasedir(base, pgrp));
  makedir(pgrplogdir(base, pgrp));
}

void ZxLog::hostbuilddir(const ZxString& base, const ZxString& host) {
  if (!isname(host)) return;
  makedir(hostlogdir(base));
  makedir(hostlogdir(base, host));
}

void ZxLog::userbuilddir(const ZxString& base, const ZxString& user) {
  if (!isname(user)) return;
  makedir(userlogdir(base));
  makedir(userlogdir(base, user));
}

bool ZxLog::islocal(const ZxString& base, int job) {
  return ZxDir::isdir(joblogdir(base, job));
}

// One local job is enough; a command without job ids is not local.
bool ZxLog::islocal(const ZxString& base, const ZxCommand& command) {
  const ZxJobIdList& ids = command.jobids();
  for (int i = 0; i < ids.length(); ++i)
    if (islocal(base, ids.get(i)->id())) return true;
  return false;
}

bool ZxLog::writemap(const ZxString& base, int job, int sub, int workid, const ZxString& workname) {
  ZxString line(job);
  line += '\t';
  line += sub;
  line += '\t';
  line += workid;
  line += '\t';
  line += workname;
  line += '\n';
  // Appending keeps the lines of earlier runs. kMap has bit 8, so the 0 does not show in the file
  // name.
  return ZxFile::append(joblogfile(base, job, 0, kMap), line);
}

int ZxLog::readmap(const ZxString& base, int job, const ZxString& workname) {
  ZxString text = ZxFile::load(joblogfile(base, job, 0, kMap));
  return readmap(text.value(), text.length(), workname);
}

int ZxLog::readmap(const char* bytes, int n, const ZxString& workname) {
  ZxString line;
  for (int start = 0; start < n;) {
    const void* nl = std::memchr(bytes + start, '\n', static_cast<size_t>(n - start));
    int end = nl ? static_cast<int>(static_cast<const char*>(nl) - bytes) : n;
    line.clear();
    // Carriage returns are dropped, or the name, being last on the line, would not compare equal
    // in a map with CRLF line ends.
    for (int i = start; i < end; ++i)
      if (bytes[i] != '\r') line.append(bytes[i]);
    // Steps over the line feed; after an unterminated last line this is n + 1, which ends the
    // loop.
    start = end + 1;
    ZxStringList fields;
    ZxExpression::splittab(line, fields);
    // Lines with fewer than four fields are passed over, so get(3) and get(1) exist.
    if (fields.length() >= 4 && *fields.get(3) == workname) return fields.get(1)->integervalue();
  }
  return -1;
}

ZxString ZxLog::separate(const ZxString&, const ZxString&) {
  ZxTime now;
  now.setToNow();
  // The leading line feed puts the banner on its own line even when the log stopped in mid-line.
  ZxString out("\n=================  kiln! - retry/requeue on ");
  out += now.ascii();
  out += "  ===================\n\n";
  return out;
}

ZxString ZxLog::uniquefile() {
  // One counter with the file operations' own unique names, so the two never collide.
  return ZxFile::uniquefile();
}
