// The shared request pattern against the stand-ins: peers, time-outs, the lent record, the
// no-conversation lines, the reply tags, the content check and the moves into the caller's out.

#include "ZxApiRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ZxApiTestEnv.h"
#include "ZxConfig.h"
#include "ZxJob.h"
#include "ZxJobId.h"
#include "ZxOldError.h"
#include "ZxRecordBytes.h"
#include "ZxResult.h"
#include "ZxStringList.h"
#include "ZxWorkId.h"

using namespace zxtest;

namespace {

// Makes a heap list of heap strings for use as reply content. Each call builds a new one, and the
// receiver takes it over.
ZxStringList* texts(std::vector<std::string> items) {
  auto* l = new ZxStringList;
  for (const std::string& s : items) l->append(new ZxString(s.c_str()));
  return l;
}

// Every item is dereferenced, so the list must not hold a null.
std::vector<std::string> items(const ZxStringList& l) {
  std::vector<std::string> v;
  for (int i = 0; i < l.length(); ++i) v.push_back(l.get(i)->value());
  return v;
}

// Content that is missing or of another type gives a marker text, so that it cannot be mistaken
// for a list that arrived empty.
std::vector<std::string> sentTexts(const Request& r) {
  auto* l = dynamic_cast<ZxStringList*>(r.content.get());
  return l ? items(*l) : std::vector<std::string>{"<no list>"};
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class ApiRequestTest : public ApiTest {};

}  // namespace

TEST_F(ApiRequestTest, SendsTagAndLentRecordToThePeerOfTheVariant) {
  SupervisorStandIn other;
  ASSERT_TRUE(other.ok());
  struct Case {
    ZxApiCall::Peer peer;
    SupervisorStandIn* expected;
    int port;
  } cases[] = {{ZxApiCall::kSupervisor, &supe, 0},
               {ZxApiCall::kSubSupervisor, &sub, 0},
               {ZxApiCall::kWorker, &worker, 0},
               {ZxApiCall::kHost, &other, other.port()}};
  // Raised before each request, so the cases use 7002 to 7005 and each count can match one case
  // only.
  int tag = 7001;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.peer);
    ZxStringList arg;
    arg.append(new ZxString("abc"));
    {
      // The inner block destroys the request before the record is looked at again, so the checks
      // after it also cover what the destructor does to a lent record.
      ZxApiRequest r({++tag, c.peer});
      r.lend(arg);
      ASSERT_TRUE(r.converse("127.0.0.1", c.port));
      EXPECT_EQ(r.request().content(), nullptr);  // detached before the message goes
      EXPECT_EQ(r.reply().tag(), tag);
    }
    ASSERT_EQ(arg.length(), 1);  // still the caller's, untouched
    EXPECT_STREQ(arg.get(0)->value(), "abc");
    ASSERT_EQ(c.expected->count(tag, false), 1);
    Request got = c.expected->requests().back();
    EXPECT_EQ(got.contenttype, zxtype::ZxStringList);
    EXPECT_EQ(sentTexts(got), std::vector<std::string>{"abc"});
  }
}

TEST_F(ApiRequestTest, LentRecordIsDetachedWhenNoConversationHappens) {
  supervisorDown();
  ZxStringList arg;
  arg.append(new ZxString("kept"));
  {
    ZxApiRequest r(zxcall::hostinfo);
    r.lend(arg);
    // Detaching has to happen on the failure path as well, or the request and the caller would
    // both hold the record.
    EXPECT_FALSE(r.converse());
    EXPECT_EQ(r.request().content(), nullptr);
  }
  {
    ZxApiRequest r(zxcall::hostinfo);
    r.lend(arg);  // never conversed: the destructor detaches
  }
  // Read after both requests are gone: the list must still hold its item, whichever way it was
  // detached.
  ASSERT_EQ(arg.length(), 1);
  EXPECT_STREQ(arg.get(0)->value(), "kept");
}

