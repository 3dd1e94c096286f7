/*
 * Answers the requests of the farm protocol from the simulated farm's state. handle takes the
 * lock, moves the farm's time forward and passes the request on by the peer's role to supervisor,
 * subport or worker; the handlers below them rely on that lock and take _lastMs as the present.
 * Queries build new lists from the tables of jobs, runs and workers. Commands change those tables,
 * and most of them end with a single dispatch once their whole list has been worked through. A
 * request that cannot be served gets an error message as its reply.
 */
#include "Farm.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "FarmConfig.h"
#include "FarmImages.h"
#include "FarmText.h"
#include "ZxAccess.h"
#include "ZxAdminOrder.h"
#include "ZxAdminResult.h"
#include "ZxAssignment.h"
#include "ZxBumpCommand.h"
#include "ZxCommand.h"
#include "ZxDataTableList.h"
#include "ZxDomain.h"
#include "ZxDuty.h"
#include "ZxError.h"
#include "ZxFault.h"
#include "ZxFilter.h"
#include "ZxHistory.h"
#include "ZxHostList.h"
#include "ZxHostname.h"
#include "ZxIntro.h"
#include "ZxJobId.h"
#include "ZxLog.h"
#include "ZxLogList.h"
#include "ZxModifyCommand.h"
#include "ZxOrder.h"
#include "ZxQuery.h"
#include "ZxRange.h"
#include "ZxResourceList.h"
#include "ZxResult.h"
#include "ZxStringList.h"
#include "ZxSupe.h"
#include "ZxTime.h"
#include "ZxValue.h"
#include "ZxWorkId.h"

