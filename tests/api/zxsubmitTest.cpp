// Submission against the supervisor stand-in: the request list after the p-agenda split and the
// preparation of each job, the limit refusal, the reply handling and the debug mode.

#include "zxsubmit.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "ZxApiRequest.h"
#include "ZxApiTestEnv.h"
#include "ZxConfig.h"
#include "ZxError.h"
#include "ZxOldError.h"
#include "ZxResult.h"

using namespace zxtest;

namespace {

using Names = std::vector<std::string>;

// Builds a job on the heap with both item lists in the given order. The tests hand the result to a
// ZxJobList and do not delete it themselves.
ZxJob* jobWith(const char* name, Names agenda, Names pagenda = {}, int flags = 0) {
  auto* j = new ZxJob;
  j->name(name);
  j->flags(flags);
  for (const std::string& n : agenda) {
    auto* w = new ZxWork;
    w->name(n.c_str());
    j->agenda().append(w);
  }
  for (const std::string& n : pagenda) {
    auto* w = new ZxWork;
    w->name(n.c_str());
    j->p_agenda().append(w);
  }
  return j;
}

// Copies the names in list order, so comparing two results checks the order of the items as well
// as their presence.
Names names(const ZxWorkList& l) {
  Names v;
  for (int i = 0; i < l.length(); ++i) v.push_back(l.get(i)->name().value());
  return v;
}

// A bit in the job flags. A job with agenda items but no p-agenda items that carries it has its
// p-agenda picked from the agenda. After the split the copy carries the bit and the job itself no
// longer does.
constexpr int kPAgenda = 0x8000;

class SubmitTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    // These variables are cleared so that a test run started from inside a job, or by a user with
    // a search path, gives the same results. The old values are kept for TearDown.
    for (const char* v : {"ZXPATH", "ZXJOBID", "ZXPGRPID", "HOME"}) {
      const char* old = getenv(v);
      saved.push_back({v, old ? old : "", old != nullptr});
      unsetenv(v);
    }
    // This has to follow the loop, which unsets HOME. The per-user file is then looked up inside
    // the test directory.
    setenv("HOME", (dir / "home").c_str(), 1);
    mkdir((dir / "home").c_str(), 0700);
    mkdir((dir / "etc").c_str(), 0700);
    // Submissions echo the jobs they get, with ids.
    supe.on(200, Answer::computed([](const Request& r) {
              // The inner function holds its own copy of the request, because it can run after the
              // outer one has returned and its reference is gone.
              return Answer::reply(1, [r] {
                auto* out = new ZxJobList;
                // Content of another type gives null here, and the loop then leaves the reply list
                // empty.
                auto* in = dynamic_cast<ZxJobList*>(r.content.get());
                for (int i = 0; in && i < in->length(); ++i) {
                  auto* j = new ZxJob(*in->get(i));
                  // Ids follow the position in the request: the first job gets 100, the second
                  // 101.
                  j->id(100 + i);
                  out->append(j);
                }
                return out;
              });
            }));
    // Without this default, a test that splits a job would have no configuration reply to read the
    // limit from.
    limit(0);
  }
  void TearDown() override {
    // A variable that was unset is removed again, since setting it to an empty string would leave
    // the process in a different state.
    for (const Saved& s : saved)
      s.set ? setenv(s.name.c_str(), s.value.c_str(), 1) : unsetenv(s.name.c_str());
    ApiTest::TearDown();
  }

  // With 0 the option is left out of the reply altogether, which is how the tests express "no
  // limit".
  void limit(int n) {
    supe.on(111, Answer::reply(1, [n] {
              auto* c = new ZxConfig;
              if (n) c->option("supervisor_p_agenda_max", ZxString(n));
              return c;
            }));
  }
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // next call reads it. The etc directory must exist already; SetUp creates it.
  void conf(const std::string& text) { std::ofstream(dir / "etc/zx.conf") << text; }

  // The jobs of the last submission request.
  std::vector<ZxJob> sent() {
    std::vector<ZxJob> v;
    for (const Request& r : supe.requests()) {
      // Reads of the limit (tag 111) are recorded too and must be skipped. Both submission tags
      // count.
      if (r.tag != 200 && r.tag != 232) continue;
      // Clearing at each submission leaves the jobs of the last one, and leaves nothing if that
      // request was empty.
      v.clear();
      auto* l = dynamic_cast<ZxJobList*>(r.content.get());
      for (int i = 0; l && i < l->length(); ++i) v.push_back(*l->get(i));
    }
    return v;
  }

  struct Saved {
    std::string name, value;
    bool set;
  };
  std::vector<Saved> saved;
};

}  // namespace