TEST_F(ApiRequestTest, ARepeatedConversationSendsTheLentRecordAgain) {
  ZxStringList arg;
  arg.append(new ZxString("again"));
  ZxApiRequest r({7100});
  r.lend(arg);
  ASSERT_TRUE(r.converse());
  // The first conversation detached the record from the message, so the second has to attach it
  // again from what lend remembered.
  ASSERT_TRUE(r.converse());
  auto got = supe.requests();
  ASSERT_EQ(got.size(), 2u);
  for (const Request& q : got) EXPECT_EQ(sentTexts(q), std::vector<std::string>{"again"});
}

TEST_F(ApiRequestTest, LendTextSendsAOneItemStringList) {
  ZxApiRequest r(zxcall::farminfo);
  r.lendText("render");
  ASSERT_TRUE(r.converse());
  // Stops the test here if nothing arrived, because the next lines index the first request.
  ASSERT_EQ(supe.requests().size(), 1u);
  EXPECT_EQ(supe.requests()[0].tag, 109);
  EXPECT_EQ(sentTexts(supe.requests()[0]), std::vector<std::string>{"render"});
}

TEST_F(ApiRequestTest, NoContentSendsNone) {
  ZxApiRequest r(zxcall::dutyinfo);
  ASSERT_TRUE(r.converse());
  EXPECT_EQ(supe.requests().at(0).contenttype, 0);
  EXPECT_EQ(supe.requests().at(0).content, nullptr);
}

// A stored value above zero is used as it is, while zero and negative values fall back to 600000.
// A call that does not take the API time-out gets 30000 whatever is stored.
TEST_F(ApiRequestTest, TimeOutIsTheApiTimeOutOrTheClientsOwn) {
  struct Case {
    int stored;
    bool api;
    int expected;
  } cases[] = {{1234, true, 1234},
               {1234, false, 30000},
               {0, true, 600000},
               {-5, true, 600000},
               {0, false, 30000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    zxsettimeout(c.stored);
    ZxApiCall call{100};
    call.apiTimeout = c.api;
    ZxApiRequest r(call);
    // Read with no conversation held, so the time-out must already be in place once the request is
    // built.
    EXPECT_EQ(r.client().conversetimeout(), c.expected);
  }
}

// Requests run from several threads at once each take their own time-out; the stored one stays.
TEST_F(ApiRequestTest, ThreadsRequestTimeOutTakesThePlaceOfTheStoredOneOnThatThreadOnly) {
  zxsettimeout(1234);
  const ZxApiCall api{100};
  // Builds a new request on each call, so every reading shows what a request started at that
  // moment would use.
  const auto timeout = [&api] {
    ZxApiRequest r(api);
    return r.client().conversetimeout();
  };
  {
    ZxRequestTimeout outer(2500);
    EXPECT_EQ(timeout(), 2500);
    {
      // Zero does not switch the override off. It hides the outer 2500 and then falls back like a
      // stored zero would.
      ZxRequestTimeout inner(0);
      EXPECT_EQ(timeout(), 600000);  // the configured client_timeout
    }
    // The end of the inner scope brings back the outer override, not the stored 1234.
    EXPECT_EQ(timeout(), 2500);
    ZxApiCall own{100};
    // A call with its own time-out ignores the thread's override just as it ignores the stored
    // value.
    own.apiTimeout = false;
    ZxApiRequest r(own);
    EXPECT_EQ(r.client().conversetimeout(), 30000);

    int other = 0;
    // The second thread has no override, so it sees 1234 although the outer one is still active
    // here. Joining before the check makes reading its result free of a race.
    std::thread([&] { other = timeout(); }).join();
    EXPECT_EQ(other, 1234);
    EXPECT_EQ(zxgettimeout(), 1234);
  }
  // With the outer override gone this thread is back at the stored value.
  EXPECT_EQ(timeout(), 1234);
  EXPECT_EQ(_zx_timeout(), 1234);
}

TEST_F(ApiRequestTest, NoConversationWritesTheVariantsLineAndKeepsTheLastError) {
  struct Case {
    ZxApiCall::Line line;
    ZxApiCall::Peer peer;
    const char* err;
    const char* out;
  } cases[] = {
      {ZxApiCall::kNoLine, ZxApiCall::kSupervisor, "", ""},
      {ZxApiCall::kSupervisorLine, ZxApiCall::kSupervisor, "ERROR: unable to contact supervisor.\n",
       ""},
      {ZxApiCall::kWorkerLine, ZxApiCall::kWorker, "ERROR: unable to contact worker.\n", ""},
      {ZxApiCall::kTalkLine, ZxApiCall::kWorker, "", "Could not talk to worker\n"},
  };
  // Put in place first so that the loop can show that a failed conversation leaves the last error
  // alone.
  _zx_api_error(2054);
  // The supervisor and worker ports are closed ones, so each connection in the table is refused.
  // Only the sub-supervisor keeps its working port.
  zxseam::setPorts(closedPort(), sub.port(), closedPort());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Output o = captured([&] {
      // The fields go by position: tag, peer, API time-out, line to write, reply tags to test.
      ZxApiRequest r({100, c.peer, true, c.line, ZxApiCall::kErrorTag});
      return r.converse("127.0.0.1");
    });
    // The lambda's false comes back as 0.
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(errorCode(), 2054);
  }
}

