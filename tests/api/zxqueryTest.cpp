// The query request functions against the supervisor and worker stand-ins.

#include "zxquery.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "ZxApiTestEnv.h"
#include "ZxIntro.h"
#include "ZxOldError.h"
#include "zxassign.h"

using namespace zxtest;

namespace {

// What one call of a list query did to an out-list that held one item before.
struct Probe {
  int result = 0;
  int after = 0;
};

// Deduced from the pointer type that get(0) would return, without calling it, so a row names only
// its list class and never the item class.
template <class L>
using Item = std::remove_pointer_t<decltype(std::declval<L>().get(0))>;

// A call of the function under test with an out-list of its class, prefilled with one item.
template <class L>
std::function<Probe()> probe(std::function<int(L&)> call) {
  // A fresh out-list is built on every call, so one row can be run through several scenarios with
  // nothing carried over. The one item it starts with makes the outcomes distinguishable by
  // length: 1 is untouched, 0 is emptied, 3 is two reply items appended.
  return [call] {
    L out;
    out.append(new Item<L>);
    Probe p;
    p.result = call(out);
    p.after = out.length();
    return p;
  };
}

// A reply list of the class with two default items.
template <class L>
std::function<ZxPack*()> two() {
  // Allocates a new list per call, so no two calls of this factory hand out the same object.
  return [] {
    auto* l = new L;
    l->append(new Item<L>);
    l->append(new Item<L>);
    return l;
  };
}

// Which text a failed contact produces. kSup and kWrk have a line on stderr, found by lineOf();
// kTalk has one on stdout instead, and kNone is silent.
enum Line { kNone, kSup, kWrk, kTalk };

// One query function with its request and its own way of failing. The three table tests below run
// every row, so a new query function needs just one more entry in rows().
struct Row {
  const char* name;
  int tag;
  bool worker;  // the worker daemon's stand-in answers, else the supervisor's
  int argType;  // the request's content type; 0 for none
  Line line;
  // If set, the content of a tag 4 reply becomes the last error and nothing is printed. If not,
  // the reply is judged like any other content and ends in the "list object returned invalid"
  // line.
  bool error;    // tag 4 tested
  // If set, a tag 3 reply sets the last error to 2054 silently. If not, its missing content gives
  // the "data returned blank" line.
  bool refused;  // tag 3 tested
  // This holds on failure too: such a list comes back with 0 items even when the reply is an
  // error, where the others keep the 1 they held.
  bool clears;   // the out-list is emptied first
  std::function<ZxPack*()> reply;
  std::function<Probe()> call;
};

std::vector<Row> rows() {
  // Static because the worker rows' lambdas use it without a capture and are called after this
  // function has returned.
  static const ZxString host("127.0.0.1");
  return {
      {"zxjobinfo", 100, false, zxtype::ZxQuery, kSup, true, false, false, two<ZxJobList>(),
       probe<ZxJobList>([](ZxJobList& o) {
         ZxQuery q;
         return zxjobinfo(q, o);
       })},
      {"zxjoborder", 1002, false, zxtype::ZxQuery, kNone, true, false, false, two<ZxJobList>(),
       probe<ZxJobList>([](ZxJobList& o) {
         ZxQuery q;
         return zxjoborder(q, o);
       })},
      {"zxhostinfo", 101, false, zxtype::ZxQuery, kNone, false, false, false, two<ZxHostList>(),
       probe<ZxHostList>([](ZxHostList& o) {
         ZxQuery q;
         return zxhostinfo(q, o);
       })},
      {"zxhostorder", 1003, false, zxtype::ZxQuery, kNone, true, false, false, two<ZxHostList>(),
       probe<ZxHostList>([](ZxHostList& o) {
         ZxQuery q;
         return zxhostorder(q, o);
       })},
      {"zxqueuesummary", 106, false, zxtype::ZxStringList, kNone, false, false, false,
       two<ZxDataTableList>(), probe<ZxDataTableList>([](ZxDataTableList& o) {
         ZxStringList names;
         names.append(new ZxString("cluster"));
         return zxqueuesummary(names, o);
       })},
      {"zxqueuetally", 115, false, 0, kNone, false, false, false, two<ZxDataTableList>(),
       probe<ZxDataTableList>([](ZxDataTableList& o) { return zxqueuetally(o); })},
      {"zxfarminfo", 109, false, zxtype::ZxStringList, kNone, false, false, false,
       two<ZxStringList>(),
       probe<ZxStringList>([](ZxStringList& o) { return zxfarminfo("licenses", o); })},
      {"zxdutyinfo", 112, false, 0, kSup, true, false, false, two<ZxDutyList>(),
       probe<ZxDutyList>([](ZxDutyList& o) { return zxdutyinfo(o); })},
      {"zxbannedworkers", 118, false, 0, kSup, false, true, false, two<ZxHostList>(),
       probe<ZxHostList>([](ZxHostList& o) { return zxbannedworkers(o); })},
      {"zxjobtagvalues", 119, false, zxtype::ZxStringList, kSup, true, false, true,
       two<ZxStringList>(),
       probe<ZxStringList>([](ZxStringList& o) { return zxjobtagvalues("prod_show", o); })},
      {"zxusers", 1008, false, 0, kSup, false, false, false, two<ZxAccessList>(),
       probe<ZxAccessList>([](ZxAccessList& o) { return zxusers(o); })},
      {"zxresource", 1020, false, 0, kSup, true, false, false, two<ZxResourceList>(),
       probe<ZxResourceList>([](ZxResourceList& o) { return zxresource(o); })},
      {"zxsupervisorinfo", 1035, false, 0, kNone, false, false, false, two<ZxSupeList>(),
       probe<ZxSupeList>([](ZxSupeList& o) { return zxsupervisorinfo(o); })},
      {"zxlistfiles", 1403, false, 0, kSup, true, false, false, two<ZxStringList>(),
       probe<ZxStringList>([](ZxStringList& o) { return zxlistfiles(o); })},
      {"zxgetfiles", 1401, false, zxtype::ZxStringList, kSup, true, false, false, two<ZxFileList>(),
       probe<ZxFileList>([](ZxFileList& o) {
         ZxStringList names;
         names.append(new ZxString("a.txt"));
         return zxgetfiles(names, o);
       })},
      {"zx_get_preferences", 1501, false, zxtype::ZxPreference, kSup, true, false, true,
       two<ZxDbRows>(), probe<ZxDbRows>([](ZxDbRows& o) {
         ZxPreference p;
         return zx_get_preferences(p, o);
       })},
      {"zx_get_pipeline_variables", 1504, false, zxtype::ZxStringList, kSup, true, false, true,
       two<ZxDbRows>(), probe<ZxDbRows>([](ZxDbRows& o) {
         ZxStringList names;
         names.append(new ZxString("shot"));
         return zx_get_pipeline_variables(names, o);
       })},
      {"zxassignmentinfo", 108, true, 0, kTalk, false, false, false, two<ZxAssignmentList>(),
       probe<ZxAssignmentList>([](ZxAssignmentList& o) { return zxassignmentinfo(host, o); })},
      {"zxworkerassign", 108, true, 0, kNone, false, false, false, two<ZxAssignmentList>(),
       probe<ZxAssignmentList>([](ZxAssignmentList& o) { return zxworkerassign(host, o); })},
  };
}

class QueryTest : public ApiTest {
 protected:
  SupervisorStandIn& peer(const Row& r) { return r.worker ? worker : supe; }
  void script(const Row& r, Answer a) { peer(r).on(r.tag, std::move(a)); }
  // The default branch covers kNone and also kTalk, whose text goes to stdout and is compared
  // separately in the no-conversation test.
  static std::string lineOf(Line l) {
    switch (l) {
      case kSup:
        return "ERROR: unable to contact supervisor.\n";
      case kWrk:
        return "ERROR: unable to contact worker.\n";
      default:
        return "";
    }
  }
};

}  // namespace