TEST_F(SubmitTest, PAgendaSplitSendsTheCopyBeforeTheJob) {
  // With the flag alone, the copy takes the first, the last and the middle item in that order: a
  // to e gives a, e, c and keeps b, d; a to d gives a, d, c and keeps b. One or two items all go
  // to the copy. With an explicit p-agenda, each of its items removes one namesake from the
  // agenda, so x, y, x, x less two x keeps y, x.
  const struct {
    const char* what;
    Names agenda, pagenda;
    int flags;
    Names copy, kept;  // copy empty: not split
  } cases[] = {
      {"flag, three items", {"a", "b", "c"}, {}, kPAgenda, {"a", "c", "b"}, {}},
      {"flag, five items", {"a", "b", "c", "d", "e"}, {}, kPAgenda, {"a", "e", "c"}, {"b", "d"}},
      {"flag, four items", {"a", "b", "c", "d"}, {}, kPAgenda, {"a", "d", "c"}, {"b"}},
      {"flag, one item", {"a"}, {}, kPAgenda, {"a"}, {}},
      {"flag, two items", {"a", "b"}, {}, kPAgenda, {"a", "b"}, {}},
      {"namesakes", {"w", "x", "y", "z"}, {"x", "y"}, 0, {"x", "y"}, {"w", "z"}},
      {"no namesake", {"w", "x"}, {"q"}, 0, {"q"}, {"w", "x"}},
      {"one namesake each", {"x", "y", "x", "x"}, {"x", "x"}, 0, {"x", "x"}, {"y", "x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZxJobList jobs, out;
    jobs.append(jobWith("j", c.agenda, c.pagenda, c.flags));
    ASSERT_TRUE(zxsubmit(jobs, out));
    std::vector<ZxJob> got = sent();
    // The job is sent even when the split has emptied its agenda, as in the case with one item.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(names(got[0].agenda()), c.copy);
    EXPECT_EQ(names(got[1].agenda()), c.kept);
    EXPECT_TRUE(got[0].flags() & kPAgenda);
    EXPECT_FALSE(got[1].flags() & kPAgenda);
    // The caller's job keeps the changes; the copy was the call's.
    EXPECT_EQ(names(jobs.get(0)->agenda()), c.kept);
    EXPECT_FALSE(jobs.get(0)->flags() & kPAgenda);
    EXPECT_EQ(out.length(), 2);
  }
}

TEST_F(SubmitTest, JobsWithoutAnAgendaOrPAgendaAreSentUnsplit) {
  ZxJobList jobs, out;
  // This job has both the flag and a p-agenda item, but the split also needs agenda items. It goes
  // out with both unchanged.
  jobs.append(jobWith("empty agenda", {}, {"x"}, kPAgenda));
  jobs.append(jobWith("plain", {"a", "b", "c"}));
  ASSERT_TRUE(zxsubmit(jobs, out));
  std::vector<ZxJob> got = sent();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(names(got[0].p_agenda()), Names{"x"});
  EXPECT_TRUE(got[0].flags() & kPAgenda);
  EXPECT_EQ(names(got[1].agenda()), (Names{"a", "b", "c"}));
  EXPECT_EQ(supe.count(111, false), 0);  // the limit is read only for a split
}

TEST_F(SubmitTest, CopyTakesPAgendaPriorityAndCpus) {
  conf("client_p_agenda_priority = 7\nclient_priority = 40\n");
  const struct {
    int pPriority, pCpus;
    // A p-agenda priority of 0 or below gives way to the configured 7, while 3 is used directly. A
    // cpu count of 0 or below becomes 3, which matches the three items in the copy (a, d, c); 2 is
    // used directly.
    int priority, cpus;
  } cases[] = {{0, -1, 7, 3}, {-5, 0, 7, 3}, {3, 2, 3, 2}};
  for (const auto& c : cases) {
    ZxJobList jobs, out;
    ZxJob* j = jobWith("j", {"a", "b", "c", "d"}, {}, kPAgenda);
    // The job's own priority must survive on the kept part: neither the configured 40 nor the
    // copy's value may replace it.
    j->priority(50);
    j->p_agenda_priority(c.pPriority);
    j->p_agenda_cpus(c.pCpus);
    jobs.append(j);
    ASSERT_TRUE(zxsubmit(jobs, out));
    std::vector<ZxJob> got = sent();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].priority(), c.priority) << c.pPriority;
    EXPECT_EQ(got[0].cpus(), c.cpus) << c.pCpus;
    EXPECT_EQ(got[1].priority(), 50);
  }
}