// A reply tag of 4 is an error and 3 is a refusal, but each matters only when the call's mask asks
// for it. An error reply to a call that tests only refusals therefore counts as success and leaves
// the last error at -1. The variant that wants tag 1 fails on 2 and on 4, yet records no error,
// even when the reply carries an error record.
TEST_F(ApiRequestTest, ReplyTagsTestedByTheVariant) {
  using C = ZxApiCall;
  struct Case {
    const char* name;
    unsigned tests;
    int replyTag;
    std::function<ZxPack*()> content;
    bool ok;
    int code;
    const char* text;
  } cases[] = {
      {"old error", C::kErrorTag, 4, [] { return new ZxOldError("disk full"); }, false, 100000,
       "disk full"},
      {"error record", C::kErrorTag, 4, [] { return new ZxError(2052); }, false, 2052,
       "ERROR: data returned blank"},
      {"error without content", C::kErrorTag, 4, nullptr, false, 2051, "unspecifed error"},
      {"error with other content", C::kErrorTag, 4, [] { return texts({"x"}); }, false, 2051,
       "unspecifed error"},
      {"refused", C::kRefusedTag, 3, nullptr, false, 2054, "access denied"},
      {"refused, both tested", C::kErrorTag | C::kRefusedTag, 3, nullptr, false, 2054,
       "access denied"},
      {"error, only refusal tested", C::kRefusedTag, 4, [] { return new ZxError(2052); }, true, -1,
       "none"},
      {"error, nothing tested", C::kNoTest, 4, [] { return new ZxError(2052); }, true, -1, "none"},
      {"ok required, got 1", C::kOkOnly, 1, nullptr, true, -1, "none"},
      {"ok required, got 2", C::kOkOnly, 2, nullptr, false, -1, "none"},
      {"ok required, got 4", C::kOkOnly, 4, [] { return new ZxError(2052); }, false, -1, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for every row, otherwise the error of the row before would hide that a reply recorded
    // nothing.
    _zx_api_error(ZxError());
    // A null function stands for a reply without content; an error that comes that way, or with
    // content of another type, is recorded as 2051.
    supe.on(7200, Answer::reply(c.replyTag, c.content));
    ZxApiRequest r({7200, C::kSupervisor, true, C::kNoLine, c.tests});
    EXPECT_EQ(r.converse(), c.ok);
    EXPECT_EQ(errorCode(), c.code);
    EXPECT_EQ(errorText(), c.text);
  }
}

TEST_F(ApiRequestTest, OldErrorTextKeepsTheOtherNamedValues) {
  ZxError before(2051);
  before.set("SIZE", "12");
  _zx_api_error(before);
  supe.on(7201, Answer::reply(4, [] { return new ZxOldError("gone"); }));
  ZxApiRequest r({7201, ZxApiCall::kSupervisor, true, ZxApiCall::kNoLine, ZxApiCall::kErrorTag});
  EXPECT_FALSE(r.converse());
  ZxError e = zxerror();
  // An error of the old kind carries text only, so it is recorded under 100000 in place of the
  // 2051 set before.
  EXPECT_EQ(e.integervalue(), 100000);
  EXPECT_STREQ(e.value().value(), "gone");
}

// This call does not test for the error tag, so the conversation succeeds and the failure shows up
// only when the list is taken. The code 2054 inside the reply is not picked up: the last error
// stays at -1.
TEST_F(ApiRequestTest, AnUntestedErrorReplyFailsTheContentCheck) {
  supe.on(101, Answer::reply(4, [] { return new ZxError(2054); }));
  ZxApiRequest r(zxcall::hostinfo);
  ZxStringList out;
  // The list is moved only if the conversation succeeded, so the line written to the error output
  // also shows that it did.
  Output o = captured([&] { return r.converse() && r.moveList(out); });
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.err, "ERROR: list object returned invalid. - 175\n");
  EXPECT_EQ(errorCode(), -1);
}

