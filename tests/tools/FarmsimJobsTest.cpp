// Jobs on the simulated farm: submission, progress with time, commands, queries.

#include <functional>
#include <set>

#include "FarmSeed.h"
#include "FarmsimFixture.h"
#include "ZxError.h"
#include "ZxFault.h"
#include "ZxHistory.h"
#include "ZxIntro.h"
#include "ZxLog.h"
#include "ZxLogList.h"
#include "ZxModifyCommand.h"
#include "ZxPackage.h"
#include "ZxStringList.h"
#include "ZxTime.h"

namespace farmtest {
namespace {

// Drives a simulated farm from submission to the end of its jobs and checks what clients are told
// on the way. The tests set options, call start(), submit jobs and then move the farm's time with
// advance(). They read the outcome through info() and status(), or send a numbered request with
// ask() and unpack the record in its reply. command() and workCommand() act on jobs and items, and
// their results list what was accepted. Later steps build on the farm time and job states that
// earlier ones left, so the order of calls within a test matters.
TEST_F(FarmsimTest, SubmittedJobCompletesEveryAgendaItem) {
  start();
  const std::vector<int> ids = submit({job("comp", 6, 2)});
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_GT(ids[0], 0);
  EXPECT_EQ(status(ids[0]), "running");  // free slots take it at once

  advance(60);
  std::unique_ptr<ZxJob> j = info(ids[0]);
  ASSERT_TRUE(j);
  EXPECT_EQ(std::string(j->status().value().value()), "complete");
  ASSERT_EQ(j->agenda().length(), 6);
  for (int i = 0; i < j->agenda().length(); ++i) {
    const ZxWork* w = j->agenda().get(i);
    EXPECT_TRUE(w->status().complete()) << "item " << i;
    EXPECT_GT(w->host().length(), 0);
    EXPECT_GE(w->timecomplete().value(), w->timestart().value());
  }
  // The job's tally is kept beside its items, so it is checked on its own: all six counted as
  // complete and none left active.
  EXPECT_EQ(j->todotally().complete(), 6);
  EXPECT_EQ(j->todotally().active(), 0);
  // Two instances at most, as the job asked for.
  EXPECT_LE(j->subjobs().length(), 2);
  EXPECT_GE(j->timecomplete().value(), j->timestart().value());

  std::vector<std::string> events;
  for (const farmsim::HistoryEntry& h : farm->history(ids[0])) events.push_back(h.comment);
  ASSERT_FALSE(events.empty());
  // The first event names the submitter, so the expected text is built from the account running
  // the test, not from a fixed name.
  EXPECT_EQ(events.front(), "job submitted (" + std::string(ZxClient::currentuser().value()) + ")");
  EXPECT_EQ(events.back(), "job complete");
}

// The record's frame range: the one the job names, else its package's, as the submission form
// writes it; the farm's own jobs name theirs in both places.
TEST_F(FarmsimTest, AJobsRangeIsItsOwnOrItsPackages) {
  const auto withPackage = [](const char* name, const char* range, const char* packageRange) {
    ZxJob* j = job(name, 3);
    j->range(range);
    ZxPackage package;
    package.set("cmdline", "echo ZX_FRAME_NUMBER");
    // An empty packageRange leaves the property out of the package, so "none" has no range in
    // either place and must read back as empty text.
    if (*packageRange) package.set("range", packageRange);
    j->package(package);
    return j;
  };
  start();
  const std::vector<int> ids =
      submit({withPackage("form", "", "1-3"), withPackage("named", "5-7", "1-3"),
              withPackage("none", "", ""), farmsim::sampleJob(1)});
  ASSERT_EQ(ids.size(), 4u);
  // In order of submission: "form" has no range of its own and falls back to 1-3, "named" keeps
  // 5-7 over its package's 1-3, "none" stays empty, and the sample job names 1-7.
  const char* const ranges[] = {"1-3", "5-7", "", "1-7"};
  for (size_t i = 0; i < ids.size(); ++i) {
    std::unique_ptr<ZxJob> j = info(ids[i]);
    ASSERT_TRUE(j) << i;
    EXPECT_STREQ(j->range().value(), ranges[i]) << i;
  }
  // The job that info() returns is gone at the end of this statement, while the package lives on
  // in a pointer of its own.
  const std::unique_ptr<ZxPackage> sample(info(ids[3])->package());
  ASSERT_EQ(sample->length(), 1);
  EXPECT_STREQ(sample->get(0)->name().value(), "range");
  EXPECT_STREQ(sample->get(0)->value().value(), "1-7");
}

TEST_F(FarmsimTest, HistoryAndLogsOfAJobComeBackAsRecords) {
  // One worker with one slot makes a single instance render both items in turn, so the log text
  // below can be predicted to the byte.
  options.workers = 1;
  options.slots = 1;
  start();
  const int id = submit({job("told", 2)})[0];
  advance(60);
  ASSERT_EQ(status(id), "complete");

  auto* c = new ZxCommand;
  c->jobids().append(new ZxJobId(id));
  std::unique_ptr<ZxMessage> reply = ask(103, c);
  ASSERT_TRUE(reply);
  ZxHistoryList* hist = as<ZxHistoryList>(*reply, zxtype::ZxHistoryList);
  ASSERT_TRUE(hist);
  ASSERT_GT(hist->length(), 2);
  EXPECT_EQ(hist->get(0)->jobid(), id);
  EXPECT_EQ(std::string(hist->get(hist->length() - 1)->comment().value()), "job complete");
  int itemEvents = 0;
  // Each comparison adds 0 or 1, and records about the job as a whole carry no work id, so just
  // the item events are counted.
  for (int i = 0; i < hist->length(); ++i) itemEvents += hist->get(i)->workid().length() > 0;
  EXPECT_EQ(itemEvents, 4);  // started and complete, two items

  // Standard output of the one instance, whole and in slices by "pos" and "len".
  const std::string job = std::to_string(id);
  // Each item adds four lines: work received, rendering, complete, and a request for more. The
  // request after item 2 gets nothing, so the text ends with it. The slices are cut from this text
  // and fullsize is compared with its length, so every character counts.
  const std::string whole = "got work: " + job + ":1 - running\nrendering frame 1 on sim-w01\n" +
                            "frame 1 complete\nrequesting work for: " + job +
                            ".0\ngot work: " + job +
                            ":2 - running\nrendering frame 2 on sim-w01\nframe 2 complete\n" +
                            "requesting work for: " + job + ".0\n";
  // A null pos or len means that the filter is not sent. "got work: " is 10 characters long, so
  // pos 10 with len 5 starts at the job number: for job 1 it reads "1:1 -". A position past the
  // end gives empty text, not an error, and a negative one reads from the start.
  struct Case {
    const char* pos;
    const char* len;
    std::string expected;
  } cases[] = {{nullptr, nullptr, whole},
               {"10", "5", whole.substr(10, 5)},
               {"100000", "5", ""},
               {"-3", nullptr, whole},
               {"0", "-1", whole},  // a negative length reads to the end
               {"0", "0", ""}};     // sizes only
  for (const Case& k : cases) {
    auto* out = new ZxCommand;
    out->jobids().append(new ZxJobId(id));
    if (k.pos) out->filters().append(new ZxFilter("pos", k.pos));
    if (k.len) out->filters().append(new ZxFilter("len", k.len));
    reply = ask(104, out);
    ASSERT_TRUE(reply);
    ZxLogList* logs = as<ZxLogList>(*reply, zxtype::ZxLogList);
    ASSERT_TRUE(logs);
    ASSERT_EQ(logs->length(), 1);
    EXPECT_EQ(logs->get(0)->jobid(), id);
    EXPECT_EQ(logs->get(0)->subid(), 0);
    // The full size is that of the whole log whatever slice was asked for, so a reader can learn
    // it with a length of 0 and without fetching any text.
    EXPECT_EQ(logs->get(0)->fullsize(), static_cast<int64_t>(whole.size()));
    EXPECT_EQ(std::string(logs->get(0)->data().value(), logs->get(0)->data().length()), k.expected)
        << (k.pos ? k.pos : "-") << " " << (k.len ? k.len : "-");
  }
  auto* err = new ZxCommand;
  err->jobids().append(new ZxJobId(id));
  // A job with nothing on this stream still gets a proper answer: an empty list, not an error
  // record.
  reply = ask(105, err);
  ASSERT_TRUE(reply);
  ZxLogList* logs = as<ZxLogList>(*reply, zxtype::ZxLogList);
  ASSERT_TRUE(logs);
  EXPECT_EQ(logs->length(), 0);  // nothing failed, nothing written there
}

TEST_F(FarmsimTest, RepliesAreVersion530EnvelopesWithTheContentTheyName) {
  start();
  std::unique_ptr<ZxMessage> reply = ask(100, new ZxQuery);
  ASSERT_TRUE(reply);
  // Tag 1 comes with the requested content. Refused requests, as in the next test, come back with
  // tag 4 and a ZxError instead.
  EXPECT_EQ(reply->tag(), 1);
  EXPECT_EQ(reply->version(), 530);
  EXPECT_TRUE(as<ZxJobList>(*reply, zxtype::ZxJobList));

  reply = ask(107);
  ASSERT_TRUE(reply);
  ZxTime* t = as<ZxTime>(*reply, zxtype::ZxTime);
  ASSERT_TRUE(t);
  // The time answered is the farm's own, not the machine's. Comparing for equality works only
  // because farm time stands still between the request and this check.
  EXPECT_EQ(t->value(), farm->farmNow());

  reply = ask(400);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->tag(), 1);
  EXPECT_TRUE(as<ZxIntro>(*reply, zxtype::ZxIntro));
}

TEST_F(FarmsimTest, RequestsWithoutTheirContentOrUnknownGetAnErrorRecord) {
  start();
  // 200 and 1026 arrive without content, 207 with a string list in place of a command that names
  // jobs, and 4242 is a request the farm does not know. Each must be answered, so that a client is
  // not left waiting.
  struct Case {
    int tag;
    ZxPack* content;
  } cases[] = {{200, nullptr}, {207, new ZxStringList}, {1026, nullptr}, {4242, nullptr}};
  for (const Case& c : cases) {
    std::unique_ptr<ZxMessage> reply = ask(c.tag, c.content);
    ASSERT_TRUE(reply) << c.tag;
    EXPECT_EQ(reply->tag(), 4) << c.tag;
    EXPECT_TRUE(as<ZxError>(*reply, zxtype::ZxError)) << c.tag;
  }
}

TEST_F(FarmsimTest, KilledJobReadsKilledAndFreesItsSlots) {
  // Frames of 100 seconds make sure that the items are still being rendered when the kill arrives
  // after 10.
  options.frameMinSec = options.frameMaxSec = 100;
  start();
  const std::vector<int> ids = submit({job("long", 4, 2)});
  ASSERT_EQ(ids.size(), 1u);
  advance(10);
  EXPECT_EQ(status(ids[0]), "running");

  std::unique_ptr<ZxResult> r = command(207, {ZxJobId(ids[0])});
  ASSERT_TRUE(r);
  ASSERT_EQ(r->jobids().length(), 1);
  EXPECT_EQ(r->jobids().get(0)->id(), ids[0]);
  EXPECT_EQ(r->faults().length(), 0);

  // Four items of 100 seconds on two instances would need 200 seconds, so after 500 any item that
  // had escaped the kill would read complete.
  advance(500);
  std::unique_ptr<ZxJob> j = info(ids[0]);
  ASSERT_TRUE(j);
  EXPECT_EQ(std::string(j->status().value().value()), "killed");
  for (int i = 0; i < j->agenda().length(); ++i)
    EXPECT_TRUE(j->agenda().get(i)->status().killed()) << i;
  // Every worker is looked at, so the test need not know which of them ran the instances. The
  // first number of each pair is what is in use and must be back to 0.
  for (int w = 0; w < farm->workerCount(); ++w) {
    std::unique_ptr<ZxHost> h = host(farm->workerName(w).value());
    ASSERT_TRUE(h);
    EXPECT_EQ(std::string(h->resources().value()),
              "host.processors=0/2,host.memory=0/16384,host.cores=0/2");
    EXPECT_EQ(h->subjobs().length(), 0);
  }
}

TEST_F(FarmsimTest, CommandOnAnUnknownJobComesBackAsAFault) {
  start();
  std::unique_ptr<ZxResult> r = command(207, {ZxJobId(999)});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->jobids().length(), 0);
  // The request as a whole succeeds: the unknown job is reported inside the result, as a fault
  // that carries its id, and is missing from the accepted ids.
  ASSERT_EQ(r->faults().length(), 1);
  EXPECT_EQ(r->faults().get(0)->error().integervalue(), 3063);
  EXPECT_EQ(r->faults().get(0)->jobids().get(0)->id(), 999);
}