TEST_F(SubmitTest, LimitRefusesOnlyJobsWithTooManyPAgendaItems) {
  limit(2);
  ZxJobList jobs, out;
  jobs.append(jobWith("big", {"a", "b", "c"}, {"a", "b", "c"}));
  // The flag picks three items here (a, e, c), one more than the limit, yet the job passes: the
  // limit is applied to a p-agenda the caller filled in, not to picked items.
  jobs.append(jobWith("flag only", {"a", "b", "c", "d", "e"}, {}, kPAgenda));
  // Two items equal the limit of 2 and are allowed; only a higher count is refused.
  jobs.append(jobWith("two", {"a", "b"}, {"a", "b"}));
  Output o = captured([&] { return zxsubmit(jobs, out); });
  // A refusal prints its message but does not make the call fail.
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.err,
            "ERROR: job (name[\"big\"]) has requested more p-agenda items[3] than the supervisor "
            "allows (supervisor_p_agenda_max[2])... job NOT submitted\n");
  std::vector<ZxJob> got = sent();
  // The two accepted jobs are each split into a copy and a kept part, which gives four; the
  // refused one contributes none.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_STREQ(got[0].name().value(), "flag only");
  EXPECT_STREQ(got[2].name().value(), "two");
  // One read of the limit serves all the jobs of a call.
  EXPECT_EQ(supe.count(111, false), 1);
  // The refused job is left as it was.
  EXPECT_EQ(names(jobs.get(0)->agenda()), (Names{"a", "b", "c"}));

  // A call whose every job is refused still sends its (empty) request.
  ZxJobList refused, none;
  refused.append(jobWith("big", {"a"}, {"a", "b", "c"}));
  captured([&] { return zxsubmit(refused, none); });
  // One request comes from the first submission and one from this empty one.
  EXPECT_EQ(supe.count(200, false), 2);
  EXPECT_TRUE(sent().empty());
}

TEST_F(SubmitTest, UnreadableLimitMeansNoLimit) {
  // The error answers only the read of the limit. The submission itself goes on, and the job with
  // three items is split and sent as two.
  supe.on(111, Answer::reply(4, [] { return new ZxError(2051); }));
  ZxJobList jobs, out;
  jobs.append(jobWith("big", {"a", "b", "c"}, {"a", "b", "c"}));
  Output o = captured([&] { return zxsubmit(jobs, out); });
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(sent().size(), 2u);
}

TEST_F(SubmitTest, ParentAndProcessGroupComeFromTheRunningJob) {
  setenv("ZXJOBID", "41", 1);
  setenv("ZXPGRPID", "40", 1);
  ZxJobList jobs, out;
  jobs.append(jobWith("child", {}));
  ZxJob* own = jobWith("own parent", {});
  // A parent set by the caller must not be overwritten with 41 from the environment.
  own->pid(7);
  jobs.append(own);
  ASSERT_TRUE(zxsubmit(jobs, out));
  std::vector<ZxJob> got = sent();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].pid(), 41);
  EXPECT_EQ(got[0].pgrp(), 40);
  EXPECT_EQ(got[1].pid(), 7);
  // The preparation writes into the caller's job and not into a private copy.
  EXPECT_EQ(jobs.get(0)->pid(), 41);

  // An empty ZXJOBID has to count as no running job, giving -1 just as the unset ZXPGRPID does.
  setenv("ZXJOBID", "", 1);
  unsetenv("ZXPGRPID");
  // A fresh list is needed because the earlier jobs already hold a parent, which would be kept.
  ZxJobList more;
  more.append(jobWith("free", {}));
  ASSERT_TRUE(zxsubmit(more, out));
  EXPECT_EQ(sent()[0].pid(), -1);
  EXPECT_EQ(sent()[0].pgrp(), -1);
}