// The kind only chooses the noun in the message. The number at its end is the type code of what
// arrived: 175 for an error record, 55 for a string list, 50 for a config. Missing content gives
// one message for both kinds tried.
TEST_F(ApiRequestTest, ContentCheckLines) {
  struct Case {
    ZxApiRequest::Kind kind;
    std::function<ZxPack*()> content;
    const char* err;
  } cases[] = {
      {ZxApiRequest::kList, nullptr, "ERROR: data returned blank\n"},
      {ZxApiRequest::kConfig, nullptr, "ERROR: data returned blank\n"},
      {ZxApiRequest::kList, [] { return new ZxError(1); },
       "ERROR: list object returned invalid. - 175\n"},
      {ZxApiRequest::kConfig, [] { return texts({}); },
       "ERROR: config object returned invalid. - 55\n"},
      {ZxApiRequest::kResult, [] { return new ZxConfig; },
       "ERROR: result object returned invalid. - 50\n"},
      {ZxApiRequest::kReport, [] { return new ZxConfig; },
       "ERROR: report object returned invalid. - 50\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    supe.on(7300, Answer::reply(1, c.content));
    ZxApiRequest r({7300});
    ASSERT_TRUE(r.converse());
    // Every row asks for a job list and none supplies one, so the check must write its line and
    // return null.
    Output o = captured([&] { return r.content(zxtype::ZxJobList, c.kind) != nullptr; });
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.err, c.err);
  }
}

TEST_F(ApiRequestTest, ListItemsAreAppendedAfterWhatTheOutListHolds) {
  // The two answers are given in turn: the first call gets two items, the second an empty list.
  supe.sequence(7400, {Answer::reply(1,
                                     [] {
                                       return texts({"a", "b"});
                                     }),
                       Answer::reply(1, [] { return texts({}); })});
  ZxStringList out;
  out.append(new ZxString("old"));
  // The null is the request's content: this call sends none.
  EXPECT_TRUE(zxapi_list(ZxApiCall{7400}, nullptr, out));
  EXPECT_EQ(items(out), (std::vector<std::string>{"old", "a", "b"}));
  EXPECT_TRUE(zxapi_list(ZxApiCall{7400}, nullptr, out));  // empty reply: nothing changes
  EXPECT_EQ(items(out), (std::vector<std::string>{"old", "a", "b"}));
}

