/*
 * Asks the farm's daemons for data and hands it to the caller's records. A zxcall entry describes
 * the request; the request object borrows the argument, holds the conversation and, on success,
 * lets the reply's content be moved or copied out. Job logs have a second route: they are loaded
 * straight from the log tree when the command's jobs are found there, and otherwise fetched chunk
 * by chunk until one comes back without data. Job variables go to the supervisor or the local
 * worker by their class, and pings turn the reply into a line of status text.
 */
#include "zxquery.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "ZxApiRequest.h"
#include "ZxClientConfig.h"
#include "ZxConnection.h"
#include "ZxFilter.h"
#include "ZxIntro.h"
#include "ZxOldError.h"
#include "ZxTime.h"
#include "zxassign.h"
#include "zxsettings.h"

// ---- plain queries --------------------------------------------------------------------------

int zxjobinfo(ZxQuery& query, ZxJobList& out) {
  return zxapi_list(zxcall::jobinfo, &query, out);
}

int zxjoborder(ZxQuery& query, ZxJobList& out) {
  return zxapi_list(zxcall::joborder, &query, out);
}

int zxhostinfo(ZxQuery& query, ZxHostList& out) {
  return zxapi_list(zxcall::hostinfo, &query, out);
}

int zxhostorder(ZxQuery& query, ZxHostList& out) {
  return zxapi_list(zxcall::hostorder, &query, out);
}

int zxhist(ZxCommand& command, ZxHistoryList& out) {
  return zxapi_list(zxcall::hist, &command, out);
}

int zxqueuesummary(ZxStringList& names, ZxDataTableList& out) {
  return zxapi_list(zxcall::queuesummary, &names, out);
}

int zxqueuetally(ZxDataTableList& out) {
  return zxapi_list(zxcall::queuetally, nullptr, out);
}

// The argument is bare text and not a record, so the request is built by hand. The list is filled
// only after the conversation has succeeded.
int zxfarminfo(const ZxString& name, ZxStringList& out) {
  ZxApiRequest r(zxcall::farminfo);
  r.lendText(name);
  return r.converse() && r.moveList(out);
}

int zxdutyinfo(ZxDutyList& out) {
  return zxapi_list(zxcall::dutyinfo, nullptr, out);
}

int zxbannedworkers(ZxHostList& out) {
  return zxapi_list(zxcall::bannedworkers, nullptr, out);
}

int zxjobtagvalues(const ZxString& tag, ZxStringList& out) {
  out.clear();
  ZxApiRequest r(zxcall::jobtagvalues);
  r.lendText(tag);
  return r.converse() && r.moveList(out);
}

int zxusers(ZxAccessList& out) {
  return zxapi_list(zxcall::users, nullptr, out);
}

int zxresource(ZxResourceList& out) {
  return zxapi_list(zxcall::resource, nullptr, out);
}

int zxsupervisorinfo(ZxSupeList& out) {
  return zxapi_list(zxcall::supervisorinfo, nullptr, out);
}

int zxlistfiles(ZxStringList& out) {
  return zxapi_list(zxcall::listfiles, nullptr, out);
}

int zxgetfiles(ZxStringList& names, ZxFileList& out) {
  return zxapi_list(zxcall::getfiles, &names, out);
}

namespace {

// The rows asked for replace what `rows` held, also when the request then fails.
int dbrows(const ZxApiCall& call, const ZxPack& arg, ZxDbRows& rows) {
  ZxApiRequest r(call);
  r.lend(arg);
  rows.clear();
  return r.converse() && r.moveList(rows);
}

// Success is the outcome of the conversation alone; no content is taken from the reply.
int preference(const ZxApiCall& call, const ZxPreference& pref) {
  ZxApiRequest r(call);
  r.lend(pref);
  return r.converse();
}

}  // namespace

int zx_get_preferences(const ZxPreference& pref, ZxDbRows& rows) {
  return dbrows(zxcall::get_preferences, pref, rows);
}

int zx_get_pipeline_variables(const ZxStringList& names, ZxDbRows& rows) {
  return dbrows(zxcall::get_pipeline_variables, names, rows);
}

int zx_set_preference(const ZxPreference& pref) {
  return preference(zxcall::set_preference, pref);
}

