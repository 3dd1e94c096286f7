#pragma once

// The one request pattern behind every zx request function:
//
//   1. a ZxClient on the stack, given the process-wide supervisor host;
//   2. its conversation time-out: the API time-out (the thread's ZxRequestTimeout, else
//      zxsettimeout, else the configured client_timeout) or the client's own 30000 ms;
//   3. a request message with the tag, the caller's record lent as content, an empty reply;
//   4. the conversation with the peer (supervisor, its sub-port, a worker daemon, host and port);
//   5. the lent record detached again, on every path, so the message never frees it;
//   6. no conversation: false, with the variant's line (or none);
//   7. the reply tags tested by the variant: 4 fills the last error, 3 sets "access denied",
//      "1 only" fails every other tag;
//   8. the reply content checked against the class expected ("data returned blank", or the
//      kind's "returned invalid. - " line with the content type);
//   9. list items moved to the end of the caller's list, records copied, results taken over.
//
// A request function names its variant with a row of zxcall:: (tag, peer, time-out, line, tags)
// and, in the common cases, is one call:
//
//   int zxjobinfo(ZxQuery& query, ZxJobList& out) { return zxapi_list(zxcall::jobinfo, &query,
//   out); }
//
// Functions that do more use the steps one by one:
//
//   ZxApiRequest r(zxcall::stdoutlog);
//   r.lend(command);
//   if (!r.converse()) return 0;                           // steps 4-7
//   auto* logs = r.content<ZxLogList>(ZxApiRequest::kList); // step 8
//   ...
//
// No function copies these steps: a fault mended here is mended for every request.

#include <optional>

#include "ZxBaseList.h"
#include "ZxClient.h"
#include "ZxMessage.h"
#include "ZxResult.h"
#include "ZxStringList.h"

// One variant of the pattern: a row of the request table.
struct ZxApiCall {
  enum Peer { kSupervisor, kSubSupervisor, kWorker, kHost };
  // The line of step 6: none (also when the function writes its own), "ERROR: unable to contact
  // supervisor." or "ERROR: unable to contact worker." on standard error, "Could not talk to
  // worker" on standard output.
  enum Line { kNoLine, kSupervisorLine, kWorkerLine, kTalkLine };
  // Reply tags tested in step 7, as bits.
  enum Tests : unsigned {
    kNoTest = 0,
    kErrorTag = 1,    // tag 4: the last error from the reply, false
    kRefusedTag = 2,  // tag 3: the last error gets 2054 "access denied", false
    kOkOnly = 4,      // any tag but 1: false
    // With kErrorTag: tag 3 carries an error like tag 4 (submission).
    kRefusedAsError = 8,
  };

  int tag = 0;
  Peer peer = kSupervisor;
  bool apiTimeout = true;  // false: the client's own 30000 ms
  Line line = kNoLine;
  unsigned tests = kNoTest;
  int retries = 0;  // sub-port only: further attempts of converseSubSupervisorWithRetries
};

class ZxApiRequest {
 public:
  // What a content check expects; each kind has its own fixed line.
  enum Kind { kList, kConfig, kResult, kReport };

  // Builds the request's message for the call: its tag and its sender, still without content.
  explicit ZxApiRequest(const ZxApiCall& call);
  // Detaches a lent record that is still attached.
  ~ZxApiRequest();
  ZxApiRequest(const ZxApiRequest&) = delete;
  ZxApiRequest& operator=(const ZxApiRequest&) = delete;

  // Lends the caller's record as content; it stays the caller's. A const record is only encoded.
  void lend(ZxPack& record);
  void lend(const ZxPack& record) { lend(const_cast<ZxPack&>(record)); }
  // Lends a one-item string list holding the text, owned by the request.
  void lendText(const ZxString& text);

  // Sends the message to the call's peer and reads its reply: the supervisor (host ignored),
  // its sub-port, the worker daemon on `host` or `host` on `port`. True when a reply arrived that
  // passed the tag tests. May be called again (retries): each call sends the lent record and a
  // fresh reply.
  bool converse(const ZxString& host = ZxString(), int port = 0);