TEST_F(FarmsimTest, FailedItemsRunAgainWhenRetried) {
  // A rate of 1 makes every item fail, so both jobs reach failed before anything is retried.
  options.failRate = 1;
  start();
  const int a = submit({job("always fails", 3)})[0];
  const int b = submit({job("fails too", 3)})[0];
  advance(100);
  EXPECT_EQ(status(a), "failed");
  EXPECT_EQ(status(b), "failed");

  // The rate is changed on the running farm and applies to items rendered from now on; those that
  // have failed stay so until they are retried.
  farm->failRate(0);
  std::unique_ptr<ZxResult> one = workCommand(604, a, "2");  // one item
  ASSERT_TRUE(one);
  ASSERT_EQ(one->workids().length(), 1);
  ASSERT_TRUE(command(220, {ZxJobId(b)}));  // the whole job
  advance(100);

  std::unique_ptr<ZxJob> ja = info(a);
  ASSERT_TRUE(ja);
  EXPECT_TRUE(ja->agenda().get(0)->status().failed());
  // Items are named from 1 but the agenda is indexed from 0, so the retried item "2" is found at
  // index 1.
  EXPECT_TRUE(ja->agenda().get(1)->status().complete());
  EXPECT_TRUE(ja->agenda().get(2)->status().failed());
  // One retried item does not rescue the job: items 1 and 3 are still failed, so the job reads
  // failed again once item 2 is done.
  EXPECT_EQ(std::string(ja->status().value().value()), "failed");
  EXPECT_EQ(status(b), "complete");
}