TEST_F(SubmitTest, SearchPathFromZXPATHAndThePerUserFile) {
  // The per-user file adds a colon and its template_path whenever it exists. That gives ":/t"
  // without ZXPATH, and "/a:" when the file lacks the option; without a file no colon is added.
  const struct {
    const char* zxpath;    // null: unset
    const char* userFile;  // null: none
    const char* path;
  } cases[] = {
      {nullptr, nullptr, ""},
      {nullptr, "template_path = /t\n", ":/t"},
      {"/a:/b", "template_path = /t\n", "/a:/b:/t"},
      {"/a", nullptr, "/a"},
      {"/a", "other = 1\n", "/a:"},
  };
  for (const auto& c : cases) {
    c.zxpath ? setenv("ZXPATH", c.zxpath, 1) : unsetenv("ZXPATH");
    // The file of the previous case would otherwise still be read in a case that expects none.
    std::remove((dir / "home/.zx.conf").c_str());
    if (c.userFile) std::ofstream(dir / "home/.zx.conf") << c.userFile;
    ZxJobList jobs, out;
    jobs.append(jobWith("j", {}));
    ZxJob* own = jobWith("own path", {});
    own->path("/mine");
    jobs.append(own);
    ASSERT_TRUE(zxsubmit(jobs, out));
    EXPECT_STREQ(sent()[0].path().value(), c.path) << c.path;
    EXPECT_STREQ(sent()[1].path().value(), "/mine");
  }
}

TEST_F(SubmitTest, ReplyJobsAreAppendedAndTheFlagPicksTag232) {
  ZxJobList jobs, out;
  jobs.append(jobWith("a", {}));
  jobs.append(jobWith("b", {}));
  // An entry already in the result list shows that reply jobs are added behind it and do not
  // replace it.
  out.append(jobWith("earlier", {}));
  ASSERT_TRUE(zxsubmit(jobs, out));
  ASSERT_EQ(out.length(), 3);
  EXPECT_STREQ(out.get(0)->name().value(), "earlier");
  EXPECT_EQ(out.get(1)->id(), 100);
  EXPECT_EQ(out.get(2)->id(), 101);
  EXPECT_EQ(jobs.length(), 2);  // still the caller's

  // The echo from SetUp answers only tag 200, so the tag picked by the third argument needs its
  // own reply.
  supe.on(232, Answer::reply(1, [] { return new ZxJobList; }));
  EXPECT_TRUE(zxsubmit(jobs, out, 1));
  EXPECT_EQ(supe.requests().back().tag, 232);
  EXPECT_EQ(supe.requests().back().contenttype, zxtype::ZxJobList);
}

TEST_F(SubmitTest, FailedRepliesFillTheLastErrorAndPrintNothing) {
  // An old-style error carries only text, so it is recorded under 100000. An error record keeps
  // its own code even in a refusal. A refusal without content becomes 2051, and a reply that
  // should hold jobs but holds nothing becomes 2052.
  const struct {
    const char* what;
    Answer answer;
    int code;
    std::string text;
  } cases[] = {
      {"old error", Answer::reply(4, [] { return new ZxOldError("queue closed"); }), 100000,
       "queue closed"},
      {"error record on refusal", Answer::reply(3, [] { return new ZxError(2054); }), 2054,
       "access denied"},
      {"refusal without content", Answer::reply(3), 2051, "unspecifed error"},
      {"no content", Answer::reply(1), 2052, "ERROR: data returned blank"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    supe.on(200, c.answer);
    ZxJobList jobs, out;
    jobs.append(jobWith("j", {}));
    Output o = captured([&] { return zxsubmit(jobs, out); });
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.err + o.out, "");
    EXPECT_EQ(errorCode(), c.code);
    EXPECT_EQ(errorText(), c.text);
    EXPECT_EQ(out.length(), 0);
    // The thread's own reason, which the Python module raises with, is this request's.
    EXPECT_EQ(ZxApiRequest::lastFailure().integervalue(), c.code);
    EXPECT_EQ(ZxApiRequest::lastFailure().value(), ZxString(c.text.c_str()));
  }
  // A content that is no job list is never read as one.
  supe.on(200, Answer::reply(1, [] { return new ZxResult; }));
  ZxJobList jobs, out;
  jobs.append(jobWith("j", {}));
  // The reply tag signals success, but the wrong class of content still makes the call fail, with
  // 2053.
  EXPECT_FALSE(zxsubmit(jobs, out));
  EXPECT_EQ(errorCode(), 2053);
  EXPECT_EQ(errorText(), "general error");
  EXPECT_EQ(ZxApiRequest::lastFailure().integervalue(), 2053);
  EXPECT_EQ(ZxApiRequest::lastFailure().value(), ZxString("general error"));
}

