// Job, work and callback commands against the supervisor stand-in: the request each one sends,
// the reply read by its envelope version, and what reaches the caller's out-lists.

#include "zxcommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZxApiTestEnv.h"
#include "ZxBumpCommand.h"
#include "ZxError.h"

using namespace zxtest;

namespace {

// Passed to withVersion to mark a reply as coming from a legacy supervisor, whose content is a
// bare id list. Replies without it are read as a ZxResult.
constexpr int kLegacy = 529;

ZxJobIdList* jobIdList(std::vector<int> ids) {
  auto* l = new ZxJobIdList;
  for (int id : ids) l->append(new ZxJobId(id));
  return l;
}

std::vector<int> ids(const ZxJobIdList& l) {
  std::vector<int> v;
  for (int i = 0; i < l.length(); ++i) v.push_back(l.get(i)->id());
  return v;
}

// Builds the content of a newer reply. Works are given as text such as "12:f1", which ZxWorkId
// parses itself, and the callback ids all share the first number 7 because the tests look only at
// callid.
ZxResult* resultWith(std::vector<int> jobs, std::vector<std::string> works = {},
                     std::vector<int> callbacks = {}) {
  auto* r = new ZxResult;
  for (int id : jobs) r->jobids().append(new ZxJobId(id));
  for (const std::string& w : works) r->workids().append(new ZxWorkId(w.c_str()));
  for (int c : callbacks) r->callbackids().append(new ZxCallbackId(7, c));
  return r;
}

class CommandTest : public ApiTest {
 protected:
  // The job id 12 and the limit 3 are what later checks look for in the sent request. The action
  // stays unset, so a code found there afterwards was put there by the wrapper or the test.
  ZxCommand command() {
    ZxCommand c;
    c.jobids().append(new ZxJobId(12));
    c.limit(3);
    return c;
  }
};

}  // namespace

// The loops send one request per wrapper, and the recorded requests are checked together at the
// end, in call order. The order of the two tables therefore matters to the index arithmetic below.
TEST_F(CommandTest, WrappersSendTheirActionCodeAndLeaveItInTheCommand) {
  using JobFn = bool (*)(ZxCommand&, ZxJobIdList&);
  using WorkFn = bool (*)(ZxCommand&, ZxWorkIdList&);
  const struct {
    JobFn fn;
    int code;
  } jobs[] = {{zxremove, 201},  {zxkill, 207},    {zxinterrupt, 208}, {zxpreempt, 209},
              {zxblock, 210},   {zxunblock, 215}, {zxsuspend, 216},   {zxresume, 217},
              {zxrequeue, 219}, {zxretry, 220},   {zxmigrate, 224},   {zxshove, 225},
              {zxretire, 227},  {zxreset, 231}};
  const struct {
    WorkFn fn;
    int code;
  } works[] = {{zxretrywork, 604},   {zxkillwork, 605},    {zxblockwork, 608},
               {zxunblockwork, 610}, {zxrequeuework, 613}, {zxcompletework, 614},
               {zxretirework, 615}};
  for (const auto& c : jobs) {
    supe.on(c.code, Answer::reply(1, [] { return resultWith({12}); }));
    // A fresh command for each wrapper, since the call leaves its code behind in the command.
    ZxCommand cmd = command();
    ZxJobIdList out;
    EXPECT_TRUE(c.fn(cmd, out)) << c.code;
    EXPECT_EQ(cmd.action(), c.code);
    EXPECT_EQ(ids(out), std::vector<int>{12});
  }
  for (const auto& c : works) {
    supe.on(c.code, Answer::reply(1, [] { return resultWith({}, {"12:f1"}); }));
    ZxCommand cmd = command();
    ZxWorkIdList out;
    EXPECT_TRUE(c.fn(cmd, out)) << c.code;
    EXPECT_EQ(cmd.action(), c.code);
    ASSERT_EQ(out.length(), 1);
    EXPECT_STREQ(out.get(0)->name().value(), "f1");
  }
  ZxCommand cmd = command();
  ZxCallbackIdList callbacks;
  supe.on(802, Answer::reply(1, [] { return resultWith({}, {}, {4, 5}); }));
  EXPECT_TRUE(zxremovecallback(cmd, callbacks));
  ASSERT_EQ(callbacks.length(), 2);
  EXPECT_EQ(callbacks.get(1)->callid(), 5);

  std::vector<Request> got = supe.requests();
  // Stops the test before a wrong count could index past the tables. With 14 job and 7 work
  // wrappers plus the callback removal, 22 requests are expected.
  ASSERT_EQ(got.size(), std::size(jobs) + std::size(works) + 1);
  // Maps a request back to its wrapper: indexes 0 to 13 are jobs, 14 to 20 are works (14 is
  // works[0], code 604) and 21 is the callback removal, 802.
  for (size_t i = 0; i < got.size(); ++i) {
    const int code = i < std::size(jobs)                      ? jobs[i].code
                     : i < std::size(jobs) + std::size(works) ? works[i - std::size(jobs)].code
                                                              : 802;
    EXPECT_EQ(got[i].tag, code);
    EXPECT_EQ(got[i].contenttype, zxtype::ZxCommand);
    // The cast checks the type of the object that arrived, apart from the type code in the
    // envelope.
    auto* sent = dynamic_cast<ZxCommand*>(got[i].content.get());
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->action(), code);
    EXPECT_EQ(sent->limit(), 3);
    ASSERT_EQ(sent->jobids().length(), 1);
    EXPECT_EQ(sent->jobids().get(0)->id(), 12);
  }
}