TEST_F(FarmsimTest, JobCommandsMoveTheJobBetweenStates) {
  options.frameMinSec = options.frameMaxSec = 10;
  start();
  // The steps run on one job and build on each other. The block shows only after the requeue has
  // stopped what was running, and unblocking then starts the job again. Steps of 0 seconds require
  // the new state at once, without any farm time passing.
  struct Step {
    int action;
    int seconds;
    const char* status;
  } steps[] = {
      {210, 0, "running"},     // block: what runs goes on
      {219, 0, "blocked"},     // requeue: nothing runs, nothing new starts
      {215, 0, "running"},     // unblock
      {216, 5, "suspended"},   // suspend: the clock does not move the items
      {217, 0, "running"},     // resume
      {227, 100, "complete"},  // retire
  };
  // Twenty items of 10 seconds on two instances need 20 / 2 * 10 = 100 seconds, which is the time
  // the last step allows.
  const int id = submit({job("steps", 20, 2)})[0];
  for (const Step& s : steps) {
    ASSERT_TRUE(command(s.action, {ZxJobId(id)})) << s.action;
    advance(s.seconds);
    EXPECT_EQ(status(id), s.status) << "after " << s.action;
  }
  std::unique_ptr<ZxJob> j = info(id);
  ASSERT_TRUE(j);
  EXPECT_EQ(j->todotally().complete(), 20);
}