int zx_delete_preference(const ZxPreference& pref) {
  return preference(zxcall::delete_preference, pref);
}

int zxsupervisorconfig(ZxConfig& out) {
  return zxapi_record(zxcall::supervisorconfig, nullptr, out, ZxApiRequest::kConfig);
}

int zxworkerconfig(const ZxString& host, ZxConfig& out) {
  return zxapi_record(zxcall::workerconfig, nullptr, out, ZxApiRequest::kConfig, host);
}

int zxassignmentinfo(const ZxString& host, ZxAssignmentList& out) {
  return zxapi_list(zxcall::assignmentinfo, nullptr, out, host);
}

// These two read the reply without a check of their own; a reply of another class is still
// never read as the record asked for.
int zxworkerassign(const ZxString& host, ZxAssignmentList& out) {
  return zxapi_list(zxcall::workerassign, nullptr, out, host);
}

int zxworkerinfo(const ZxString& host, ZxHost& out) {
  return zxapi_record(zxcall::workerinfo, nullptr, out, ZxApiRequest::kList, host);
}

// ---- job logs -------------------------------------------------------------------------------

namespace {

constexpr int kChunk = 1024000;
// The kind given to the log loader for statistics, next to 1 for standard output and 2 for
// standard error.
constexpr int kStatistics = 3;

// The log tree to read from when the command's jobs are found in it; empty when logs must come
// from the supervisor.
ZxString localLogTree(ZxApiRequest& r, const ZxCommand& command) {
  // A log path set for the client goes before the one in the request's client configuration. Even
  // then the directory counts only if islocal finds the command's jobs in it.
  ZxString path = _zx_client_logpath();
  if (path == "USE_SUPERVISOR") return ZxString();
  ZxString dir = path.length() ? path : r.client().logpath();
  return ZxLog::islocal(dir, command) ? dir : ZxString();
}

// Packs the job id into the upper 32 bits and the instance into the lower: job 5, instance 2 gives
// 5 * 4294967296 + 2 = 21474836482. The casts through unsigned keep a negative instance from
// spreading its sign bits over the job half.
unsigned long long logKey(const ZxLog& log) {
  return (static_cast<unsigned long long>(static_cast<unsigned>(log.jobid())) << 32) |
         static_cast<unsigned>(log.subid());
}

// Chunk after chunk from `pos`, each merged into one log per job and instance, until a chunk
// brings no data. The index keeps every merge constant-time however many chunks and logs come.
bool fetchChunks(ZxApiRequest& r, ZxField& posField, int pos, ZxLogList& out) {
  // Logs already in the caller's list are indexed first, so new data for the same job and instance
  // extends them instead of adding a second entry.
  std::unordered_map<unsigned long long, ZxLog*> merged;
  for (int i = 0; i < out.length(); ++i)
    if (ZxLog* l = out.get(i)) merged.emplace(logKey(*l), l);
  for (;;) {
    // A failure part way returns false but leaves the chunks merged so far in the caller's list.
    if (!r.converse()) return false;
    ZxLogList* logs = r.content<ZxLogList>(ZxApiRequest::kList);
    if (!logs) return false;
    // One position serves all logs of the command, so it moves by the longest piece and not by the
    // sum: pieces of 1000 and 400 bytes from position 0 make the next request start at 1000.
    int longest = 0;
    bool data = false;
    for (int i = 0; i < logs->length(); ++i) {
      const ZxLog* log = logs->get(i);
      if (!log) continue;
      int n = log->data().length();
      data = data || n > 0;
      if (n > longest) longest = n;
      // A single lookup both finds and reserves the entry; the null placeholder is filled at once
      // when the key is new.
      auto [at, fresh] = merged.emplace(logKey(*log), nullptr);
      if (fresh) {
        // The reply keeps its own log, so a copy is made. The map and the caller's list point to
        // the same copy, which is how later chunks reach the caller.
        at->second = new ZxLog(*log);
        out.append(at->second);
      } else {
        at->second->append(log->data());
      }
    }
    // Only a chunk without data ends the loop, so a complete fetch takes one request more than
    // there were chunks with data.
    if (!data) return true;
    // A peer that never stops sending would otherwise run the position past what it can hold.
    if (longest > INT_MAX - pos) return false;
    pos += longest;
    // The field belongs to the lent command, so changing it here is what makes the next
    // conversation ask for the following chunk.
    posField.value(ZxString(pos));
  }
}

}  // namespace