  // The reply's content when it is a record of `typeId`, named so by the reply; else the
  // line for the kind (or for a missing content) and null.
  ZxPack* content(int typeId, Kind kind);
  template <class T>
  T* content(Kind kind) {
    T probe;
    return dynamic_cast<T*>(content(probe.type(), kind));
  }

  // A list reply of the out-list's own class: its items appended to `out`.
  template <class L>
  bool moveList(L& out) {
    L* list = dynamic_cast<L*>(content(out.type(), kList));
    if (!list) return false;
    moveItems(*list, out);
    return true;
  }
  // A record reply of the out-record's own class: assigned to `out`.
  template <class R>
  bool copyRecord(R& out, Kind kind) {
    R* record = dynamic_cast<R*>(content(out.type(), kind));
    if (!record) return false;
    out = *record;
    return true;
  }
  // A command reply, read by the reply's version: above 529 a result taken over whole; 529 and
  // below the job id list or work id list that content type 18 or 60 names, its ids appended
  // to the result's (the rest of the result kept; false with the blank line when the reply
  // does not carry that list), and any other content type a success that adds nothing.
  bool takeResult(ZxResult& out);

  // Items from the front of `from` to the end of `to`, until `from` is empty or shows a null.
  template <class T>
  static void moveItems(ZxBaseList<T>& from, ZxBaseList<T>& to) {
    while (T* item = from.get(0)) {
      from.shift();
      if (!to.append(item)) delete item;
    }
  }

  // The local worker daemon's host: the configured worker_address, else "127.0.0.1".
  ZxString localWorker();

  const ZxApiCall& call() const { return _call; }
  // For requests whose peer depends on their argument (job variables by class).
  void peer(ZxApiCall::Peer p) { _call.peer = p; }
  ZxClient& client() { return _client; }
  ZxMessage& request() { return _request; }
  ZxMessage& reply() { return *_reply; }

  // The fixed line of a content check of that kind (without the content type).
  static const char* invalidLine(Kind kind);

  // Why the calling thread's last failed request failed: the conversation's error, the error
  // reply's, or the failed content check's line. Unlike the process-wide last error it is set
  // on every failure path and never by another thread. Code -1 before any failure.
  static ZxError lastFailure();
  // Records the calling thread's failure for a check its caller makes on the reply.
  static void failed(const ZxError& error);

 private:
  bool exchange(const ZxString& host, int port);
  bool testTags();

  ZxApiCall _call;
  ZxClient _client;
  ZxMessage _request;
  std::optional<ZxMessage> _reply;
  ZxPack* _lent = nullptr;
  ZxStringList _texts;
};

// The whole pattern for a list reply; `arg` (may be null) is lent, items appended to `out`.
template <class L>
bool zxapi_list(const ZxApiCall& call, const ZxPack* arg, L& out, const ZxString& host = ZxString(),
                int port = 0) {
  ZxApiRequest r(call);
  if (arg) r.lend(*arg);
  return r.converse(host, port) && r.moveList(out);
}

// The whole pattern for a record reply, assigned to `out`.
template <class R>
bool zxapi_record(const ZxApiCall& call, const ZxPack* arg, R& out, ZxApiRequest::Kind kind,
                  const ZxString& host = ZxString(), int port = 0) {
  ZxApiRequest r(call);
  if (arg) r.lend(*arg);
  return r.converse(host, port) && r.copyRecord(out, kind);
}