TEST_F(CommandTest, TopAndBottomCodesGoOutAsBumpRequests) {
  const struct {
    int code;
    int direction;
  } cases[] = {{290, 1}, {291, 2}};
  // One answer serves all four bump requests of this test, because both directions travel under
  // tag 223.
  supe.on(223, Answer::reply(1, [] { return resultWith({12, 13}); }));
  for (const auto& c : cases) {
    ZxCommand cmd = command();
    cmd.action(c.code);
    ZxResult result;
    EXPECT_TRUE(_zx_api_command(cmd, result)) << c.code;
    // back() is the request just sent; earlier ones stay in the record.
    Request r = supe.requests().back();
    EXPECT_EQ(r.tag, 223);
    EXPECT_EQ(r.contenttype, zxtype::ZxBumpCommand);
    auto* sent = dynamic_cast<ZxBumpCommand*>(r.content.get());
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->direction(), c.direction);
    EXPECT_EQ(sent->action(), c.code);  // the whole command is copied, code included
    EXPECT_EQ(sent->limit(), 3);
    // The caller's command keeps 290 or 291; the tag 223 appears on the request only.
    EXPECT_EQ(cmd.action(), c.code);
  }
  // zxtop differs only by the action code that the copy carries.
  ZxCommand cmd = command();
  ZxJobIdList out;
  EXPECT_TRUE(zxtop(cmd, out));
  EXPECT_EQ(ids(out), (std::vector<int>{12, 13}));
  Request top = supe.requests().back();
  auto* sentTop = dynamic_cast<ZxBumpCommand*>(top.content.get());
  ASSERT_NE(sentTop, nullptr);
  EXPECT_EQ(top.tag, 223);
  EXPECT_EQ(sentTop->direction(), 1);
  // zxtop does not set an action, unlike the wrappers above, so the copy carries the command's
  // initial 0. The direction alone tells the supervisor which way to move the jobs.
  EXPECT_EQ(sentTop->action(), 0);
  EXPECT_TRUE(zxbottom(cmd, out));
  auto* sentBottom = dynamic_cast<ZxBumpCommand*>(supe.requests().back().content.get());
  ASSERT_NE(sentBottom, nullptr);
  EXPECT_EQ(sentBottom->direction(), 2);
  // Both calls append to the same list and duplicates are kept, so 12 and 13 appear twice.
  EXPECT_EQ(ids(out), (std::vector<int>{12, 13, 12, 13}));
}

TEST_F(CommandTest, UnknownCodeIsLoggedAndNothingIsSent) {
  // Falling in a range is not enough: 200 passes _zx_is_job_command but is refused here. So is
  // 801, which zxsubmitcallback sends by its own path.
  for (int code : {0, 200, 212, 300, 603, 616, 801}) {
    ZxCommand cmd = command();
    cmd.action(code);
    ZxResult result;
    // Put in beforehand to show that a refused command leaves the caller's result untouched.
    result.jobids().append(new ZxJobId(99));
    Output o = captured([&] { return _zx_api_command(cmd, result); });
    EXPECT_EQ(o.result, 0) << code;
    // The message goes to the log and not to stderr, where bad replies are reported.
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(logHas("ERROR: unknown command: " + std::to_string(code) + "\n")) << code;
    EXPECT_EQ(ids(result.jobids()), std::vector<int>{99});
  }
  EXPECT_TRUE(supe.requests().empty());
}