int _zx_get_log(ZxCommand& command, ZxLogList& out, int kind) {
  if (kind != 1 && kind != 2) {
    std::fprintf(stderr, "ERROR: unknown logtype: %d\n", kind);
    std::fflush(stderr);
    return 0;
  }
  ZxApiRequest r(kind == 1 ? zxcall::stdoutlog : zxcall::stderrlog);
  // With a reachable tree the filters are left as they are and no conversation takes place; the
  // result is 1 whatever the load finds.
  if (ZxString tree = localLogTree(r, command); tree.length()) {
    out.load(tree, command, kind);
    return 1;
  }
  // A "len" filter means the caller slices; the last "pos" filter's field is where to start (a
  // "pos" filter without a field counts as none).
  bool sliced = false;
  ZxField* posField = nullptr;
  for (int i = 0; i < command.filters().length(); ++i) {
    ZxFilter* f = command.filters().get(i);
    if (!f) continue;
    if (f->name() == "len") sliced = true;
    if (f->name() == "pos") posField = f->fields().get(0);
  }
  r.lend(command);
  // The caller's own position and length go out unchanged in a single request.
  if (sliced) return r.converse() && r.moveList(out);

  int pos = 0;
  if (posField) {
    pos = posField->value().integervalue();
    // A negative start is corrected in the filter as well as in the local count, because the two
    // must agree for the later steps.
    if (pos < 0) {
      posField->value("0");
      pos = 0;
    }
  } else {
    // The command takes over the new filter, while the pointer to its first field is kept so that
    // fetchChunks can advance it.
    auto* f = new ZxFilter("pos", "0");
    command.filters().append(f);
    posField = f->fields().get(0);
  }
  command.filters().append(new ZxFilter("len", ZxString(kChunk)));
  return fetchChunks(r, *posField, pos, out);
}

int zxstdout(ZxCommand& command, ZxLogList& out) {
  return _zx_get_log(command, out, 1);
}

int zxstderr(ZxCommand& command, ZxLogList& out) {
  return _zx_get_log(command, out, 2);
}

int zxstats(ZxCommand& command, ZxLogList& out) {
  ZxApiRequest r(zxcall::stats);
  if (ZxString tree = localLogTree(r, command); tree.length()) {
    out.load(tree, command, kStatistics);
    return 1;
  }
  r.lend(command);
  return r.converse() && r.moveList(out);
}

// The result is the offset plus the bytes delivered: 250 bytes read from offset 100 give 350, to
// be passed in on the next call. With no new data the offset comes back unchanged, which differs
// from the -1 for a file that cannot be opened.
int _zx_logstream(int job, int sub, int offset, ZxString& out, int kind) {
  out = "";
  ZxClientConfig config;
  ZxString path = ZxLog::joblogfile(config.worker_logpath(), job, sub, kind);
  FILE* f = std::fopen(path.value(), "rb");
  if (!f) return -1;
  int appended = 0;
  // A negative offset or a failed seek reads nothing, and the caller gets its own offset back.
  if (offset >= 0 && std::fseek(f, offset, SEEK_SET) == 0) {
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) {
      // Bytes in front of a zero byte are kept and reading stops there. The returned position then
      // points at the zero byte, so the next call looks at that place again.
      const char* zero = static_cast<const char*>(std::memchr(buf, 0, n));
      size_t take = zero ? static_cast<size_t>(zero - buf) : n;
      out.append(buf, static_cast<int>(take));
      appended += static_cast<int>(take);
      if (zero) break;
    }
  }
  std::fclose(f);
  return offset + appended;
}

int zxstdoutstream(int job, int sub, int offset, ZxString& out) {
  return _zx_logstream(job, sub, offset, out, 1);
}

int zxstderrstream(int job, int sub, int offset, ZxString& out) {
  return _zx_logstream(job, sub, offset, out, 2);
}

// ---- pings ----------------------------------------------------------------------------------