TEST_F(ApiRequestTest, MovedItemsLeaveTheReplyAndStopAtANullItem) {
  ZxStringList from, to;
  // Kept as a raw pointer so that the test can compare identity afterwards, not just the text.
  ZxString* a = new ZxString("a");
  from.append(a);
  from.append(new ZxString("b"));
  from.append(nullptr);
  from.append(new ZxString("after null"));
  // Items leave from the front until a null is met. Of the four, a and b move, and the null
  // becomes the first of the two that remain.
  ZxApiRequest::moveItems(from, to);
  EXPECT_EQ(items(to), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(to.get(0), a);      // moved, not copied
  ASSERT_EQ(from.length(), 2);  // the null and what follows stay with the reply, freed with it
  EXPECT_EQ(from.get(0), nullptr);
}

TEST_F(ApiRequestTest, ARecordReplyReplacesTheCallersRecord) {
  supe.on(111, Answer::reply(1, [] {
            auto* c = new ZxConfig;
            c->option("worker_port", "50011");
            return c;
          }));
  ZxConfig out;
  // An option the reply does not have. It must be gone afterwards, since a record is replaced as a
  // whole while a list is added to. An option that is not there reads as empty text.
  out.option("stale", "1");
  EXPECT_TRUE(zxapi_record(zxcall::supervisorconfig, nullptr, out, ZxApiRequest::kConfig));
  EXPECT_STREQ(out.option("worker_port").value(), "50011");
  EXPECT_STREQ(out.option("stale").value(), "");
}

TEST_F(ApiRequestTest, CommandRepliesByEnvelopeVersion) {
  // These are functions rather than objects, so each reply can have new heap content of its own.
  auto result = [] {
    auto* r = new ZxResult;
    r->jobids().append(new ZxJobId(42));
    return r;
  };
  auto jobs = [] {
    auto* l = new ZxJobIdList;
    l->append(new ZxJobId(7));
    l->append(new ZxJobId(8));
    return l;
  };
  auto works = [] {
    auto* l = new ZxWorkIdList;
    l->append(new ZxWorkId(7, "f1"));
    return l;
  };
  // A current reply must carry a result record, which replaces what the caller had, so 99 gives
  // way to 42. A reply of version 529 or 500 may carry a bare id list, which is added after the
  // 99, or something else, which is accepted and changes nothing. The same job id list is thus an
  // error in a current reply and fine in an old one.
  struct Case {
    const char* name;
    Answer answer;
    bool ok;
    std::vector<int> jobids;
    int workids;
    const char* err;
  } cases[] = {
      {"current result", Answer::reply(1, result), true, {42}, 0, ""},
      {"current, job id list",
       Answer::reply(1, jobs),
       false,
       {99},
       0,
       "ERROR: report object returned invalid. - 18\n"},
      {"current, no content", Answer::reply(1), false, {99}, 0, "ERROR: data returned blank\n"},
      {"legacy job ids", Answer::reply(1, jobs).withVersion(529), true, {99, 7, 8}, 0, ""},
      {"legacy work ids", Answer::reply(1, works).withVersion(529), true, {99}, 1, ""},
      {"legacy other content",
       Answer::reply(1, [] { return texts({"x"}); }).withVersion(500),
       true,
       {99},
       0,
       ""},
      {"legacy no content", Answer::reply(1).withVersion(529), true, {99}, 0, ""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    supe.on(209, c.answer);
    ZxResult out;
    // An id held beforehand tells the outcomes apart: replaced, added to or left alone.
    out.jobids().append(new ZxJobId(99));
    // A copy, so that changing the tag does not touch the shared table entry.
    ZxApiCall call = zxcall::command;
    call.tag = 209;
    ZxApiRequest r(call);
    ASSERT_TRUE(r.converse());
    Output o = captured([&] { return r.takeResult(out); });
    EXPECT_EQ(o.result, c.ok);
    EXPECT_EQ(o.err, c.err);
    std::vector<int> ids;
    for (int i = 0; i < out.jobids().length(); ++i) ids.push_back(out.jobids().get(i)->id());
    EXPECT_EQ(ids, c.jobids);
    EXPECT_EQ(out.workids().length(), c.workids);
  }
}

namespace {

// A reply of envelope version 529 written from the message layout: the pack version word, the
// tag (field 1), the content type (field 4), the content (field 3) when given, the version
// (field 7).
std::string legacyReply(int contentType, const std::string& content = "") {
  // The named type and the content are separate arguments, so a message can name a list that it
  // lacks or carries as another type.
  return kVersion + i32(1, 1) + i32(4, contentType) + content + i32(7, 529);
}

// A list record as the content field: its count (field 1), then one field 10 per item.
std::string listField(int listType, int itemType, const std::vector<std::string>& items) {
  // The count is taken from the items given, so the list always agrees with what follows it.
  std::string body = i32(1, static_cast<long long>(items.size()));
  for (const std::string& item : items) body += rec(10, itemType, item);
  return rec(3, listType, body);
}

// The second field is written as -1, and the tests look only at the id.
std::string jobIdFields(int id) {
  return i32(1, id) + i32(2, -1);
}
std::string workIdFields(int id, const std::string& name) {
  return i32(1, id) + str(2, name);
}

// The text of a work id is its number and name joined by a colon, so id 5 with name b reads 5:b.
std::vector<std::string> workTexts(const ZxWorkIdList& l) {
  std::vector<std::string> v;
  for (int i = 0; i < l.length(); ++i) v.push_back(l.get(i)->value().value());
  return v;
}

}  // namespace

// An older supervisor answers a command with a bare id list: its ids go after those the
// caller's result holds, which keeps its faults, host names and error; a reply that names a
// list it does not carry is a failure.
TEST_F(ApiRequestTest, LegacyCommandRepliesAddTheirIdsToTheCallersResult) {
  // Each list has its own type code and another for its items: 18 holds 19, and 60 holds 59.
  const std::string jobs = listField(18, 19, {jobIdFields(7), jobIdFields(8)});
  const std::string works = listField(60, 59, {workIdFields(5, "b")});
  // The named type decides the outcome. Naming 18 or 60 without carrying that list fails, and
  // naming 18 while carrying work ids adds neither kind. A reply that names nothing, or a type
  // that is no id list, is accepted and leaves the ids as they were.
  struct Case {
    const char* name;
    std::string message;
    bool ok;
    const char* err;
    std::vector<int> jobids;
    std::vector<std::string> workids;
  } cases[] = {
      {"job ids named, none carried",
       legacyReply(18),
       false,
       "ERROR: data returned blank\n",
       {99},
       {"99:a"}},
      {"work ids named, none carried",
       legacyReply(60),
       false,
       "ERROR: data returned blank\n",
       {99},
       {"99:a"}},
      {"job ids named, work ids carried",
       legacyReply(18, works),
       false,
       "ERROR: data returned blank\n",
       {99},
       {"99:a"}},
      {"job ids", legacyReply(18, jobs), true, "", {99, 7, 8}, {"99:a"}},
      {"work ids", legacyReply(60, works), true, "", {99}, {"99:a", "5:b"}},
      {"no content", legacyReply(0), true, "", {99}, {"99:a"}},
      {"another content", legacyReply(55, listField(55, 3, {})), true, "", {99}, {"99:a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sends the prepared message as it is, because the mismatched rows could not be made from a
    // real content object.
    supe.on(209, Answer::bytes(c.message));
    ZxResult out;
    out.jobids().append(new ZxJobId(99));
    out.workids().append(new ZxWorkId("99:a"));
    // Faults, host names and the error are filled too, so that a reply which rebuilt the whole
    // result would be noticed.
    out.faults().append(new ZxFault);
    out.hostnames().append(new ZxHostname("render1", 50011));
    out.error().value(2051);
    ZxApiCall call = zxcall::command;
    call.tag = 209;
    ZxApiRequest r(call);
    ASSERT_TRUE(r.converse());
    // Makes sure the hand-written version field was read; otherwise the reply would be judged by
    // the rules for current ones.
    ASSERT_EQ(r.reply().version(), 529);
    Output o = captured([&] { return r.takeResult(out); });
    EXPECT_EQ(o.result, c.ok);
    EXPECT_EQ(o.err, c.err);
    // The code for blank data goes to the request's last failure, not into the caller's result,
    // whose error is checked below to be still 2051.
    if (!c.ok) EXPECT_EQ(ZxApiRequest::lastFailure().integervalue(), 2052);
    std::vector<int> ids;
    for (int i = 0; i < out.jobids().length(); ++i) ids.push_back(out.jobids().get(i)->id());
    // On failure this must be the single 99: no ids may be added before the reply is known to be
    // good.
    EXPECT_EQ(ids, c.jobids);
    EXPECT_EQ(workTexts(out.workids()), c.workids);
    EXPECT_EQ(out.faults().length(), 1);
    ASSERT_EQ(out.hostnames().length(), 1);
    EXPECT_STREQ(out.hostnames().get(0)->host().value(), "render1");
    EXPECT_EQ(out.error().integervalue(), 2051);
  }
}

TEST_F(ApiRequestTest, RequestsGoToTheProcessWideSupervisor) {
  // Another loopback address, so the connection fails at once and without leaving the machine.
  zxsetsupervisor("127.0.0.2");  // nothing there
  {
    ZxApiRequest r(zxcall::hostinfo);
    EXPECT_FALSE(r.converse());
  }
  EXPECT_EQ(supe.requests().size(), 0u);
  zxsetsupervisor("127.0.0.1");
  // A new request made after the change, so the address is not one fixed at the start of the
  // process.
  ZxApiRequest r(zxcall::hostinfo);
  EXPECT_TRUE(r.converse());
  EXPECT_EQ(supe.count(101, false), 1);
}

TEST_F(ApiRequestTest, LocalWorkerIsTheConfiguredAddressOrLoopback) {
  // Made while the test folder has no configuration file yet, which gives the loopback default.
  ZxApiRequest r(zxcall::reportjob);
  EXPECT_STREQ(r.localWorker().value(), "127.0.0.1");
  mkdir((dir / "etc").c_str(), 0755);
  FILE* f = fopen((dir / "etc/zx.conf").c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("worker_address = 10.1.2.3\n", f);
  // Closing flushes the line to disk, and it has to come before the next request reads the
  // configuration.
  fclose(f);
  // A fresh request, built once the file exists, so the test does not depend on an earlier one
  // noticing the change.
  ZxApiRequest configured(zxcall::reportjob);
  EXPECT_STREQ(configured.localWorker().value(), "10.1.2.3");
}

// Pins a sample of the call table, so an entry changed there has to be changed here too. A tag
// does not identify a call by itself: workerinfo shares 101 with hostinfo, and workerconfig shares
// 111 with supervisorconfig, so the peer has to be right as well.
TEST_F(ApiRequestTest, RequestTableRows) {
  struct Row {
    // Refers to the real table entry, so the checks read that entry and not a copy made for the
    // test.
    const ZxApiCall& call;
    int tag;
    ZxApiCall::Peer peer;
    bool api;
    ZxApiCall::Line line;
    // A bit mask, so submit can ask for both the error and the refusal test.
    unsigned tests;
  };
  using C = ZxApiCall;
  const Row rows[] = {
      {zxcall::jobinfo, 100, C::kSupervisor, true, C::kSupervisorLine, C::kErrorTag},
      {zxcall::workerinfo, 101, C::kWorker, false, C::kNoLine, C::kNoTest},
      {zxcall::assignmentinfo, 108, C::kWorker, true, C::kTalkLine, C::kNoTest},
      {zxcall::workerconfig, 111, C::kWorker, true, C::kWorkerLine, C::kErrorTag},
      {zxcall::bannedworkers, 118, C::kSupervisor, true, C::kSupervisorLine, C::kRefusedTag},
      {zxcall::hostping, 400, C::kHost, true, C::kNoLine, C::kOkOnly},
      {zxcall::trigger, 803, C::kSupervisor, false, C::kNoLine, C::kOkOnly},
      {zxcall::submit, 200, C::kSupervisor, true, C::kNoLine, C::kErrorTag | C::kRefusedTag},
      {zxcall::workerlock, 1026, C::kSupervisor, false, C::kNoLine, C::kErrorTag},
      {zxcall::requestwork, 600, C::kSubSupervisor, false, C::kNoLine, C::kNoTest},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tag);
    EXPECT_EQ(r.call.tag, r.tag);
    EXPECT_EQ(r.call.peer, r.peer);
    EXPECT_EQ(r.call.apiTimeout, r.api);
    EXPECT_EQ(r.call.line, r.line);
    EXPECT_EQ(r.call.tests, r.tests);
  }
  // Checked on its own, as the rows have no column for retries.
  EXPECT_EQ(zxcall::requestwork.retries, 1440);
}
