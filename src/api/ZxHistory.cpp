/*
 * Writes history lines and reads them back as records. A line has six columns separated by tabs:
 * time text, time value, kind, job id, a subjob id or work name, and a description. The query
 * functions work out a log path and pass it to read, which feeds the file piecewise to a
 * LineReader; this rebuilds the lines and has parseline filter and decode each one. Results are
 * appended to the caller's list. The column order in line and parseline must stay the same.
 */
#include "ZxHistory.h"

#include <cstdio>
#include <cstring>

#include "ZxLog.h"

namespace {

// The bytes are a slice without a terminator, so the lengths are compared first and memcmp stays
// within n.
bool equals(const char* bytes, size_t n, const char* text) {
  return std::strlen(text) == n && std::memcmp(bytes, text, n) == 0;
}

int integer(const char* bytes, size_t n) {
  return ZxString(bytes, static_cast<int>(n)).integervalue();
}

// Line assembly shared by the file and buffer readers: only the current line is held.
class LineReader {
 public:
  LineReader(const ZxHistory::Selection& which, ZxHistoryList& out) : _which(which), _out(out) {}

  // A line may be spread over several pieces: "ab" followed by "c\nd\n" emits "abc" and then "d".
  // What follows the last newline waits in _line for the next call or for finish.
  void feed(const char* bytes, size_t n) {
    while (n > 0) {
      const void* nl = std::memchr(bytes, '\n', n);
      size_t run = nl ? static_cast<size_t>(static_cast<const char*>(nl) - bytes) : n;
      if (!nl) {
        _line.append(bytes, static_cast<int>(run));
        return;
      }
      if (_line.length() == 0) {
        emit(bytes, run);  // the whole line lies in this piece: no copy
      } else {
        _line.append(bytes, static_cast<int>(run));
        emit(_line.value(), static_cast<size_t>(_line.length()));
        _line.clear();
      }
      bytes += run + 1;
      n -= run + 1;
    }
  }

  // Emits a last line that has no newline; without this call it would be lost.
  void finish() {
    if (_line.length() > 0) emit(_line.value(), static_cast<size_t>(_line.length()));
    _line.clear();
  }

 private:
  void emit(const char* line, size_t n) {
    if (n == 0) return;
    ZxHistory* h = new ZxHistory;
    // The record is kept only if the line was selected and the list took it; otherwise it is freed
    // here.
    if (!ZxHistory::parseline(line, n, _which, *h) || !_out.append(h)) delete h;
  }

  // Both are references, so they must outlive the reader. A Selection built in a query call lives
  // until read returns.
  const ZxHistory::Selection& _which;
  ZxHistoryList& _out;
  ZxString _line;
};

}  // namespace

const ZxFields<ZxHistory>& ZxHistory::fields() {
  using F = ZxFields<ZxHistory>;
  static const F t{F::row<&ZxHistory::_jobid>(1, "job_id"), F::row<&ZxHistory::_subid>(2, "sub_id"),
                   F::row<&ZxHistory::_stamp>(4, "stamp"),
                   F::row<&ZxHistory::_comment>(3, "comment"),
                   F::row<&ZxHistory::_workid>(5, "work_id")};
  return t;
}

// The first five tabs separate the columns, so kind and which must not contain one, while text and
// detail may. A newline anywhere would end the record early.
ZxString ZxHistory::line(int jobid, const char* kind, const ZxString& which, const ZxString& text,
                         const ZxString& detail) {
  ZxTime now;
  now.setToNow();
  ZxString out("[");
  out += now.ascii();
  out += "]\t";
  out += now.value();
  out += '\t';
  out += kind;
  out += '\t';
  out += jobid;
  out += '\t';
  out += which;
  out += '\t';
  out += text;
  out += " (";
  out += detail;
  out += ")\n";
  return out;
}

// A job line belongs to no subjob, yet it fills the column with -1 to keep the description in
// sixth place.
ZxString ZxHistory::data(int jobid, const ZxString& text, const ZxString& detail) {
  return line(jobid, "job", ZxString("-1"), text, detail);
}