TEST_F(FarmsimTest, SuspendedItemsKeepTheTimeTheyHadLeft) {
  options.frameMinSec = options.frameMaxSec = 10;
  start();
  const int id = submit({job("pause", 1)})[0];
  // Of the item's 10 seconds 4 are used here, so 6 are left. The 1000 seconds while suspended must
  // not count: 5 seconds after resuming it has run for 9 and still reads running, and one more
  // second completes it.
  advance(4);
  ASSERT_TRUE(command(216, {ZxJobId(id)}));
  advance(1000);
  EXPECT_EQ(status(id), "suspended");
  ASSERT_TRUE(command(217, {ZxJobId(id)}));
  advance(5);
  EXPECT_EQ(status(id), "running");
  advance(1);
  EXPECT_EQ(status(id), "complete");
}

TEST_F(FarmsimTest, JobQueryFiltersAndLimits) {
  start();
  std::vector<ZxJob*> jobs;
  // Jobs 0 to 2 belong to ann and 3 to 5 to bob, while the names alternate, so each user and each
  // name selects three of the six.
  for (int i = 0; i < 6; ++i) {
    ZxJob* j = job(i % 2 ? "odd" : "even", 1);
    j->user(i < 3 ? "ann" : "bob");
    jobs.push_back(j);
  }
  const std::vector<int> ids = submit(jobs);
  ASSERT_EQ(ids.size(), 6u);
  // "~dd" matches part of a name, here that of the three odd jobs. A limit of 0 means no limit,
  // and a limit of 2 cuts the three jobs of "2-4" to two. No job has ended yet, so "active" finds
  // all six and "done" none.
  struct Case {
    const char* filter;
    const char* value;
    unsigned char neg;
    int limit;
    size_t expected;
  } cases[] = {
      {"user", "ann", 0, 0, 3},      {"user", "ann", 1, 0, 3},
      {"name", "odd", 0, 0, 3},      {"name", "~dd", 0, 0, 3},
      {"id", "2-4", 0, 0, 3},        {"id", "2-4", 0, 2, 2},
      {"status", "active", 0, 0, 6}, {"status", "done", 0, 0, 0},
      {"colour", "blue", 0, 0, 6},  // a field the farm does not keep selects nothing out
  };
  for (const Case& c : cases) {
    auto* q = new ZxQuery;
    auto* f = new ZxFilter(c.filter, c.value);
    // With neg set the filter keeps the jobs that do not match: for ann these are the three of
    // bob.
    f->neg(c.neg);
    q->filters().append(f);
    q->limit(c.limit);
    std::unique_ptr<ZxMessage> reply = ask(100, q);
    ASSERT_TRUE(reply);
    ZxJobList* list = as<ZxJobList>(*reply, zxtype::ZxJobList);
    ASSERT_TRUE(list);
    EXPECT_EQ(static_cast<size_t>(list->length()), c.expected)
        << c.filter << (c.neg ? " not " : " ") << c.value << " limit " << c.limit;
  }
}