TEST_F(CommandTest, ReplyIsReadByItsEnvelopeVersion) {
  // Legacy supervisors answer with bare id lists; newer ones with a result.
  supe.sequence(207, {Answer::reply(1,
                                    [] {
                                      return jobIdList({4, 5});
                                    })
                          .withVersion(kLegacy),
                      Answer::reply(1, [] { return resultWith({6}); })});
  ZxCommand cmd = command();
  ZxJobIdList out;
  // Traces the appending: 1 is there at the start, the legacy list adds 4 and 5, and the result
  // adds 6.
  out.append(new ZxJobId(1));
  EXPECT_TRUE(zxkill(cmd, out));
  EXPECT_EQ(ids(out), (std::vector<int>{1, 4, 5}));
  EXPECT_TRUE(zxkill(cmd, out));
  EXPECT_EQ(ids(out), (std::vector<int>{1, 4, 5, 6}));

  // Legacy work ids fill the work ids; any other legacy content is an empty success.
  supe.on(605, Answer::reply(1, [] {
                 auto* l = new ZxWorkIdList;
                 l->append(new ZxWorkId("8:a"));
                 return l;
               }).withVersion(kLegacy));
  ZxWorkIdList works;
  EXPECT_TRUE(zxkillwork(cmd, works));
  ASSERT_EQ(works.length(), 1);
  EXPECT_EQ(works.get(0)->id(), 8);
  // A legacy reply with other content still counts as success but adds no ids, so the list stays
  // at the four entries gathered above.
  supe.on(216, Answer::reply(1, [] { return new ZxError; }).withVersion(kLegacy));
  EXPECT_TRUE(zxsuspend(cmd, out));
  EXPECT_EQ(out.length(), 4);
}

// Works on the whole ZxResult, where the wrappers only append ids to a list. Job 77 must be gone
// afterwards, leaving only what the reply held.
TEST_F(CommandTest, ResultReplyReplacesTheCallersResultWhole) {
  supe.on(220, Answer::reply(1, [] {
            ZxResult* r = resultWith({3}, {"3:x"});
            r->error().value(2051);
            return r;
          }));
  ZxCommand cmd = command();
  cmd.action(220);
  ZxResult result;
  result.jobids().append(new ZxJobId(77));
  EXPECT_TRUE(zxcommand(cmd, result));
  EXPECT_EQ(ids(result.jobids()), std::vector<int>{3});
  EXPECT_EQ(result.workids().length(), 1);
  EXPECT_EQ(result.error().integervalue(), 2051);
  // The per-job outcome is the result's, not the last error's.
  EXPECT_EQ(errorCode(), -1);
}

TEST_F(CommandTest, BadRepliesFailWithTheirLineAndLeaveOutAlone) {
  const struct {
    Answer answer;
    std::string line;
  } cases[] = {
      {Answer::reply(1, [] { return jobIdList({4}); }),
       "ERROR: report object returned invalid. - 18\n"},
      {Answer::reply(1), "ERROR: data returned blank\n"},
      // An error reply is not tested for: its content is simply not a result.
      {Answer::reply(4, [] { return new ZxError; }),
       "ERROR: report object returned invalid. - 175\n"},
  };
  // Each case replaces the answer for 207 and starts a new list holding job 1, so a failing call
  // that touched the list would show. The first answer is a bare list without the legacy version,
  // which makes it the wrong content for its envelope.
  for (const auto& c : cases) {
    supe.on(207, c.answer);
    ZxCommand cmd = command();
    ZxJobIdList out;
    out.append(new ZxJobId(1));
    Output o = captured([&] { return zxkill(cmd, out); });
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.err, c.line);
    EXPECT_EQ(ids(out), std::vector<int>{1});
  }
  // Still -1 although the last answer carried a ZxError: this path does not record errors, while
  // zxsubmitcallback does.
  EXPECT_EQ(errorCode(), -1);
}