ZxString ZxHistory::data(int jobid, int subid, const ZxString& text, const ZxString& detail) {
  return line(jobid, "subjob", ZxString(subid), text, detail);
}

ZxString ZxHistory::data(int jobid, const ZxString& workname, const ZxString& text,
                         const ZxString& detail) {
  return line(jobid, "work", workname, text, detail);
}

bool ZxHistory::parseline(const char* line, size_t n, const Selection& which, ZxHistory& out) {
  // Field 1 (the time text) is passed over; fields 2 to 5 end at tabs, the description runs to
  // the end. A missing field is empty, and so is every field after it.
  const char* end = line + n;
  const char* at[4] = {end, end, end, end};
  size_t len[4] = {0, 0, 0, 0};
  const char* desc = end;
  const char* p = static_cast<const char*>(std::memchr(line, '\t', n));
  for (int k = 0; p && k < 4; ++k) {
    ++p;
    const char* tab = static_cast<const char*>(std::memchr(p, '\t', static_cast<size_t>(end - p)));
    at[k] = p;
    len[k] = static_cast<size_t>((tab ? tab : end) - p);
    if (k == 3 && tab) desc = tab + 1;
    p = tab;
  }
  const char* kind = at[1];
  const size_t kindlen = len[1];
  const bool work = equals(kind, kindlen, "work");
  const bool subjob = equals(kind, kindlen, "subjob");

  // Selection comes before any write to out, so a rejected line leaves the record untouched.
  switch (which.select) {
    case kWork:
      if (!work || which.workname != ZxString(at[3], static_cast<int>(len[3]))) return false;
      break;
    case kInstance:
      // Work lines qualify too, when their fifth column reads as the wanted number.
      if ((!work && !subjob) || integer(at[3], len[3]) != which.subid) return false;
      break;
    case kAll:
      break;
  }

  // For the columns "100", "subjob", "7", "3" and "done (x)" after the time text, this stores
  // stamp 100, job 7, comment "done (x)" and, below, subjob 3.
  out._stamp.value(integer(at[0], len[0]));
  out._jobid = integer(at[2], len[2]);
  out._comment.copy(desc, static_cast<int>(end - desc));
  switch (which.select) {
    case kWork:
      out._workid.copy(at[3], static_cast<int>(len[3]));
      break;
    case kInstance:
      out._subid = integer(at[3], len[3]);
      break;
    case kAll:
      if (work)
        out._workid.copy(at[3], static_cast<int>(len[3]));
      else if (subjob)
        out._subid = integer(at[3], len[3]);
      break;
  }
  return true;
}

void ZxHistory::parse(const char* bytes, size_t n, const Selection& which, ZxHistoryList& out) {
  LineReader reader(which, out);
  reader.feed(bytes, n);
  reader.finish();
}

// An empty path or a file that cannot be opened adds nothing and is not reported.
void ZxHistory::read(const ZxString& path, const Selection& which, ZxHistoryList& out) {
  if (path.length() == 0) return;
  FILE* f = std::fopen(path.value(), "rb");
  if (!f) return;
  LineReader reader(which, out);
  char buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) reader.feed(buffer, got);
  reader.finish();
  std::fclose(f);
}

void ZxHistory::query(const ZxString& logpath, int jobid, ZxHistoryList& out) {
  read(ZxLog::joblogfile(logpath, jobid, ZxLog::kHistory), Selection{}, out);
}

void ZxHistory::query(const ZxString& logpath, int jobid, const ZxString& workname,
                      ZxHistoryList& out) {
  read(ZxLog::joblogfile(logpath, jobid, ZxLog::kHistory), Selection{kWork, workname, -1}, out);
}

void ZxHistory::query(const ZxString& logpath, int jobid, int subid, ZxHistoryList& out) {
  read(ZxLog::joblogfile(logpath, jobid, ZxLog::kHistory), Selection{kInstance, ZxString(), subid},
       out);
}

void ZxHistory::queryHost(const ZxString& logpath, const ZxString& hostname, ZxHistoryList& out) {
  read(ZxLog::hostlogfile(logpath, hostname, ZxLog::kHostHistory), Selection{}, out);
}