namespace farmsim {

namespace {

// MAC address texts alike but for the letter case of their hexadecimal digits.
bool sameMac(const std::string& a, const std::string& b) {
  // Two empty texts do not match, so a worker without an address text is not picked by an empty
  // name.
  return !a.empty() && a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Request tags of the farm protocol that the simulator answers.
enum Tag : int {
  kOk = 1,
  kRefused = 3,
  kError = 4,
  kJobInfo = 100,
  kHostInfo = 101,
  kHistory = 103,
  kStdout = 104,
  kStderr = 105,
  kQueueSummary = 106,
  kTime = 107,
  kAssignments = 108,
  kFarmInfo = 109,
  kConfig = 111,
  kDuties = 112,
  kQueueTally = 115,
  kIsAdmin = 117,
  kBanned = 118,
  kTagValues = 119,
  kSubmit = 200,
  kModify = 211,
  kBump = 223,
  kSubmitFlagged = 232,
  kPing = 400,
  kDiscover = 401,
  kRequestWork = 600,
  kReportWork = 602,
  kCallbackRemove = 802,
  kPermissions = 1000,
  kWorkerDelete = 1001,
  kJobOrder = 1002,
  kHostOrder = 1003,
  kUsers = 1008,
  kPassword = 1011,
  kWorkerQueue = 1019,
  kResources = 1020,
  kModes = 1022,
  kAdminText = 1025,
  kWorkerLock = 1026,
  kWorkerReboot = 1030,
  kWorkerShutdown = 1031,
  kSupervisors = 1035,
  kWorkerUndelete = 1038,
  kAdminOrder = 1040,
};

// Codes of the error table.
constexpr int kAccessDenied = 2054;
constexpr int kMessageInvalid = 3055;
constexpr int kNoJobs = 3056;
constexpr int kNotAccepting = 3057;
constexpr int kNoHosts = 3061;
constexpr int kNoSuchJob = 3063;
constexpr int kText = 100000;

std::unique_ptr<ZxMessage> answer(int tag, ZxPack* content = nullptr) {
  auto m = std::make_unique<ZxMessage>(tag);
  if (content) m->content(content);
  return m;
}

// Without a text the reply carries the bare code; a text is added under the key "ERROR".
std::unique_ptr<ZxMessage> failure(int code, const char* text = nullptr) {
  auto* e = new ZxError(code);
  if (text) e->set("ERROR", text);
  return answer(kError, e);
}

// The request's content when it is the class the tag calls for.
template <class T>
T* contentAs(ZxMessage& m, int typeId) {
  // The cast below is unchecked, so both the object's own type and the type the message declares
  // must agree with the tag. Callers get null for absent or foreign content and decide themselves
  // whether that is an error.
  ZxPack* c = m.content();
  if (!c || c->type() != typeId || m.contenttype() != typeId) return nullptr;
  return static_cast<T*>(c);
}

// Whether one filter value matches a record's text: "=" exact (a range of numbers for ids),
// "~" and "%" substring, ">" and "<" numeric.
bool matchValue(const std::string& have, const ZxField& f, const std::string& sign, bool numeric) {
  const std::string want = str(f.value());
  // A sign on the value itself wins over the sign of its filter.
  const std::string s = f.sign().length() ? str(f.sign()) : sign;
  if (s == "~" || s == "%" || s == "*") return have.find(want) != std::string::npos;
  // For a field that is not numeric, ">" and "<" fall through to the comparison for equality at
  // the end.
  if (numeric && (s == ">" || s == "<")) {
    const long a = std::atol(have.c_str()), b = std::atol(want.c_str());
    return s == ">" ? a > b : a < b;
  }
  if (numeric && ZxRange::isrange(f.value())) {
    ZxRange r(f.value());
    return r.has(std::atoi(have.c_str()));
  }
  return have == want;
}

// A record passes when every filter it knows has a matching value (negated filters none).
template <class Get>
bool passes(const ZxFilterList& filters, Get get) {
  // Filters are joined by "and", the values within one filter by "or". A filter on an unknown
  // field is passed over, so it does not narrow the result; callers for whom that is too wide must
  // check for themselves, as matchWorkers does.
  for (int i = 0; i < filters.length(); ++i) {
    const ZxFilter* f = filters.get(i);
    if (!f) continue;
    bool numeric = false;
    std::string have;
    if (!get(str(f->name()), have, numeric)) continue;  // a field the simulator does not keep
    bool any = false;
    for (int k = 0; k < f->fields().length() && !any; ++k)
      if (const ZxField* v = f->fields().get(k))
        any = matchValue(have, *v, str(f->sign()), numeric);
    // A plain filter fails the record when no value matched, a negated one when some value did. A
    // filter without values therefore rejects every record if plain and lets it through if
    // negated.
    if (any == (f->neg() != 0)) return false;
  }
  return true;
}

bool statusMatches(const ZxStatus& s, const std::string& want) {
  return s.equals(ZxString(want.c_str()));
}

}  // namespace

// ---- requests -----------------------------------------------------------------------------

std::unique_ptr<ZxMessage> Farm::handle(const Peer& peer, ZxMessage& request) {
  // Held until the reply is complete, so a request sees and leaves the farm in one consistent
  // state. Handlers must not lock _mutex again.
  std::lock_guard<std::mutex> g(_mutex);
  // The larger of the two times is taken so that the farm does not go back when the clock reads
  // less than _lastMs. Work that is due by now is settled before the request looks at it.
  advanceTo(std::max(_lastMs, _clock.nowMs()));
  Reply reply;
  switch (peer.role) {
    case Role::kSupervisor:
      reply = supervisor(request, request.user());
      break;
    case Role::kSubPort:
      reply = subport(request);
      break;
    case Role::kWorker:
      reply = worker(peer.worker, request);
      break;
  }
  if (!reply) reply = failure(kMessageInvalid);
  reply->kilndomain(ZxString(_options.domain.c_str()));
  reply->kilnregion(ZxString(_options.region.c_str()));
  // A worker index outside the farm gets the supervisor's address, since there is no worker to ask
  // for one.
  reply->macaddress(peer.role == Role::kWorker && peer.worker >= 0 && peer.worker < workerCount()
                        ? workerMac(peer.worker)
                        : supervisorMac());
  return reply;
}

std::unique_ptr<ZxMessage> Farm::supervisor(ZxMessage& request, const ZxString& user) {
  const int tag = request.tag();
  // Tags 201 to 231 are job actions except 211 and 223, whose content is of another class and
  // which have handlers of their own. Tags 200 and 232 lie outside the range and reach the switch.
  // A tag in the range without an action of its own still goes to jobCommand.
  if ((tag >= 201 && tag <= 231 && tag != kModify && tag != kBump) && tag != kSubmit)
    return jobCommand(tag, request);
  if (tag >= 604 && tag <= 615) return workCommand(tag, request);
  switch (tag) {
    case kJobInfo:
      return jobQuery(request, false);
    case kJobOrder:
      return jobQuery(request, true);
    case kHostInfo:
    case kHostOrder:
      return hostQuery(request, false);
    case kBanned:
      return hostQuery(request, true);
    case kSubmit:
    case kSubmitFlagged:
      return submitReply(request, user);
    case kModify:
      return modify(request);
    case kBump:
      return bump(request);
    case kTime:
      return answer(kOk, new ZxTime(farmAt(_lastMs)));
    case kPing:
      // Version, build and platform first: clients read the words of the introduction.
      return answer(kOk, new ZxIntro(ZxString((_options.version +
                                               " 1 Linux farmsim: a simulated supervisor with " +
                                               "its workers on loopback")
                                                  .c_str())));
    case kDiscover: {
      // This reply repeats the request's tag, 401, where the other successful answers carry 1.
      return answer(kDiscover, new ZxDomain(ZxString(_options.domain.c_str()),
                                            ZxString(_options.region.c_str()), 1));
    }
    case kQueueSummary:
    case kQueueTally:
      return answer(kOk, new ZxDataTableList);
    case kDuties:
      return dutyReply();
    case kResources:
      return answer(kOk, new ZxResourceList);
    case kFarmInfo: {
      auto* l = new ZxStringList;
      l->append(new ZxString("farmsim"));
      return answer(kOk, l);
    }
    case kConfig:
      return answer(kOk, supervisorConfig(_options));
    case kIsAdmin: {
      auto* names = contentAs<ZxStringList>(request, zxtype::ZxStringList);
      const ZxString* who = names && names->length() ? names->get(0) : nullptr;
      // A missing or empty list of names is answered "0", like a user who is no administrator.
      return answer(kOk, new ZxValue(who && _users.isAdmin(str(*who)) ? "1" : "0"));
    }
    case kTagValues: {
      auto* names = contentAs<ZxStringList>(request, zxtype::ZxStringList);
      const ZxString* which = names && names->length() ? names->get(0) : nullptr;
      // The set drops repeated values and sorts them, so the reply does not depend on the order of
      // the jobs.
      std::set<std::string> values;
      for (auto& [id, r] : _jobs) {
        if (!which) break;
        const std::string t = str(*which);
        const ZxJob& j = *r.job;
        // A field name outside these five leaves v null, and the reply is then an empty list and
        // not an error.
        const ZxString* v = t == "prod_show"     ? &j.prod_show()
                            : t == "prod_shot"   ? &j.prod_shot()
                            : t == "prod_seq"    ? &j.prod_seq()
                            : t == "prod_client" ? &j.prod_client()
                            : t == "prod_dept"   ? &j.prod_dept()
                                                 : nullptr;
        if (v && v->length()) values.insert(str(*v));
      }
      auto* l = new ZxStringList;
      for (const std::string& v : values) l->append(new ZxString(v.c_str()));
      return answer(kOk, l);
    }
    case kUsers: {
      auto* l = new ZxAccessList;
      _users.list(*l);
      return answer(kOk, l);
    }
    case kPermissions: {
      auto* order = contentAs<ZxAdminOrder>(request, zxtype::ZxAdminOrder);
      if (!order) return failure(kMessageInvalid);
      // A refusal for lack of rights and an order that cannot be applied carry the same error
      // code; the reply's tag, 3 or 4, tells them apart.
      switch (_users.apply(*order, str(user))) {
        case FarmUsers::Verdict::kApplied:
          return answer(kOk);
        case FarmUsers::Verdict::kNotAdmin:
          return answer(kRefused, new ZxError(kAccessDenied));
        default:
          return failure(kAccessDenied);
      }
    }
    case kSupervisors: {
      auto* l = new ZxSupeList;
      auto* s = new ZxSupe;
      s->name("127.0.0.1");
      s->domain(ZxString(_options.domain.c_str()));
      s->region(ZxString(_options.region.c_str()));
      s->state(ZxState(1));
      s->address(ZxAddress(static_cast<int>(0x7f000001)));
      s->total(workerCount());
      l->append(s);
      return answer(kOk, l);
    }
    case kWorkerLock:
    case kWorkerReboot:
    case kWorkerShutdown:
    case kWorkerQueue:
      return workerOrder(tag, request);
    case kWorkerDelete:
    case kWorkerUndelete:
      return workerNames(tag, request);
    case kModes: {
      auto* l = contentAs<ZxStringList>(request, zxtype::ZxStringList);
      if (!l || l->length() < 2 || !l->get(0) || !l->get(1)) return failure(kMessageInvalid);
      const int bits = l->get(1)->integervalue();
      // Any word but "set" clears the bits. With _modes at 1, "set" 4 gives 5, and another word
      // with 1 then leaves 4.
      if (str(*l->get(0)) == "set")
        _modes |= bits;
      else
        _modes &= ~bits;
      return answer(kOk);
    }
    case kAdminOrder:
      return answer(kOk, new ZxAdminResult);
    case kPassword:
      return password(request);
    case kAdminText:
    case kCallbackRemove:
    case 801:  // callbacks
    case 803:  // events
    case 900:  // job variables
    case 901:
    case 902:
    case 1004:  // worker configurations
    case 1014:  // global resources
    case 1032:
    case 1100:  // posts
    case 1102:
      // These requests are accepted without changing the farm. Removing a callback is answered
      // with an empty result, the others without content.
      return answer(kOk, tag == kCallbackRemove ? new ZxResult : nullptr);
    case kHistory:
      return historyReply(request);
    case kStdout:
    case kStderr:
      return logReply(request, tag == kStdout ? 1 : 2);
    default:
      return failure(kText, "request not supported by the simulator");
  }
}

// The history of the command's jobs (of one instance when the id names one), oldest first.
std::unique_ptr<ZxMessage> Farm::historyReply(ZxMessage& request) {
  ZxCommand* c = contentAs<ZxCommand>(request, zxtype::ZxCommand);
  if (!c) return failure(kMessageInvalid);
  auto* list = new ZxHistoryList;
  for (int i = 0; i < c->jobids().length(); ++i) {
    const ZxJobId* id = c->jobids().get(i);
    if (!id) continue;
    for (const Note& h : _history) {
      // A negative subid in the request asks for the whole job. Asking for instance 2 leaves out
      // the job's own notes, which are kept under subid -1. A job named twice in the command has
      // its history listed twice.
      if (h.jobid != id->id() || (id->subid() >= 0 && h.subid != id->subid())) continue;
      auto* r = new ZxHistory;
      r->jobid(h.jobid);
      r->subid(h.subid);
      r->stamp(ZxTime(h.stamp));
      r->comment(ZxString(_texts.text(h.comment).c_str()));
      r->workid(ZxString(_texts.text(h.workid).c_str()));
      list->append(r);
    }
  }
  return answer(kOk, list);
}

// What the instances of the command's jobs wrote, one log per instance: the bytes from the
// "pos" filter's position, at most the "len" filter's count of them.
std::unique_ptr<ZxMessage> Farm::logReply(ZxMessage& request, int kind) {
  ZxCommand* c = contentAs<ZxCommand>(request, zxtype::ZxCommand);
  if (!c) return failure(kMessageInvalid);
  // A length below zero means up to the end of the text, and a negative position counts as 0.
  long long pos = 0, len = -1;
  for (int i = 0; i < c->filters().length(); ++i) {
    const ZxFilter* f = c->filters().get(i);
    const ZxField* v = f ? f->fields().get(0) : nullptr;
    if (!v) continue;
    if (str(f->name()) == "pos") pos = std::max(0, v->value().integervalue());
    if (str(f->name()) == "len") len = v->value().integervalue();
  }
  auto* list = new ZxLogList;
  for (int i = 0; i < c->jobids().length(); ++i) {
    const ZxJobId* id = c->jobids().get(i);
    auto it = id ? _jobs.find(id->id()) : _jobs.end();
    if (it == _jobs.end()) continue;
    for (const auto& [subid, text] : kind == 1 ? it->second.out : it->second.err) {
      if (id->subid() >= 0 && subid != id->subid()) continue;
      auto* log = new ZxLog;
      log->jobid(id->id());
      log->subid(subid);
      log->logtype(kind);
      // The size of the whole text and not of the slice, so a reader can tell how much is still to
      // fetch.
      log->fullsize(static_cast<int64_t>(text.size()));
      // At or past the end the log is still listed, with its size but no data; substr would throw
      // for a position beyond the end. For a text of 100 bytes, position 90 and length 20 give the
      // last 10 bytes.
      if (pos < static_cast<long long>(text.size())) {
        const std::string slice = text.substr(
            static_cast<size_t>(pos), len < 0 ? std::string::npos : static_cast<size_t>(len));
        log->data(slice.data(), static_cast<int>(slice.size()));
      }
      list->append(log);
    }
  }
  return answer(kOk, list);
}

std::unique_ptr<ZxMessage> Farm::jobQuery(ZxMessage& request, bool ordered) {
  ZxQuery* q = contentAs<ZxQuery>(request, zxtype::ZxQuery);
  ZxQuery none;
  // A request without a query is treated as an empty one: no filter, no limit, and the lists
  // included.
  if (!q) q = &none;
  // Agenda items and instances go out only when the query asks for them (or names no fields).
  bool lists = q->fields().length() == 0;
  for (int i = 0; i < q->fields().length(); ++i)
    if (const ZxField* f = q->fields().get(i)) {
      // A field "*" arrives as the sign "*" with no value.
      const std::string n = str(f->sign()) + str(f->value());
      lists = lists || n == "agenda" || n == "subjobs" || n == "*";
    }
  std::vector<const JobRec*> hits;
  for (const auto& [id, r] : _jobs) {
    const ZxJob& j = *r.job;
    bool keep = passes(q->filters(), [&](const std::string& name, std::string& have, bool& num) {
      num = false;
      if (name == "id" || name == "jobid") {
        have = std::to_string(j.id()), num = true;
      } else if (name == "pid") {
        have = std::to_string(j.pid()), num = true;
      } else if (name == "priority") {
        have = std::to_string(j.priority()), num = true;
      } else if (name == "user") {
        have = str(j.user());
      } else if (name == "name") {
        have = str(j.name());
      } else if (name == "cluster") {
        have = str(j.cluster());
      } else if (name == "status") {
        return false;  // matched below: status words include the groups
      } else {
        return false;
      }
      return true;
    });
    // Status filters were passed over above and are applied here with the same rules: one matching
    // value is enough, and negation turns the outcome round. The loop ends at the first filter
    // that rejects the job.
    for (int i = 0; keep && i < q->filters().length(); ++i) {
      const ZxFilter* f = q->filters().get(i);
      if (!f || str(f->name()) != "status") continue;
      bool any = false;
      for (int k = 0; k < f->fields().length() && !any; ++k)
        if (const ZxField* v = f->fields().get(k)) any = statusMatches(j.status(), str(v->value()));
      keep = any != (f->neg() != 0);
    }
    if (keep) hits.push_back(&r);
  }
  // Sorting comes before the limit, so a limited query in run order gets the jobs at the front. A
  // stable sort leaves equal jobs in the order of their ids in the table.
  if (ordered) std::stable_sort(hits.begin(), hits.end(), runsFirst);
  if (q->limit() > 0 && static_cast<int>(hits.size()) > q->limit())
    hits.resize(static_cast<size_t>(q->limit()));
  auto* list = new ZxJobList;
  for (const JobRec* r : hits) {
    // The reply gets copies, so blanking the password or clearing the instances leaves the farm's
    // own job as it was.
    auto* j = new ZxJob(*r->job);
    j->password(ZxString());
    // Instances come along with the copied job and are removed when not wanted. Agenda items live
    // in the frame table and must be filled in when they are.
    if (lists)
      r->frames.fill(j->agenda());
    else
      j->subjobs().clear();
    list->append(j);
  }
  return answer(kOk, list);
}

// One duty per running instance: its job, the instance and the worker it runs on.
std::unique_ptr<ZxMessage> Farm::dutyReply() {
  auto* list = new ZxDutyList;
  for (const auto& [id, run] : _runs) {
    auto jr = _jobs.find(run.job);
    if (jr == _jobs.end()) continue;
    auto* duty = new ZxDuty;
    ZxJob& job = *jr->second.job;
    duty->job() = job;
    // The job record does not hold the agenda, so it is filled into the duty's copy from the frame
    // table.
    jr->second.frames.fill(duty->job().agenda());
    // The run knows just the instance's number; its record is looked up in the job. Without a
    // match the duty keeps its default instance.
    for (int i = 0; i < job.subjobs().length(); ++i)
      if (const ZxSubjob* s = job.subjobs().get(i); s && s->id() == run.subid) duty->subjob() = *s;
    hostView(run.worker, duty->host());
    list->append(duty);
  }
  return answer(kOk, list);
}

std::unique_ptr<ZxMessage> Farm::password(ZxMessage& request) {
  auto* order = contentAs<ZxAdminOrder>(request, zxtype::ZxAdminOrder);
  if (!order) return failure(kMessageInvalid);
  const int tag = _passwords.take(*order);
  if (tag == kOk) return answer(kOk);
  // A refusal goes back as a bare tag 3. Whatever else take returns becomes an error with tag 4,
  // even if another reply tag was set.
  return tag == kRefused ? answer(kRefused) : failure(kAccessDenied, "password not taken");
}

std::unique_ptr<ZxMessage> Farm::hostQuery(ZxMessage& request, bool bannedOnly) {
  ZxQuery* q = contentAs<ZxQuery>(request, zxtype::ZxQuery);
  ZxQuery none;
  if (!q) q = &none;
  auto* list = new ZxHostList;
  for (int wi = 0; wi < workerCount(); ++wi) {
    const Worker& w = _workers[static_cast<size_t>(wi)];
    // The two lists do not overlap: an ordinary query leaves out banned workers, and the banned
    // query shows them alone.
    if (bannedOnly != w.banned) continue;
    const bool keep =
        passes(q->filters(), [&](const std::string& name, std::string& have, bool& num) {
          num = false;
          if (name == "name") {
            have = str(w.host.name());
          } else if (name == "address") {
            have = str(w.host.address().stringvalue());
          } else if (name == "macaddress") {
            have = str(w.host.macaddress().value());
          } else if (name == "cluster") {
            have = str(w.host.cluster());
          } else if (name == "state") {
            have = w.down ? "down" : "active";
          } else {
            return false;
          }
          return true;
        });
    if (!keep) continue;
    auto* h = new ZxHost;
    hostView(wi, *h);
    list->append(h);
    // Tested after appending, so just workers that passed the filters count towards the limit; 0
    // or less means no limit.
    if (q->limit() > 0 && list->length() >= q->limit()) break;
  }
  return answer(kOk, list);
}

std::unique_ptr<ZxMessage> Farm::submitReply(ZxMessage& request, const ZxString& user) {
  // While this mode is set the submission is turned away before its content is looked at, so even
  // a malformed one gets this code.
  if (_modes & kRejectSubmit) return failure(kNotAccepting);
  ZxJobList* jobs = contentAs<ZxJobList>(request, zxtype::ZxJobList);
  if (!jobs) return failure(kNoJobs);
  auto* added = new ZxJobList;
  submit(*jobs, user, added);
  dispatch(_lastMs);
  return answer(kOk, added);
}

// Job commands: the request's tag is the action.
std::unique_ptr<ZxMessage> Farm::jobCommand(int action, ZxMessage& request) {
  ZxCommand* c = contentAs<ZxCommand>(request, zxtype::ZxCommand);
  if (!c) return failure(kMessageInvalid);
  auto* result = new ZxResult;
  std::unique_ptr<ZxMessage> reply = answer(kOk, result);
  for (int i = 0; i < c->jobids().length(); ++i) {
    const ZxJobId* id = c->jobids().get(i);
    if (!id) continue;
    auto it = _jobs.find(id->id());
    // An unknown job becomes a fault in the result and the remaining ids are still worked through,
    // so the reply's tag is 1 even if every id failed.
    if (it == _jobs.end()) {
      auto* f = new ZxFault;
      f->error() = ZxError(kNoSuchJob);
      f->jobids().append(new ZxJobId(*id));
      result->faults().append(f);
      continue;
    }
    JobRec& r = it->second;
    // Items are read as copies from the packed table, so a change counts only once set has written
    // it back. Runs must be stopped before this, or the items would be read in their earlier
    // state.
    auto each = [&](auto fn) {
      for (int k = 0; k < r.frames.size(); ++k) {
        ZxWork w = r.frames.get(k);
        fn(w);
        r.frames.set(k, w);
      }
    };
    const char* what = "";
    switch (action) {
      case 201:  // remove
        // The runs are stopped while the job's record still exists. Erasing it leaves r dangling,
        // which is why this case continues with the next id and skips the refresh and the note at
        // the end of the loop.
        stopJobRuns(r, ZxStatus::kKilled, ZxStatus::kKilled, "removed");
        removeFrameImages(_options.frameImages, id->id());
        note(id->id(), -1, "", "job removed");
        result->jobids().append(new ZxJobId(id->id()));
        _jobs.erase(it);
        _waiting.erase(id->id());
        changed(FarmChange::Kind::kJobRemoved, id->id());
        continue;
      case 207:                  // kill
      case 226:                  // fail
        if (id->subid() >= 0) {  // one instance: its item goes back to the queue
          // The loop goes over a copy of the runs because stopRun may take entries out of _runs,
          // which would upset an iteration over the map itself.
          for (auto& [rid, run] : std::map<int, Run>(_runs))
            if (run.job == id->id() && run.subid == id->subid())
              stopRun(rid, ZxStatus::kPending, ZxStatus::kKilled, "killed");
          what = "instance killed";
          break;
        }
        stopJobRuns(r, action == 207 ? ZxStatus::kKilled : ZxStatus::kFailed, ZxStatus::kKilled,
                    action == 207 ? "killed" : "failed");
        // Stopping the runs settles the items that were running; this pass gives the same end to
        // the items whose status still counts as active.
        each([&](ZxWork& w) {
          if (w.status().active())
            w.status(ZxStatus(action == 207 ? ZxStatus::kKilled : ZxStatus::kFailed));
        });
        // A kill also holds the job, and a retry, resubmit or reset lifts that hold. A failure
        // leaves the hold as it was.
        if (action == 207) r.hold = Hold::kKilled;
        what = action == 207 ? "job killed" : "job failed";
        break;
      case 208:  // interrupt
      case 209:  // preempt
      case 219:  // requeue
      case 224:  // migrate
        // These four actions are alike here: the running items go back to pending and the job's
        // hold is left alone, so the dispatch at the end may hand them out again.
        stopJobRuns(r, ZxStatus::kPending, ZxStatus::kKilled, "requeued");
        what = "job requeued";
        break;
      case 210:  // block
        // A job that is suspended, killed or retired keeps that stronger hold; blocking it changes
        // nothing.
        if (r.hold == Hold::kNone) r.hold = Hold::kBlocked;
        what = "job blocked";
        break;
      case 215:  // unblock: also from waiting for other jobs
        if (r.hold == Hold::kBlocked) r.hold = Hold::kNone;
        r.released = true;
        _waiting.erase(id->id());
        what = "job unblocked";
        break;
      case 216:  // suspend: running items keep their remaining time
        // A negative remainingMs marks a run that is not suspended, so a second suspend does not
        // touch it. A run due at 9000 and suspended at 4000 keeps 5000; resumed at 20000 it is due
        // at 25000. The lower bound of 0 keeps the stored time from reading as not suspended.
        for (auto& [rid, run] : _runs)
          if (run.job == id->id() && run.remainingMs < 0) {
            run.remainingMs = std::max(0LL, run.endMs - _lastMs);
            run.endMs = kNever;
            r.frames.setStatus(run.item, ZxStatus::kSuspended);
          }
        if (r.hold == Hold::kNone || r.hold == Hold::kBlocked) r.hold = Hold::kSuspended;
        what = "job suspended";
        break;
      case 217:  // resume
        for (auto& [rid, run] : _runs)
          if (run.job == id->id() && run.remainingMs >= 0) {
            run.endMs = _lastMs + run.remainingMs;
            run.remainingMs = -1;
            r.frames.setStatus(run.item, ZxStatus::kRunning);
          }
        // Other holds stay, so resuming does not revive a killed or retired job.
        if (r.hold == Hold::kSuspended) r.hold = Hold::kNone;
        what = "job resumed";
        break;
      case 220:  // retry: failed and killed items run again
        // Completed items are left as they are. A suspended or blocked job stays held even though
        // its items are pending again.
        each([](ZxWork& w) {
          if (w.status().failed() || w.status().killed()) w.status(ZxStatus(ZxStatus::kPending));
        });
        if (r.hold == Hold::kKilled || r.hold == Hold::kRetired) r.hold = Hold::kNone;
        what = "job retried";
        break;
      case 221:  // resubmit
      case 231:  // reset
        stopJobRuns(r, ZxStatus::kPending, ZxStatus::kKilled, "reset");
        // Unlike a retry, this also sends completed items back to the queue and clears whatever
        // hold the job had.
        each([](ZxWork& w) { w.status(ZxStatus(ZxStatus::kPending)); });
        r.hold = Hold::kNone;
        what = "job reset";
        break;
      case 225:  // shove: to the front of the queue, at once
        // Lower orders come first. With the counter at 7 this job gets -8, and the next one shoved
        // gets -9 and goes ahead of it.
        r.order = -(++_nextOrder);
        if (r.hold == Hold::kBlocked) r.hold = Hold::kNone;
        r.released = true;
        _waiting.erase(id->id());
        what = "job shoved";
        break;
      case 227:  // retire: what has not run is settled as done
        // Running items are not touched and may still finish; failed and killed ones keep their
        // status.
        each([](ZxWork& w) {
          if (w.status().pending() || w.status().blocked()) w.status(ZxStatus(ZxStatus::kComplete));
        });
        r.hold = Hold::kRetired;
        what = "job retired";
        break;
      default:
        // A tag without an action writes no note, yet the job is still refreshed and its id listed
        // in the result.
        what = "";
        break;
    }
    // The length before the refresh marks where its notes begin, so that toldSince looks at those
    // alone and not at an earlier kill of the same job.
    const size_t told = _history.size();
    refresh(r);
    // A kill or a failure is the job's change of status, which the refresh has told already:
    // one event, one record.
    if (*what && !toldSince(told, id->id(), what)) note(id->id(), -1, "", what);
    result->jobids().append(new ZxJobId(*id));
  }
  // Once for the whole command, so that jobs later in the list have their new state before work is
  // handed out.
  dispatch(_lastMs);
  return reply;
}

std::unique_ptr<ZxMessage> Farm::workCommand(int action, ZxMessage& request) {
  ZxCommand* c = contentAs<ZxCommand>(request, zxtype::ZxCommand);
  if (!c) return failure(kMessageInvalid);
  auto* result = new ZxResult;
  std::unique_ptr<ZxMessage> reply = answer(kOk, result);
  for (int i = 0; i < c->workids().length(); ++i) {
    const ZxWorkId* wid = c->workids().get(i);
    if (!wid) continue;
    auto it = _jobs.find(wid->id());
    // An unknown job and an unknown item both give -1 and the same fault. If several items share
    // the name, the first is the one acted on.
    const int item = it != _jobs.end() ? it->second.frames.find(wid->name()) : -1;
    if (item < 0) {
      auto* f = new ZxFault;
      f->error() = ZxError(kNoSuchJob);
      f->workids().append(new ZxWorkId(*wid));
      result->faults().append(f);
      continue;
    }
    JobRec& r = it->second;
    // A copy of the item: the cases below change it through work, and it reaches the table with
    // the set after the switch.
    ZxWork frame = r.frames.get(item);
    ZxWork* work = &frame;
    int runId = -1;
    // Looked up before the switch, as several actions must stop the run first; -1 means the item
    // is not running.
    for (const auto& [rid, run] : _runs)
      if (run.job == wid->id() && run.item == item) runId = rid;
    const char* what = "";
    switch (action) {
      case 604:  // retry
        // An item that is not done keeps its status, but a killed or retired job is released in
        // either case so that the item can run.
        if (work->status().done()) work->status(ZxStatus(ZxStatus::kPending));
        if (r.hold == Hold::kKilled || r.hold == Hold::kRetired) r.hold = Hold::kNone;
        what = "work retried";
        break;
      case 605:  // kill
        if (runId >= 0) {
          stopRun(runId, ZxStatus::kKilled, ZxStatus::kKilled, "killed");
          // stopRun changes the item in the table, so the copy is read again. Otherwise the set
          // after the switch would write the old record, with its running status, over the new
          // one.
          frame = r.frames.get(item);
        }
        if (work->status().active()) work->status(ZxStatus(ZxStatus::kKilled));
        what = "work killed";
        break;
      case 606:  // interrupt
      case 607:  // preempt
      case 613:  // requeue
        if (runId >= 0) {
          stopRun(runId, ZxStatus::kPending, ZxStatus::kKilled, "requeued");
          frame = r.frames.get(item);
        }
        what = "work requeued";
        break;
      case 608:  // block
        // Only a waiting item can be blocked; a running one goes on, though the note is written
        // all the same.
        if (work->status().pending()) work->status(ZxStatus(ZxStatus::kBlocked));
        what = "work blocked";
        break;
      case 610:  // unblock
        if (work->status().blocked()) work->status(ZxStatus(ZxStatus::kPending));
        what = "work unblocked";
        break;
      case 614:  // complete
      case 615:  // retire
        // A running item is ended as complete together with its instance. An item that has not
        // run, or has failed, is marked complete below.
        if (runId >= 0) {
          stopRun(runId, ZxStatus::kComplete, ZxStatus::kComplete, "completed");
          frame = r.frames.get(item);
        }
        work->status(ZxStatus(ZxStatus::kComplete));
        what = "work completed";
        break;
      default:
        break;
    }
    r.frames.set(item, frame);
    // The action is noted before the refresh, so the history shows it ahead of what the refresh
    // adds about the job.
    if (*what) note(wid->id(), -1, str(work->name()), what);
    refresh(r);
    result->workids().append(new ZxWorkId(*wid));
  }
  dispatch(_lastMs);
  return reply;
}

namespace {

// The job fields a modify request may name, each copying its value from the request's job.
using Modifier = std::function<void(ZxJob&, const ZxJob&)>;

// clang-format off
#define FARM_MODIFY(field) \
  {#field, [](ZxJob& job, const ZxJob& from) { job.field(from.field()); }}
// clang-format on

const std::map<std::string, Modifier>& modifiers() {
  // The macro makes the key from the accessor's own name, so a request must spell a field just as
  // ZxJob does. The table is built at the first call and shared afterwards.
  static const std::map<std::string, Modifier> table = {
      FARM_MODIFY(name),
      FARM_MODIFY(label),
      FARM_MODIFY(priority),
      FARM_MODIFY(cpus),
      FARM_MODIFY(max_cpus),
      FARM_MODIFY(retrywork),
      FARM_MODIFY(retrywork_delay),
      FARM_MODIFY(hosts),
      FARM_MODIFY(groups),
      FARM_MODIFY(omithosts),
      FARM_MODIFY(omitgroups),
      FARM_MODIFY(cluster),
      FARM_MODIFY(hostorder),
      FARM_MODIFY(requirements),
      FARM_MODIFY(reservations),
      FARM_MODIFY(restrictions),
      FARM_MODIFY(pgrp),
      FARM_MODIFY(timeout),
      FARM_MODIFY(agenda_timeout),
      FARM_MODIFY(prod_show),
      FARM_MODIFY(prod_seq),
      FARM_MODIFY(prod_shot),
      FARM_MODIFY(prod_dept),
      FARM_MODIFY(prod_client),
      FARM_MODIFY(prod_custom1),
      FARM_MODIFY(prod_custom2),
      FARM_MODIFY(prod_custom3),
      FARM_MODIFY(prod_custom4),
      FARM_MODIFY(prod_custom5),
      FARM_MODIFY(preflights),
      FARM_MODIFY(postflights),
      FARM_MODIFY(agenda_preflights),
      FARM_MODIFY(agenda_postflights),
      FARM_MODIFY(account),
      FARM_MODIFY(notes),
      FARM_MODIFY(mailaddress),
      // The variables are replaced; the working folder and mask stay the job's.
      {"env", [](ZxJob& job, const ZxJob& from) { job.env().modify(from.env()); }},
  };
  return table;
}

#undef FARM_MODIFY

}  // namespace

std::unique_ptr<ZxMessage> Farm::modify(ZxMessage& request) {
  ZxModifyCommand* c = contentAs<ZxModifyCommand>(request, zxtype::ZxModifyCommand);
  if (!c) return failure(kMessageInvalid);
  auto* result = new ZxResult;
  std::unique_ptr<ZxMessage> reply = answer(kOk, result);
  const ZxJob& v = c->job();
  // The request is recorded as it came, before any check, so ids of unknown jobs and fields that
  // are not in the table are in the record too.
  Modification seen;
  seen.job = v;
  for (int i = 0; i < c->jobids().length(); ++i)
    if (const ZxJobId* id = c->jobids().get(i)) seen.jobIds.push_back(id->id());
  for (int k = 0; k < c->fields().length(); ++k)
    if (const ZxField* f = c->fields().get(k)) seen.fields.push_back(str(f->value()));
  _modifications.push_back(std::move(seen));
  for (int i = 0; i < c->jobids().length(); ++i) {
    const ZxJobId* id = c->jobids().get(i);
    auto it = id ? _jobs.find(id->id()) : _jobs.end();
    // Unknown jobs are passed over without a fault; the caller sees it by their absence from the
    // result's ids.
    if (it == _jobs.end()) continue;
    ZxJob& j = *it->second.job;
    std::string changed;
    for (int k = 0; k < c->fields().length(); ++k) {
      const ZxField* f = c->fields().get(k);
      if (!f) continue;
      const std::string n = str(f->value());
      const auto apply = modifiers().find(n);
      // Fields outside the table are ignored and not named in the note: priority, foo and cpus
      // give "job modified (priority,cpus)".
      if (apply == modifiers().end()) continue;
      apply->second(j, v);
      changed += (changed.empty() ? "" : ",") + n;
    }
    note(j.id(), -1, "", "job modified (" + changed + ")");
    refresh(it->second);
    result->jobids().append(new ZxJobId(id->id()));
  }
  dispatch(_lastMs);
  return reply;
}

std::unique_ptr<ZxMessage> Farm::bump(ZxMessage& request) {
  ZxBumpCommand* c = contentAs<ZxBumpCommand>(request, zxtype::ZxBumpCommand);
  if (!c) return failure(kMessageInvalid);
  auto* result = new ZxResult;
  std::unique_ptr<ZxMessage> reply = answer(kOk, result);
  for (int i = 0; i < c->jobids().length(); ++i) {
    const ZxJobId* id = c->jobids().get(i);
    auto it = id ? _jobs.find(id->id()) : _jobs.end();
    if (it == _jobs.end()) continue;
    // With the counter at 7, moving to the bottom gives 8 + 2^40 and moving to the top gives -8.
    // The large offset keeps a bottom job behind orders taken plainly from the counter, and a
    // later move to the bottom lands behind an earlier one.
    it->second.order = c->direction() == 2 ? ++_nextOrder + (1LL << 40) : -(++_nextOrder);
    note(id->id(), -1, "", c->direction() == 2 ? "job moved to bottom" : "job moved to top");
    result->jobids().append(new ZxJobId(id->id()));
  }
  return reply;
}

std::vector<int> Farm::matchWorkers(const ZxFilterList& filters) {
  std::vector<int> out;
  for (int wi = 0; wi < workerCount(); ++wi) {
    const Worker& w = _workers[static_cast<size_t>(wi)];
    // passes lets a worker through when it knows none of the filters. This flag demands at least
    // one filter on a known field, so an order with no filters, or with foreign ones, does not hit
    // the whole farm.
    bool known = false;
    const bool keep = passes(filters, [&](const std::string& name, std::string& have, bool& num) {
      num = false;
      if (name == "name") {
        have = str(w.host.name());
      } else if (name == "address") {
        // The lock request writes the address as its signed 32-bit value.
        have = std::to_string(static_cast<int>(w.host.address().value()));
        const ZxField* f = nullptr;
        for (int i = 0; i < filters.length() && !f; ++i)
          if (filters.get(i) && str(filters.get(i)->name()) == "address")
            f = filters.get(i)->fields().get(0);
        if (f && ZxAddress::isaddress(f->value())) have = str(w.host.address().stringvalue());
      } else if (name == "macaddress") {
        have = str(w.host.macaddress().value());
      } else {
        return false;
      }
      known = true;
      return true;
    });
    if (keep && known) out.push_back(wi);
  }
  return out;
}

std::unique_ptr<ZxMessage> Farm::workerOrder(int tag, ZxMessage& request) {
  ZxOrder* o = contentAs<ZxOrder>(request, zxtype::ZxOrder);
  if (!o) return failure(kMessageInvalid);
  const std::vector<int> hits = matchWorkers(o->filters());
  // An order that finds no worker is an error, unlike a job command, which reports unknown ids as
  // faults in a successful reply.
  if (hits.empty()) return failure(kNoHosts);
  auto* result = new ZxResult;
  std::unique_ptr<ZxMessage> reply = answer(kOk, result);
  for (int wi : hits) {
    Worker& w = _workers[static_cast<size_t>(wi)];
    if (tag == kWorkerLock) {
      // A worker whose lock is not applied is left out of the reply's names and no change is
      // announced for it.
      if (!applyLock(w, o->lock())) continue;
    } else if (tag == kWorkerReboot || tag == kWorkerShutdown) {
      requeueRuns(w, tag == kWorkerReboot ? "requeued: worker rebooted" : "requeued: worker down");
      // A reboot clears the flag, so it also brings back a worker that was shut down before. Its
      // runs have been requeued by then in both cases.
      w.down = tag == kWorkerShutdown;
    }
    changed(FarmChange::Kind::kWorkerChanged, wi);
    result->hostnames().append(new ZxHostname(w.host.name()));
  }
  dispatch(_lastMs);
  return reply;
}

// Removing a worker bans it from the farm; restoring it lets it take work again. Removing names
// the workers; restoring names them by MAC address, as the banned list shows them, or by name.
std::unique_ptr<ZxMessage> Farm::workerNames(int tag, ZxMessage& request) {
  ZxStringList* names = contentAs<ZxStringList>(request, zxtype::ZxStringList);
  if (!names) return failure(kMessageInvalid);
  for (int i = 0; i < names->length(); ++i) {
    const ZxString* n = names->get(i);
    if (!n) continue;
    for (int wi = 0; wi < workerCount(); ++wi) {
      Worker& w = _workers[static_cast<size_t>(wi)];
      // MAC addresses count for restoring only; a removal must give the worker's name.
      const bool byMac =
          tag == kWorkerUndelete && sameMac(str(*n), str(w.host.macaddress().value()));
      if (!(w.host.name() == *n) && !byMac) continue;
      w.banned = tag == kWorkerDelete;
      if (w.banned) requeueRuns(w, "requeued: worker removed");
      // The lists show the farm's workers; a removed one leaves them until it is restored.
      changed(w.banned ? FarmChange::Kind::kWorkerRemoved : FarmChange::Kind::kWorkerChanged, wi);
    }
  }
  // The reply is the same whether or not a name was found, so a caller must ask for the worker
  // lists to see the effect.
  dispatch(_lastMs);
  return answer(kOk);
}

// ---- the sub-port: a job that runs for real asks for its items and reports them ----------

std::unique_ptr<ZxMessage> Farm::subport(ZxMessage& request) {
  switch (request.tag()) {
    case kRequestWork:
      return requestWork(request);
    case kReportWork:
      return reportWork(request);
    case kPing:
      return answer(kOk, new ZxIntro("farmsim sub-port 8.1-0"));
    default:
      return failure(kText, "request not supported by the simulator");
  }
}

std::unique_ptr<ZxMessage> Farm::requestWork(ZxMessage& request) {
  ZxJobId* id = contentAs<ZxJobId>(request, zxtype::ZxJobId);
  if (!id) return failure(kMessageInvalid);
  auto* work = new ZxWork;
  auto it = _jobs.find(id->id());
  const int item =
      it == _jobs.end() || it->second.hold != Hold::kNone ? -1 : pendingItem(it->second);
  if (item < 0) {
    work->pid(id->id());
    work->status(ZxStatus(ZxStatus::kComplete));  // nothing left: the job is done
    return answer(kOk, work);
  }
  ZxWork w = it->second.frames.get(item);
  w.status(ZxStatus(ZxStatus::kRunning));
  w.subid(id->subid());
  w.timestart(ZxTime(farmAt(_lastMs)));
  // The item is written back as running before the refresh and before the reply goes out, so the
  // next request does not get the same item.
  it->second.frames.set(item, w);
  // Stays "unknown" when the job has no record of the asking instance; the item is handed out even
  // so.
  std::string host = "unknown";
  for (int i = 0; i < it->second.job->subjobs().length(); ++i)
    if (const ZxSubjob* s = it->second.job->subjobs().get(i); s && s->id() == id->subid())
      host = str(s->host());
  note(id->id(), id->subid(), str(w.name()),
       "running subjob: " + std::to_string(id->id()) + "." + std::to_string(id->subid()) + " " +
           host + " (handed out)");
  refresh(it->second);
  *work = w;
  return answer(kOk, work);
}

std::unique_ptr<ZxMessage> Farm::reportWork(ZxMessage& request) {
  ZxWork* in = contentAs<ZxWork>(request, zxtype::ZxWork);
  if (!in) return failure(kMessageInvalid);
  auto it = _jobs.find(in->pid());
  if (it == _jobs.end()) return failure(kNoSuchJob);
  FrameTable& frames = it->second.frames;
  for (int k = 0; k < frames.size(); ++k) {
    // The loop does not stop at a match, so items that share the name are all updated. A name that
    // matches nothing is still answered with success.
    if (frames.name(k) != str(in->name())) continue;
    ZxWork w = frames.get(k);
    w.status(in->status());
    w.seq(in->seq());
    // A report without a host keeps the one already stored.
    if (in->host().length()) w.host(in->host());
    // The completion time is the farm's own, not one from the report, so it stays in line with the
    // start time set when the item was handed out.
    if (w.status().done()) w.timecomplete(ZxTime(farmAt(_lastMs)));
    frames.set(k, w);
    note(in->pid(), in->subid(), str(w.name()), "work reported " + str(in->status().value()));
  }
  refresh(it->second);
  return answer(kOk);
}

// ---- a worker's own daemon ----------------------------------------------------------------

bool Farm::answers(const Peer& peer) {
  // Takes the lock itself, so it must not be called from a handler, where handle already holds it.
  // An index outside the farm counts as answering, and worker then replies with an error.
  if (peer.role != Role::kWorker) return true;
  std::lock_guard<std::mutex> g(_mutex);
  return peer.worker < 0 || peer.worker >= workerCount() ||
         !_workers[static_cast<size_t>(peer.worker)].down;
}

std::unique_ptr<ZxMessage> Farm::worker(int wi, ZxMessage& request) {
  if (wi < 0 || wi >= workerCount()) return failure(kNoHosts);
  Worker& w = _workers[static_cast<size_t>(wi)];
  switch (request.tag()) {
    case kPing: {
      // Version, build and platform first, as a worker daemon introduces itself.
      const std::string os =
          str(w.host.properties()).find("host.os=winnt") != std::string::npos ? "winnt" : "linux";
      return answer(kOk,
                    new ZxIntro(ZxString(
                        ("8.1-0 100 " + os + " farmsim worker " + str(w.host.name())).c_str())));
    }
    case kHostInfo: {
      auto* h = new ZxHost;
      hostView(wi, *h);
      return answer(kOk, h);
    }
    case kConfig:
      return answer(kOk, workerConfig(str(w.host.name()), w.slots));
    case kAssignments:
      // The simulated worker reports no assignments, even while runs are placed on it; the
      // supervisor's duties show those.
      return answer(kOk, new ZxAssignmentList);
    case 1033:  // properties
    case 1034:  // resources
    case 1051:
    case 1052:
    case 1010:  // variables
    case 206:   // an instance's report
    case kReportWork:
      // These are acknowledged so that the caller can go on; nothing in their content is read or
      // kept.
      return answer(kOk);
    default:
      return failure(kText, "request not supported by the simulated worker");
  }
}

}  // namespace farmsim