TEST_F(SubmitTest, NoConversationRecordsTheClientsError) {
  supervisorDown();
  ZxJobList jobs, out;
  jobs.append(jobWith("j", {}));
  Output o = captured([&] { return zxsubmit(jobs, out); });
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.err + o.out, "");
  // An error must have been recorded, since -1 is the value for none; the test does not fix which
  // one.
  EXPECT_NE(errorCode(), -1);
}

TEST_F(SubmitTest, DebugModePreparesButSendsNothing) {
  conf("client_account = acct\n");
  zx_debug("debug.out");
  // Starting from 9 makes the reset to 1 visible.
  _zx_debug_id = 9;
  ZxJobList jobs, out;
  jobs.append(jobWith("j", {"a", "b", "c"}, {}, kPAgenda));
  EXPECT_TRUE(zxsubmit(jobs, out));
  EXPECT_EQ(out.length(), 0);
  EXPECT_EQ(_zx_debug_id, 1);
  EXPECT_STREQ(jobs.get(0)->account().value(), "acct");
  // The split has already taken place: all three items went to the copy, so the caller's agenda is
  // empty although nothing was sent.
  EXPECT_EQ(names(jobs.get(0)->agenda()), Names{});
  EXPECT_EQ(supe.count(200, false), 0);
}

// A graph is not among the classes a message decoder can rebuild, so neither the stand-in nor
// the client reads one back: the request is checked by its tag and type, the preparation in
// the caller's graph, and the reply paths by what they do with other contents.
TEST_F(SubmitTest, GraphJobsArePreparedInPlaceAndSentUnsplit) {
  setenv("ZXJOBID", "41", 1);
  conf("client_account = acct\n");
  ZxJobGraph graph, result;
  auto* node = new ZxJobNode;
  node->job().name("a");
  // The same flag would split this job in a plain submission; here it must pass through untouched.
  node->job().flags(kPAgenda);
  auto* w = new ZxWork;
  w->name("f1");
  node->job().agenda().append(w);
  graph.jobs().append(node);
  Output o = captured([&] { return zxsubmitgraph(graph, result); });
  EXPECT_EQ(o.result, 0);
  // Unlike zxsubmit, which stays silent on blank data, the graph call prints the message.
  EXPECT_EQ(o.err, "ERROR: data returned blank\n");
  const Request r = supe.requests().back();
  EXPECT_EQ(r.tag, 1100);
  EXPECT_EQ(r.contenttype, zxtype::ZxJobGraph);
  const ZxJob& prepared = graph.jobs().get(0)->job();
  EXPECT_EQ(prepared.pid(), 41);
  EXPECT_STREQ(prepared.account().value(), "acct");
  EXPECT_EQ(prepared.agenda().length(), 1);  // graph jobs are never split
  EXPECT_TRUE(prepared.flags() & kPAgenda);
  EXPECT_EQ(supe.count(111, false), 0);

  // The two failures are reported in different places: content of the wrong class prints a line
  // and leaves the last error at -1, while an error record sets the last error to 2054 and prints
  // nothing.
  const struct {
    Answer answer;
    std::string line;
    int code;
  } cases[] = {
      {Answer::reply(1, [] { return new ZxJobList; }), "ERROR: list object returned invalid. - 5\n",
       -1},
      {Answer::reply(4, [] { return new ZxError(2054); }), "", 2054},
  };
  for (const auto& c : cases) {
    supe.on(1100, c.answer);
    Output bad = captured([&] { return zxsubmitgraph(graph, result); });
    EXPECT_EQ(bad.result, 0);
    EXPECT_EQ(bad.err, c.line);
    EXPECT_EQ(errorCode(), c.code);
  }
  supervisorDown();
  // Without a conversation there is no reply to complain about, so the call returns 0 and prints
  // nothing.
  Output down = captured([&] { return zxsubmitgraph(graph, result); });
  EXPECT_EQ(down.result, 0);
  EXPECT_EQ(down.err, "");
}