namespace {

enum PingKind { kSupervisorPing, kWorkerPing, kHostPing };

int ping(ZxApiRequest& r, PingKind kind, ZxString& status, const ZxString& host, int port) {
  if (!r.converse(host, port)) return 0;
  const ZxMessage& reply = r.reply();
  const ZxPack* c = reply.content();
  ZxString text = reply.address().stringvalue();
  if (!c) {
    text += kind == kSupervisorPing ? " <3.0-8" : " <3.0-22";
  } else if (reply.contenttype() == zxtype::ZxOldError && c->type() == zxtype::ZxOldError) {
    // Both the type the reply announces and the type of the record itself must match before the
    // cast.
    text += " ";
    text += static_cast<const ZxOldError*>(c)->value();
  } else if (reply.contenttype() == zxtype::ZxIntro && c->type() == zxtype::ZxIntro) {
    text += " ";
    if (kind != kHostPing) {
      text += reply.macaddress().value();
      text += " ";
    }
    text += static_cast<const ZxIntro*>(c)->value();
  } else {
    // An unknown record still counts as an answer, but the text built so far is dropped and status
    // stays as it was.
    return 1;
  }
  status = text;
  return 1;
}

}  // namespace

int zxping(ZxString& status, const ZxString* host) {
  ZxApiRequest r(zxcall::ping);
  // Redirects this request's client before the conversation; without a host the configured
  // supervisor is pinged.
  if (host) r.client().setSupervisor(*host);
  return ping(r, kSupervisorPing, status, ZxString(), 0);
}

int zxworkerping(const ZxString& host, ZxString& status) {
  ZxApiRequest r(zxcall::workerping);
  return ping(r, kWorkerPing, status, host, 0);
}

int zxhostping(const ZxString& host, int port, ZxString& status) {
  ZxApiRequest r(zxcall::hostping);
  return ping(r, kHostPing, status, host, port);
}

// ---- job variables --------------------------------------------------------------------------

namespace {

bool onSupervisor(int cls) {
  return cls == zxvariable::kJob || cls == zxvariable::kGlobal;
}

bool onWorker(int cls) {
  return cls == zxvariable::kHost || cls == zxvariable::kScoped;
}

bool knownClass(int cls) {
  return onSupervisor(cls) || onWorker(cls);
}

// The record's job id defaulted, then the record lent and sent to where its class lives; false
// without a conversation for a class that lives nowhere.
template <class Record>
bool variableRequest(ZxApiRequest& r, Record& record) {
  // The default is written before the class is checked, so the caller's record changes even when
  // nothing is sent.
  if (record.pid() < 0) record.pid(zxjobid());
  if (!knownClass(record.cls())) return false;
  r.lend(record);
  if (onSupervisor(record.cls())) return r.converse();
  // The peer has to be switched before the conversation, which then goes to the local worker
  // instead of the supervisor.
  r.peer(ZxApiCall::kWorker);
  return r.converse(r.localWorker());
}

}  // namespace

int zxsetvariable(ZxVariable& variable) {
  ZxApiRequest r(zxcall::setvariable);
  if (variableRequest(r, variable)) return 1;
  // Tells an unknown class from a failed conversation; only the former prints the message.
  if (!knownClass(variable.cls())) {
    std::fputs("unidentified type!!!\n", stdout);
    std::fflush(stdout);
  }
  return 0;
}

int zxgetvariable(ZxVariableId& id, ZxVariable& out) {
  ZxApiRequest r(zxcall::getvariable);
  if (!variableRequest(r, id)) return 0;
  const ZxPack* c = r.reply().content();
  if (!c || c->type() != zxtype::ZxVariable || r.reply().contenttype() != zxtype::ZxVariable)
    return 0;
  // Copied, because the record itself remains part of the reply.
  out.copy(*static_cast<const ZxVariable*>(c));
  return 1;
}

int zxdeletevariable(ZxVariableId& id) {
  ZxApiRequest r(zxcall::deletevariable);
  return variableRequest(r, id);
}

// ---- supervisor time ------------------------------------------------------------------------

int zxcurrenttime() {
  ZxConnection::init();
  // The clock must be synchronised before the time is taken, or the value would be the local one.
  ZxTime::syncToServer(_zx_supervisor());
  ZxTime now;
  now.setToNow();
  return now.value();
}