TEST_F(QueryTest, SendsItsTagAndArgumentAndAppendsTheReplyItems) {
  for (const Row& r : rows()) {
    SCOPED_TRACE(r.name);
    script(r, Answer::reply(1, r.reply));
    size_t before = peer(r).requests().size();
    Output o = captured([&] {
      Probe p = r.call();
      // Packs both numbers into the single result that captured() passes on: true with 3 items
      // gives 1 * 100 + 3 = 103.
      return p.result * 100 + p.after;
    });
    // The reply adds 2 items to the 1 already held, hence 103. A clearing query drops the held
    // item first, hence 102.
    EXPECT_EQ(o.result, 100 + (r.clears ? 2 : 3));  // true, items after what the list held
    EXPECT_EQ(o.err, "");
    auto got = peer(r).requests();
    ASSERT_EQ(got.size(), before + 1);
    EXPECT_EQ(got.back().tag, r.tag);
    EXPECT_EQ(got.back().contenttype, r.argType);
    // A query object is sent even when it was left at its defaults, so content is missing only for
    // the functions that take no argument for the request.
    EXPECT_EQ(got.back().content != nullptr, r.argType != 0);
  }
}

TEST_F(QueryTest, FailuresGiveTheVariantsResultLineAndLastError) {
  // Five replies that must all fail: two with tag 4, one with tag 3, and two with tag 1 whose
  // content is absent or of the wrong class.
  struct Scenario {
    const char* name;
    Answer answer;
  } scenarios[] = {
      {"error reply", Answer::reply(4, [] { return new ZxError(2052); })},
      {"old error reply", Answer::reply(4, [] { return new ZxOldError("queue is locked"); })},
      {"refused reply", Answer::reply(3)},
      {"no content", Answer::reply(1)},
      {"wrong class", Answer::reply(1, [] { return new ZxConfig; })},
  };
  for (const Row& r : rows()) {
    for (const Scenario& s : scenarios) {
      SCOPED_TRACE(std::string(r.name) + ": " + s.name);
      // Clears the last error left by the previous scenario. With it cleared errorCode() reads -1,
      // which is the expected value wherever a failure is only printed.
      _zx_api_error(ZxError());
      script(r, s.answer);
      Output o = captured([&] {
        Probe p = r.call();
        return p.result * 100 + p.after;
      });
      // The result part must be 0, so the packed number is just the item count: 0 * 100 + 1 = 1,
      // or 0 for a list emptied before the reply was looked at.
      int kept = r.clears ? 0 : 1;
      EXPECT_EQ(o.result, kept);  // false; what the list held stays (or it was emptied)
      EXPECT_EQ(o.out, "");
      std::string name = s.name;
      int code = -1;
      std::string err;
      // The order of these branches matters: the cases that a row's flags turn into a last error
      // come first, and what is left falls through to the printed lines. For example zxhostinfo
      // has no error flag, so ZxError(2052) sets no code and ends in the line with 175.
      if (name == "error reply" && r.error) {
        code = 2052;
      } else if (name == "old error reply" && r.error) {
        // The old error class brings a text and no code of its own, so the code is the fixed
        // 100000 and the text is compared further down.
        code = 100000;
      } else if (name == "refused reply" && r.refused) {
        code = 2054;
      } else if (name == "refused reply" || name == "no content") {
        err = "ERROR: data returned blank\n";
      } else if (name == "wrong class") {
        // The number closing this line differs with the class received: 50 for ZxConfig here, 52
        // for ZxOldError and 175 for ZxError below.
        err = "ERROR: list object returned invalid. - 50\n";
      } else if (name == "old error reply") {
        err = "ERROR: list object returned invalid. - 52\n";
      } else {
        err = "ERROR: list object returned invalid. - 175\n";
      }
      EXPECT_EQ(o.err, err);
      EXPECT_EQ(errorCode(), code);
      if (code == 100000) {
        EXPECT_EQ(errorText(), "queue is locked");
      }
    }
  }
}