// The request table: the variant of every request function, named after the function without
// its "zx" prefix. Functions whose tag varies (commands, submission) copy their row and set the
// tag; "own" lines and tag tests are the function's own code after converse().
namespace zxcall {
using P = ZxApiCall;
// clang-format off
// queries
inline constexpr ZxApiCall jobinfo{100, P::kSupervisor, true, P::kSupervisorLine, P::kErrorTag};
inline constexpr ZxApiCall hostinfo{101, P::kSupervisor, true};
inline constexpr ZxApiCall workerinfo{101, P::kWorker, false};
inline constexpr ZxApiCall hist{103, P::kSupervisor, true};
inline constexpr ZxApiCall stdoutlog{104, P::kSupervisor, true};
inline constexpr ZxApiCall stderrlog{105, P::kSupervisor, true};
inline constexpr ZxApiCall queuesummary{106, P::kSupervisor, true};
inline constexpr ZxApiCall assignmentinfo{108, P::kWorker, true, P::kTalkLine};
inline constexpr ZxApiCall workerassign{108, P::kWorker, false};
inline constexpr ZxApiCall farminfo{109, P::kSupervisor, true};
inline constexpr ZxApiCall stats{110, P::kSupervisor, true};
inline constexpr ZxApiCall supervisorconfig{111, P::kSupervisor, true, P::kSupervisorLine, P::kErrorTag};
inline constexpr ZxApiCall workerconfig{111, P::kWorker, true, P::kWorkerLine, P::kErrorTag};
inline constexpr ZxApiCall dutyinfo{112, P::kSupervisor, true, P::kSupervisorLine, P::kErrorTag};
inline constexpr ZxApiCall queuetally{115, P::kSupervisor, true};
inline constexpr ZxApiCall bannedworkers{118, P::kSupervisor, true, P::kSupervisorLine, P::kRefusedTag};
inline constexpr ZxApiCall jobtagvalues{119, P::kSupervisor, true, P::kSupervisorLine, P::kErrorTag};
inline constexpr ZxApiCall ping{400, P::kSupervisor, true, P::kNoLine, P::kOkOnly};
inline constexpr ZxApiCall workerping{400, P::kWorker, true, P::kNoLine, P::kOkOnly};
inline constexpr ZxApiCall hostping{400, P::kHost, true, P::kNoLine, P::kOkOnly};
inline constexpr ZxApiCall getvariable{900, P::kSupervisor, true};  // or P::kWorker by class
inline constexpr ZxApiCall setvariable{901, P::kSupervisor, true};  // or P::kWorker by class
inline constexpr ZxApiCall deletevariable{902, P::kSupervisor, true};  // or P::kWorker by class
inline constexpr ZxApiCall joborder{1002, P::kSupervisor, true, P::kNoLine, P::kErrorTag};
inline constexpr ZxApiCall hostorder{1003, P::kSupervisor, true, P::kNoLine, P::kErrorTag};
inline constexpr ZxApiCall users{1008, P::kSupervisor, true, P::kSupervisorLine};
inline constexpr ZxApiCall resource{1020, P::kSupervisor, true, P::kSupervisorLine, P::kErrorTag};
inline constexpr ZxApiCall supervisorinfo{1035, P::kSupervisor, true};
inline constexpr ZxApiCall getfiles{1401, P::kSupervisor, true, P::kSupervisorLine, P::kErrorTag};
inline constexpr ZxApiCall listfiles{1403, P::kSupervisor, true, P::kSupervisorLine, P::kErrorTag};
inline constexpr ZxApiCall get_preferences{1501, P::kSupervisor, true, P::kSupervisorLine, P::kErrorTag};
inline constexpr ZxApiCall set_preference{1502, P::kSupervisor, true, P::kSupervisorLine, P::kErrorTag};
inline constexpr ZxApiCall delete_preference{1503, P::kSupervisor, true, P::kSupervisorLine, P::kErrorTag};
inline constexpr ZxApiCall get_pipeline_variables{1504, P::kSupervisor, true, P::kSupervisorLine, P::kErrorTag};
// job, work and callback commands (tag: the action code)
inline constexpr ZxApiCall command{0, P::kSupervisor, true};
inline constexpr ZxApiCall modify{211, P::kSupervisor, true};
inline constexpr ZxApiCall bump{223, P::kSupervisor, true};  // zxtop, zxbottom
inline constexpr ZxApiCall submitcallback{801, P::kSupervisor, true, P::kNoLine, P::kErrorTag};
inline constexpr ZxApiCall trigger{803, P::kSupervisor, false, P::kNoLine, P::kOkOnly};
// submission (zxsubmit: 232 when its flag is set; zxwaitfor: 1100, then 1102)
inline constexpr ZxApiCall submit{200, P::kSupervisor, true, P::kNoLine, P::kErrorTag | P::kRefusedTag};
inline constexpr ZxApiCall submitgraph{1100, P::kSupervisor, true, P::kNoLine, P::kErrorTag};
inline constexpr ZxApiCall submitpost{1100, P::kSupervisor, true};
inline constexpr ZxApiCall waitfor{1100, P::kSupervisor, true};
// worker orders and administration
inline constexpr ZxApiCall isadmin{117, P::kSupervisor, true, P::kSupervisorLine};
inline constexpr ZxApiCall adminperm{1000, P::kSupervisor, true, P::kNoLine, P::kOkOnly};  // group, user
inline constexpr ZxApiCall workerdelete{1001, P::kSupervisor, true, P::kSupervisorLine, P::kRefusedTag};
inline constexpr ZxApiCall sendworkerconfig{1004, P::kSupervisor, true, P::kNoLine, P::kRefusedTag};
inline constexpr ZxApiCall workerupdatevars{1010, P::kWorker, false};
inline constexpr ZxApiCall updatepassword{1011, P::kSupervisor, true, P::kNoLine, P::kRefusedTag};
inline constexpr ZxApiCall updateresource{1014, P::kSupervisor, true, P::kSupervisorLine, P::kRefusedTag};
inline constexpr ZxApiCall workerqueue{1019, P::kSupervisor, false, P::kNoLine, P::kErrorTag};
inline constexpr ZxApiCall supervisormode{1022, P::kSupervisor, true, P::kSupervisorLine, P::kRefusedTag};  // set, unset
inline constexpr ZxApiCall admincommandtext{1025, P::kSupervisor, true, P::kSupervisorLine, P::kErrorTag | P::kRefusedTag};
inline constexpr ZxApiCall workerlock{1026, P::kSupervisor, false, P::kNoLine, P::kErrorTag};
inline constexpr ZxApiCall workerreboot{1030, P::kSupervisor, false};
inline constexpr ZxApiCall workershutdown{1031, P::kSupervisor, false};
inline constexpr ZxApiCall checkpassword{1032, P::kSupervisor, true, P::kNoLine, P::kRefusedTag};
inline constexpr ZxApiCall workerupdateproperties{1033, P::kWorker, false, P::kNoLine, P::kErrorTag};
inline constexpr ZxApiCall workerupdateresources{1034, P::kWorker, false, P::kNoLine, P::kErrorTag};
inline constexpr ZxApiCall workerundelete{1038, P::kSupervisor, true, P::kSupervisorLine, P::kRefusedTag};
inline constexpr ZxApiCall admincommand{1040, P::kSupervisor, true, P::kSupervisorLine, P::kErrorTag | P::kRefusedTag};
inline constexpr ZxApiCall deleteworkerproperties{1051, P::kWorker, false, P::kNoLine, P::kErrorTag};
inline constexpr ZxApiCall deleteworkerresources{1052, P::kWorker, false, P::kNoLine, P::kErrorTag};
// job runtime on a worker (own lines; zxreportjob tests 203, 4 and 1 itself; zxrequestwork its own)
inline constexpr ZxApiCall init_assign{100, P::kWorker, true, P::kNoLine, P::kErrorTag};
inline constexpr ZxApiCall reportjob{206, P::kWorker, true};
inline constexpr ZxApiCall requestwork{600, P::kSubSupervisor, false, P::kNoLine, P::kNoTest, 1440};
inline constexpr ZxApiCall reportwork{602, P::kSubSupervisor, false, P::kNoLine, P::kErrorTag};
// clang-format on
}  // namespace zxcall