TEST_F(FarmsimTest, JobInfoOfFiveThousandJobsAnswers) {
  options.workers = 2;
  start();
  std::vector<ZxJob*> jobs;
  for (int i = 0; i < 5000; ++i) jobs.push_back(job("bulk " + std::to_string(i), 2));
  const std::vector<int> ids = submit(jobs);
  ASSERT_EQ(ids.size(), 5000u);

  std::unique_ptr<ZxMessage> reply = ask(100, new ZxQuery);
  ASSERT_TRUE(reply);
  ZxJobList* list = as<ZxJobList>(*reply, zxtype::ZxJobList);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->length(), 5000);
  // The length alone would not notice a job listed twice in place of another; 5000 different ids
  // do.
  std::set<int> seen;
  for (int i = 0; i < list->length(); ++i) seen.insert(list->get(i)->id());
  EXPECT_EQ(seen.size(), 5000u);
  // A query that names no fields returns the items too, and looking at the last job shows that the
  // large answer was not cut short.
  EXPECT_EQ(list->get(4999)->agenda().length(), 2);

  // Naming fields leaves the agenda out, which keeps a large answer small.
  auto* q = new ZxQuery;
  q->fields().append(new ZxField("status"));
  reply = ask(100, q);
  ASSERT_TRUE(reply);
  list = as<ZxJobList>(*reply, zxtype::ZxJobList);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->length(), 5000);
  EXPECT_EQ(list->get(0)->agenda().length(), 0);

  // "*" (which travels as a sign) and "agenda" ask for the items again.
  for (const char* field : {"*", "agenda"}) {
    q = new ZxQuery;
    q->fields().append(new ZxField("status"));
    q->fields().append(new ZxField(field));
    reply = ask(100, q);
    ASSERT_TRUE(reply);
    list = as<ZxJobList>(*reply, zxtype::ZxJobList);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->get(4999)->agenda().length(), 2) << field;
  }
}