TEST_F(CommandTest, NoConversationFailsSilently) {
  supervisorDown();
  ZxCommand cmd = command();
  ZxJobIdList out;
  ZxModifyCommand modify;
  // Since || goes on only after a false, all four calls run, and a result of 0 means that each of
  // them failed.
  Output o = captured([&] {
    return zxkill(cmd, out) || zxtop(cmd, out) || zxmodify(modify, out) || zxtrigger("e");
  });
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.err + o.out, "");
  EXPECT_EQ(out.length(), 0);
}

TEST_F(CommandTest, ModifySendsTheModifyCommandAndTakesTheJobIds) {
  // The first answer is a newer result and the second a legacy list. Sending the same command
  // twice covers both forms and shows that the ids add up in one list.
  supe.sequence(211, {Answer::reply(1,
                                    [] {
                                      return resultWith({21, 22});
                                    }),
                      Answer::reply(1, [] { return jobIdList({23}); }).withVersion(kLegacy)});
  ZxModifyCommand m;
  m.jobids().append(new ZxJobId(21));
  ZxJob job;
  // The job holds the new value and the field list names what to change, so both must reach the
  // supervisor. The checks below look at the first of the two requests.
  job.priority(80);
  m.job(job);
  m.fields().append(new ZxField("priority"));
  ZxJobIdList out;
  EXPECT_TRUE(zxmodify(m, out));
  EXPECT_TRUE(zxmodify(m, out));
  EXPECT_EQ(ids(out), (std::vector<int>{21, 22, 23}));
  Request r = supe.requests().front();
  EXPECT_EQ(r.tag, 211);
  auto* sent = dynamic_cast<ZxModifyCommand*>(r.content.get());
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->job().priority(), 80);
  ASSERT_EQ(sent->fields().length(), 1);
  EXPECT_STREQ(sent->fields().get(0)->value().value(), "priority");
}

TEST_F(CommandTest, SubmitCallbackMovesTheRepliesCallbacksAndRecordsErrors) {
  ZxCallbackList in;
  auto* cb = new ZxCallback;
  cb->triggers("done-job12");
  in.append(cb);
  // The first answer has tag 1 and a callback list, the second tag 4 and an error. One test thus
  // covers success and then failure against the same out list.
  supe.sequence(801, {Answer::reply(1,
                                    [] {
                                      auto* l = new ZxCallbackList;
                                      auto* c = new ZxCallback;
                                      c->id(9);
                                      l->append(c);
                                      return l;
                                    }),
                      Answer::reply(4, [] {
                        auto* e = new ZxError;
                        e->value(2054);
                        return e;
                      })});
  ZxCallbackList out;
  EXPECT_TRUE(zxsubmitcallback(in, out));
  ASSERT_EQ(out.length(), 1);
  EXPECT_EQ(out.get(0)->id(), 9);
  // The input list is sent but not emptied, so it can be submitted again, as the second call does.
  EXPECT_EQ(in.length(), 1);  // still the caller's
  Request r = supe.requests().front();
  EXPECT_EQ(r.tag, 801);
  EXPECT_EQ(r.contenttype, zxtype::ZxCallbackList);

  // The error's value 2054 becomes the last error code, and the callback already in the out list
  // stays.
  EXPECT_FALSE(zxsubmitcallback(in, out));
  EXPECT_EQ(errorCode(), 2054);
  EXPECT_EQ(out.length(), 1);
}

TEST_F(CommandTest, TriggerSendsTheWholeTextAndNeedsTagOne) {
  // Neither answer has content, so the tag alone decides: 1 is success and 3 is refusal.
  supe.sequence(803, {Answer::reply(1), Answer::reply(3)});
  Output ok = captured([] { return zxtrigger("render-done,comp-done"); });
  EXPECT_EQ(ok.result, 1);
  EXPECT_EQ(ok.err, "");
  Request r = supe.requests().front();
  EXPECT_EQ(r.tag, 803);
  auto* sent = dynamic_cast<ZxStringList*>(r.content.get());
  ASSERT_NE(sent, nullptr);
  // The comma is not a separator on this side. Both event names travel as one string, and
  // splitting them is left to the receiver.
  ASSERT_EQ(sent->length(), 1);
  EXPECT_STREQ(sent->get(0)->value(), "render-done,comp-done");

  Output refused = captured([] { return zxtrigger("x"); });
  EXPECT_EQ(refused.result, 0);
  EXPECT_EQ(refused.err, "ERROR: couldn't execute event(s).\n");
  // A refusal writes its line but sets no error code, so callers have only the return value to go
  // by.
  EXPECT_EQ(errorCode(), -1);
}