TEST_F(QueryTest, NoConversationWritesTheVariantsLine) {
  // The ports are given in the order supervisor, sub-port, worker. Only the sub-port stays open,
  // so neither kind of row finds its daemon.
  zxseam::setPorts(closedPort(), sub.port(), closedPort());
  // A recognisable code set beforehand shows that a failed contact neither overwrites nor clears
  // the last error.
  _zx_api_error(2054);
  for (const Row& r : rows()) {
    SCOPED_TRACE(r.name);
    Output o = captured([&] {
      Probe p = r.call();
      return p.result * 100 + p.after;
    });
    // The clearing rows empty the out-list even though no reply ever arrives, so the emptying does
    // not depend on a conversation.
    EXPECT_EQ(o.result, r.clears ? 0 : 1);
    EXPECT_EQ(o.err, lineOf(r.line));
    EXPECT_EQ(o.out, r.line == kTalk ? "Could not talk to worker\n" : "");
    EXPECT_EQ(errorCode(), 2054);  // untouched without a conversation
  }
}

TEST_F(QueryTest, ConfigurationRepliesReplaceTheCallersConfiguration) {
  auto config = [] {
    auto* c = new ZxConfig;
    c->option("max_jobs", "9");
    return c;
  };
  supe.on(111, Answer::reply(1, config));
  worker.on(111, Answer::reply(1, config));
  ZxConfig a, b;
  // An option that the reply does not have. It must read as empty afterwards, which tells a
  // replaced configuration from a merged one.
  a.option("old", "1");
  EXPECT_TRUE(zxsupervisorconfig(a));
  EXPECT_TRUE(zxworkerconfig("127.0.0.1", b));
  EXPECT_STREQ(a.option("max_jobs").value(), "9");
  EXPECT_STREQ(a.option("old").value(), "");
  EXPECT_STREQ(b.option("max_jobs").value(), "9");
  EXPECT_EQ(worker.count(111, false), 1);

  // The error reply makes the call fail and hands its code to the last error without a line being
  // checked for. A wrong class, next, is reported by a line on stderr instead.
  worker.on(111, Answer::reply(4, [] { return new ZxError(2054); }));
  EXPECT_FALSE(zxworkerconfig("127.0.0.1", b));
  EXPECT_EQ(errorCode(), 2054);
  supe.on(111, Answer::reply(1, [] { return new ZxStringList; }));
  Output o = captured([&] { return zxsupervisorconfig(a); });
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.err, "ERROR: config object returned invalid. - 55\n");
  workerDown();
  o = captured([&] { return zxworkerconfig("127.0.0.1", b); });
  EXPECT_EQ(o.err, "ERROR: unable to contact worker.\n");
}