TEST_F(FarmsimTest, SubmissionIsRefusedWhileTheSupervisorRejectsSubmits) {
  start();
  auto* modes = new ZxStringList;
  modes->append(new ZxString("set"));
  modes->append(new ZxString("1"));
  std::unique_ptr<ZxMessage> set = ask(1022, modes);
  // The mode must be accepted before the job is sent, or the refusal below would prove nothing.
  ASSERT_TRUE(set);
  EXPECT_EQ(set->tag(), 1);

  auto* list = new ZxJobList;
  list->append(job("refused", 1));
  // Sent with ask() instead of submit(), because the test needs the reply itself to read the error
  // record.
  std::unique_ptr<ZxMessage> reply = ask(200, list);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->tag(), 4);
  ZxError* e = as<ZxError>(*reply, zxtype::ZxError);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->integervalue(), 3057);
}

// Runs end in the order of their end times whatever the clock's steps, so one long step gives
// the farm that many short ones give.
TEST_F(FarmsimTest, OneLongStepEqualsManyShortOnes) {
  // With a rate between 0 and 1 some items may fail and others complete, so the comparison also
  // requires that the choice of failing items does not depend on how time is cut into steps.
  options.failRate = 0.3;
  const auto five = [](ZxJobList& jobs) {
    for (int i = 0; i < 5; ++i) jobs.append(job("j" + std::to_string(i), 7, 2));
  };
  EXPECT_EQ(stepped(1, 200000, 5, five), stepped(1000, 200000, 5, five));
}

// ---- modify requests ------------------------------------------------------------------------

// Each field the request names takes the request job's value; the others keep the job's own.
TEST_F(FarmsimTest, ModifyAppliesEveryNamedFieldAndOnlyThose) {
  options.workers = 1;
  options.slots = 1;
  start();
  ZxJob* submitted = job("before", 4);
  // Two values to watch: the request carries another prod_shot without naming the field, so this
  // one must stay, while env is named and KEEP must go.
  submitted->prod_shot("kept shot");
  submitted->env().set("KEEP", "old");
  const int id = submit({submitted})[0];

  // One row per field drives both halves of the test: it fills and names the field in the request,
  // then reads it back from the job. No two rows set the same value, so one that lands in the
  // wrong field shows up.
  struct Field {
    const char* name;
    std::function<void(ZxJob&)> set;
    std::function<std::string(const ZxJob&)> get;
  };
  // clang-format off
#define TEXT_FIELD(f) \
  Field{#f, [](ZxJob& j) { j.f("new " #f); }, [](const ZxJob& j) { return farmsim::str(j.f()); }}
// The name sent in the request is made from the accessor's own name, so the two cannot differ.
// Numbers are compared as text, which lets both kinds of field share one getter type.
#define INT_FIELD(f, v) \
  Field{#f, [](ZxJob& j) { j.f(v); }, [](const ZxJob& j) { return std::to_string(j.f()); }}
  // clang-format on
  const std::vector<Field> fields = {
      TEXT_FIELD(name),
      INT_FIELD(priority, 77),
      INT_FIELD(cpus, 3),
      INT_FIELD(max_cpus, 9),
      INT_FIELD(retrywork, 4),
      INT_FIELD(retrywork_delay, 30),
      TEXT_FIELD(hosts),
      TEXT_FIELD(groups),
      TEXT_FIELD(omithosts),
      TEXT_FIELD(omitgroups),
      TEXT_FIELD(cluster),
      TEXT_FIELD(hostorder),
      TEXT_FIELD(requirements),
      TEXT_FIELD(reservations),
      TEXT_FIELD(restrictions),
      INT_FIELD(pgrp, 12),
      INT_FIELD(timeout, 600),
      INT_FIELD(agenda_timeout, 120),
      TEXT_FIELD(prod_show),
      TEXT_FIELD(prod_seq),
      TEXT_FIELD(prod_dept),
      TEXT_FIELD(prod_client),
      TEXT_FIELD(prod_custom1),
      TEXT_FIELD(prod_custom2),
      TEXT_FIELD(prod_custom3),
      TEXT_FIELD(prod_custom4),
      TEXT_FIELD(prod_custom5),
      TEXT_FIELD(preflights),
      TEXT_FIELD(postflights),
      TEXT_FIELD(agenda_preflights),
      TEXT_FIELD(agenda_postflights),
      TEXT_FIELD(account),
      TEXT_FIELD(notes),
  };
#undef TEXT_FIELD
#undef INT_FIELD

  auto* c = new ZxModifyCommand;
  c->jobids().append(new ZxJobId(id));
  c->jobids().append(new ZxJobId(99999));  // no such job: skipped
  ZxJob values;
  values.prod_shot("not named");
  for (const Field& f : fields) {
    f.set(values);
    c->fields().append(new ZxField(f.name));
  }
  // B is set before A on purpose: the check below expects B first, which an alphabetical order
  // would not give.
  values.env().set("B", "2");
  values.env().set("A", "1");
  c->fields().append(new ZxField("env"));
  // An unknown field name must neither make the request fail nor keep the other fields from being
  // applied.
  c->fields().append(new ZxField("no_such_field"));
  c->job(values);
  std::unique_ptr<ZxMessage> reply = ask(211, c);
  ASSERT_TRUE(reply);
  ZxResult* result = as<ZxResult>(*reply, zxtype::ZxResult);
  ASSERT_TRUE(result);
  // Just the job that exists is reported as modified.
  ASSERT_EQ(result->jobids().length(), 1);
  EXPECT_EQ(result->jobids().get(0)->id(), id);

  std::unique_ptr<ZxJob> after = info(id);
  ASSERT_TRUE(after);
  for (const Field& f : fields) EXPECT_EQ(f.get(*after), f.get(values)) << f.name;
  EXPECT_EQ(farmsim::str(after->prod_shot()), "kept shot");
  // The variables are the request's, in its order; the old ones are gone.
  ASSERT_EQ(after->env().keys().length(), 2);
  EXPECT_EQ(farmsim::str(*after->env().keys().get(0)), "B");
  EXPECT_EQ(farmsim::str(after->env().value("A")), "1");
  EXPECT_FALSE(after->env().exists("KEEP"));

  const std::vector<farmsim::HistoryEntry> events = farm->history(id);
  ASSERT_FALSE(events.empty());
  // The job's last event lists the changed fields in the order of the request, separated by
  // commas. These two are neighbours in the table, so finding them joined checks both.
  EXPECT_NE(events.back().comment.find("prod_custom5,preflights"), std::string::npos)
      << events.back().comment;
  EXPECT_EQ(events.back().comment.find("no_such_field"), std::string::npos);
}

}  // namespace
}  // namespace farmtest