TEST_F(QueryTest, WorkerInfoNeverReadsAnotherClassAsAHost) {
  worker.on(101, Answer::reply(1, [] { return new ZxHost; }));
  ZxHost h;
  EXPECT_TRUE(zxworkerinfo("127.0.0.1", h));
  // The tag is the same 101 that zxhostinfo sends to the supervisor, so this makes sure the
  // request went to the worker alone.
  EXPECT_EQ(supe.count(101, false), 0);
  // A host list is related in name but is not a ZxHost, and must give false. So must the reply
  // without content that follows.
  worker.on(101, Answer::reply(1, [] { return new ZxHostList; }));
  Output o = captured([&] { return zxworkerinfo("127.0.0.1", h); });
  EXPECT_EQ(o.result, 0);
  worker.on(101, Answer::reply(1));
  o = captured([&] { return zxworkerinfo("127.0.0.1", h); });
  EXPECT_EQ(o.result, 0);
}

TEST_F(QueryTest, PreferenceChangesSucceedOnAnyReplyButAnErrorReply) {
  struct Case {
    const char* name;
    int tag;
    std::function<int(const ZxPreference&)> call;
  } cases[] = {{"set", 1502, [](const ZxPreference& p) { return zx_set_preference(p); }},
               {"delete", 1503, [](const ZxPreference& p) { return zx_delete_preference(p); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZxPreference pref;
    supe.on(c.tag, Answer::reply(1));
    EXPECT_TRUE(c.call(pref));
    // Neither tag 3 nor foreign content counts as a failure here, in contrast to the list queries
    // above, where the same ZxConfig content is rejected.
    supe.on(c.tag, Answer::reply(3, [] { return new ZxConfig; }));
    EXPECT_TRUE(c.call(pref));
    // Only tag 4 turns the result to false, and the text of its content becomes the last error.
    supe.on(c.tag, Answer::reply(4, [] { return new ZxOldError("read only"); }));
    EXPECT_FALSE(c.call(pref));
    EXPECT_EQ(errorText(), "read only");
    EXPECT_EQ(supe.requests().back().contenttype, zxtype::ZxPreference);
  }
}

TEST_F(QueryTest, PingTexts) {
  SupervisorStandIn host;
  ASSERT_TRUE(host.ok());
  // The three status texts start as "before", so an expected "before" means that the call left the
  // string alone.
  struct Case {
    const char* name;
    std::function<ZxPack*()> content;
    int tag;
    const char* supervisor;  // zxping
    const char* worker;      // zxworkerping
    const char* hostping;    // zxhostping
    // The result follows the reply's tag and the text follows its content. Foreign content with
    // tag 1 still gives 1 without changing the text, while a proper intro with tag 2 gives 0.
    int result;
  } cases[] = {
      {"no content", nullptr, 1, "127.0.0.1 <3.0-8", "127.0.0.1 <3.0-22", "127.0.0.1 <3.0-22", 1},
      {"old error", [] { return new ZxOldError("supe 2.1"); }, 1, "127.0.0.1 supe 2.1",
       "127.0.0.1 supe 2.1", "127.0.0.1 supe 2.1", 1},
      // The reply's hardware address (the stand-in sends none), not this host's.
      {"intro", [] { return new ZxIntro("kiln 8.1-0"); }, 1,
       "127.0.0.1 00:00:00:00:00:00 kiln 8.1-0", "127.0.0.1 00:00:00:00:00:00 kiln 8.1-0",
       "127.0.0.1 kiln 8.1-0", 1},
      {"other content", [] { return new ZxConfig; }, 1, "before", "before", "before", 1},
      {"tag other than 1", [] { return new ZxIntro("x"); }, 2, "before", "before", "before", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    supe.on(400, Answer::reply(c.tag, c.content));
    worker.on(400, Answer::reply(c.tag, c.content));
    host.on(400, Answer::reply(c.tag, c.content));
    ZxString a("before"), b("before"), h("before");
    EXPECT_EQ(zxping(a), c.result);
    EXPECT_EQ(zxworkerping("127.0.0.1", b), c.result);
    EXPECT_EQ(zxhostping("127.0.0.1", host.port(), h), c.result);
    EXPECT_STREQ(a.value(), c.supervisor);
    EXPECT_STREQ(b.value(), c.worker);
    EXPECT_STREQ(h.value(), c.hostping);
  }
  // A ping request carries no content.
  EXPECT_EQ(supe.requests().back().contenttype, 0);
  // One zxhostping for each of the five cases, none of which was sent twice or to another daemon's
  // port.
  EXPECT_EQ(host.count(400, false), 5);
}

TEST_F(QueryTest, PingAGivenHostInPlaceOfTheSupervisor) {
  supe.on(400, Answer::reply(1));
  worker.on(400, Answer::reply(1));
  zxsetsupervisor("127.0.0.2");  // nothing there
  ZxString status("before");
  EXPECT_FALSE(zxping(status));
  EXPECT_STREQ(status.value(), "before");
  ZxString host("127.0.0.1");
  // The optional host is used for this call in place of the unreachable supervisor set above.
  EXPECT_TRUE(zxping(status, &host));
  EXPECT_STREQ(status.value(), "127.0.0.1 <3.0-8");
  workerDown();
  EXPECT_FALSE(zxworkerping("127.0.0.1", status));
  // A failed ping keeps the text of the last successful one, so callers must go by the result and
  // not by the string.
  EXPECT_STREQ(status.value(), "127.0.0.1 <3.0-8");
}

TEST_F(QueryTest, JobVariablesGoWhereTheirClassLives) {
  ZxAssignment a;
  a.job().id(77);
  // Makes this the current assignment, from which a variable without a job id takes its id, here
  // 77.
  _zx_set_assign(&a);
  // Job and global variables are kept by the supervisor, host and scoped ones by the worker.
  struct Case {
    int cls;
    bool toWorker;
  } cases[] = {{zxvariable::kJob, false},
               {zxvariable::kGlobal, false},
               {zxvariable::kHost, true},
               {zxvariable::kScoped, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    SupervisorStandIn& at = c.toWorker ? worker : supe;
    SupervisorStandIn& elsewhere = c.toWorker ? supe : worker;
    // Both logs are measured, so that a request sent to the wrong daemon, or to both, is noticed.
    size_t before = at.requests().size(), away = elsewhere.requests().size();
    // Only the get request, tag 900, needs a scripted answer because its content is read. The set
    // and the delete are expected to succeed without one from this test.
    at.on(900, Answer::reply(1, [] {
            auto* v = new ZxVariable(5);
            v->value("42");
            return v;
          }));
    ZxVariable v;
    v.cls(c.cls);
    EXPECT_TRUE(zxsetvariable(v));
    EXPECT_EQ(v.pid(), 77);  // defaulted in the caller's record
    ZxVariableId id;
    id.cls(c.cls);
    ZxVariable got;
    EXPECT_TRUE(zxgetvariable(id, got));
    EXPECT_STREQ(got.value().value(), "42");
    // An id that already names job 12 must keep it, and not be overwritten by the current
    // assignment's 77.
    ZxVariableId keep(12);
    keep.cls(c.cls);
    EXPECT_TRUE(zxdeletevariable(keep));
    EXPECT_EQ(keep.pid(), 12);
    auto got_requests = at.requests();
    // One request each for set, get and delete, in the order of the calls above: tags 901, 900 and
    // 902.
    ASSERT_EQ(got_requests.size(), before + 3);
    EXPECT_EQ(got_requests[before].tag, 901);
    EXPECT_EQ(got_requests[before].contenttype, zxtype::ZxVariable);
    EXPECT_EQ(got_requests[before + 1].tag, 900);
    EXPECT_EQ(got_requests[before + 1].contenttype, zxtype::ZxVariableId);
    EXPECT_EQ(got_requests[before + 2].tag, 902);
    EXPECT_EQ(elsewhere.requests().size(), away);
    at.on(900, Answer::reply(1, [] { return new ZxVariableId; }));  // not a variable
    EXPECT_FALSE(zxgetvariable(id, got));
  }
  // The current assignment refers to the local one above, so it is dropped before that goes out of
  // scope.
  _zx_reset_assign_state();
}

TEST_F(QueryTest, JobVariablesOfAnUnknownClassMakeNoConversation) {
  ZxVariable v;
  v.cls(3);
  Output o = captured([&] { return zxsetvariable(v); });
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.out, "unidentified type!!!\n");
  // Without an assignment the job id is asked for first, and stays 0 in the record.
  EXPECT_EQ(o.err, "ERROR: couldn't obtain assignment\n");
  EXPECT_EQ(v.pid(), 0);
  // With job id 5 given, no assignment is looked up, which is why these two calls print nothing
  // where the set above printed two lines.
  ZxVariableId id(5);
  id.cls(3);
  ZxVariable out;
  // Both results are added so that one check covers them: the sum is 0 when both calls fail.
  o = captured([&] { return zxgetvariable(id, out) + zxdeletevariable(id); });
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.out + o.err, "");
  EXPECT_EQ(supe.requests().size() + worker.requests().size(), 0u);
}

TEST_F(QueryTest, SupervisorTimeWithoutASupervisorIsTheLocalClock) {
  // The returned time counts seconds from 946702800, so a local clock 5000 seconds past that base
  // reads as 5000.
  clockAt(946702800 + 5000);
  supervisorDown();
  Output o = captured([] { return zxcurrenttime(); });
  EXPECT_EQ(o.result, 5000);
}
