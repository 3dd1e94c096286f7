// Farm records into application records: jobs and workers as the simulated farm returns them,
// and the small text rules (lists, key=value maps, slots, versions, reasons) as tables.

#include "farm/RecordConversion.h"

#include <gtest/gtest.h>

#include "KilnFarmTest.h"
#include "QtPrinters.h"
#include "ZxHost.h"
#include "ZxHostList.h"
#include "ZxJob.h"
#include "ZxPackage.h"
#include "ZxStatusTally.h"
#include "config/Constants.h"
#include "zxquery.h"

namespace record_conversion_test {

using farm::fieldStringToList;
using farm::keyValueStringToMap;
using farm::zxHostToKilnWorker;
using farm::zxJobToKilnJob;

// Builds the expected moment for a farm time by adding the farm's epoch offset. The widening to
// qint64 comes before the addition, so a large farm time cannot overflow an int. Farm time 0 gives
// the offset itself, a real date, so the "--" of an unset time has to come from the conversion.
QDateTime farmMoment(int farmSeconds) {
  return QDateTime::fromSecsSinceEpoch(qint64(farmSeconds) + config::constants::kilnEpochOffset);
}

// Reads records back through the farm's query calls after a submission, so the conversion is tried
// on what the farm answers and not on the object the test filled in. Both helpers return null when
// the query fails or the record is not there, and callers assert on that before they dereference.
class FarmRecordConversion : public kilntest::FarmTest {
 protected:
  std::unique_ptr<ZxJob> fetchJob(int id) {
    ZxQuery query;
    query.filters().append(new ZxFilter("id", ZxString(id)));
    ZxJobList list;
    // Anything but exactly one match counts as a failure, so a filter that let other jobs through
    // could not hand the test the wrong record.
    if (!zxjobinfo(query, list) || list.length() != 1) return nullptr;
    // Taking the job off the list passes it to the caller; it has to outlive the list, which ends
    // with this method.
    return std::unique_ptr<ZxJob>(list.shift());
  }
  std::unique_ptr<ZxHost> fetchHost(int index) {
    ZxQuery query;
    ZxHostList list;
    if (!zxhostinfo(query, list) || list.length() <= index) return nullptr;
    // Unlike the job above, the host stays in its list, so the caller gets a copy that remains
    // valid once the list is gone.
    return std::make_unique<ZxHost>(*list.get(index));
  }
};

// Submits one job with a distinct value in nearly every field, lets the farm run for a second and
// compares the converted record. Distinct values matter: two swapped production fields, say show
// and shot, would otherwise pass. Fields the farm sets itself, such as times and user, are
// compared with the fetched record.
TEST_F(FarmRecordConversion, JobFieldsFromTheFarmsRecord) {
  ZxJob* submitted = job("shot 42", 3, 2);
  submitted->label("lbl");
  submitted->reason("Held by wrangler..");
  submitted->range("1-3");
  submitted->prototype("cmdrange");
  submitted->cluster("/sim");
  submitted->prod_client("client");
  submitted->prod_show("show");
  submitted->prod_seq("seq");
  submitted->prod_shot("shot");
  submitted->prod_dept("lighting");
  submitted->prod_custom1("c1");
  submitted->prod_custom5("c5");
  submitted->requirements("host.os=linux");
  submitted->restrictions("r");
  submitted->dependency("");
  // Three rules meet here: the host.kiln_class entry is dropped, "a=b=c" keeps just "b" as its
  // value, and an ordinary entry passes unchanged. Two entries are left of three.
  submitted->reservations("host.processors=2,host.kiln_class=x,a=b=c");
  submitted->priority(7);
  submitted->max_cpus(4);
  submitted->env().set("PATH", "/bin");
  // Text outside ASCII shows that values are decoded as UTF-8; a Latin-1 reading would give two
  // characters for each accented letter.
  submitted->env().set("Z", "ünï");
  // Blanks around the names go, but the closing comma leaves an empty third entry, which the
  // expected list below includes.
  submitted->groups(" sim , render,");
  const std::vector<int> ids = submit({submitted});
  ASSERT_EQ(ids.size(), 1u);
  advance(1);

  std::unique_ptr<ZxJob> record = fetchJob(ids[0]);
  ASSERT_TRUE(record);
  const std::shared_ptr<type::KilnJob> converted = zxJobToKilnJob(record.get());
  // The reference points into the record that the shared pointer above owns, so that pointer must
  // stay in scope for all the checks.
  const type::KilnJob& k = *converted;
  EXPECT_EQ(k.id, ids[0]);
  EXPECT_EQ(k.name, "shot 42");
  EXPECT_EQ(k.label, "lbl");
  EXPECT_EQ(k.reason, "Held by wrangler.");  // only the last full stop goes
  EXPECT_EQ(k.range, "1-3");
  EXPECT_EQ(k.prototype, "cmdrange");
  EXPECT_EQ(k.status, "running");
  EXPECT_EQ((QStringList{k.client, k.show, k.sequence, k.shot, k.department, k.custom1, k.custom5}),
            (QStringList{"client", "show", "seq", "shot", "lighting", "c1", "c5"}));
  EXPECT_EQ(k.requirements, "host.os=linux");
  EXPECT_EQ(k.reservations, (QMap<QString, QString>{{"host.processors", "2"}, {"a", "b"}}));
  EXPECT_EQ(k.env, (QMap<QString, QString>{{"PATH", "/bin"}, {"Z", "ünï"}}));
  EXPECT_EQ(k.groups, (QStringList{"sim", "render", ""}));
  EXPECT_TRUE(k.hosts.isEmpty());
  EXPECT_EQ(k.priority, 7);
  EXPECT_EQ(k.cpus, 2);
  EXPECT_EQ(k.maxCpus, 4);
  EXPECT_EQ(k.todo, record->todo());
  EXPECT_EQ(k.user, QString::fromUtf8(record->user().value()));

  // Two instances started in the first second; the third item waits.
  ASSERT_EQ(k.subJobs.size(), 2);
  EXPECT_EQ(k.subJobs[0].id, 0);
  EXPECT_EQ(k.subJobs[1].id, 1);
  EXPECT_EQ(k.subJobs[0].status, "running");
  EXPECT_EQ(k.subJobs[0].host, QString::fromUtf8(farm->workerName(0).value()));
  EXPECT_EQ(k.subJobs[0].address,
            QString::number(static_cast<qint32>(farm->workerAddress(0).value())));
  ASSERT_EQ(k.agenda.size(), 3);
  EXPECT_EQ(k.agenda[0].name, "1");
  EXPECT_EQ(k.agenda[0].status, "running");
  EXPECT_EQ(k.agenda[2].status, "pending");
  EXPECT_EQ(k.agenda[0].timeStart, farmMoment(record->agenda().get(0)->timestart().value()));
  EXPECT_EQ(k.todoTally.running, 2);
  EXPECT_EQ(k.todoTally.pending, 1);
  EXPECT_EQ(k.todoTally.total, 3);
  EXPECT_EQ(k.cpusTally.running, 2);

  EXPECT_EQ(k.timeSubmit, farmMoment(record->timesubmit().value()));
  EXPECT_EQ(k.timeStart, QVariant(farmMoment(record->timestart().value())));
  EXPECT_EQ(k.timeComplete, QVariant(QStringLiteral("--")));  // farm time 0
  EXPECT_EQ(k.eta, QVariant(QStringLiteral("--")));
  EXPECT_EQ(k.lastUpdate, farmMoment(record->lastupdate().value()));
}

// One job with a single instance occupies one of the first worker's two slots, which gives "1/2"
// and "running". The second worker has nothing to do and must read "idle", so the state is seen to
// follow the slots.
TEST_F(FarmRecordConversion, WorkerFieldsFromTheFarmsRecord) {
  submit({job("busy", 1, 1)});
  advance(1);
  std::unique_ptr<ZxHost> host = fetchHost(0);
  ASSERT_TRUE(host);
  const std::shared_ptr<type::KilnWorker> converted = zxHostToKilnWorker(host.get());
  const type::KilnWorker& w = *converted;
  EXPECT_EQ(w.name, QString::fromUtf8(farm->workerName(0).value()));
  EXPECT_EQ(w.state, "running");
  EXPECT_EQ(w.slot, "1/2");
  EXPECT_EQ(w.processors, 2);
  EXPECT_EQ(w.cores, 2);
  EXPECT_EQ(w.memoryFirst, 8192);  // used
  EXPECT_EQ(w.memory, 16384);
  EXPECT_EQ(w.os, "linux");
  EXPECT_EQ(w.version, "8.1-0");
  EXPECT_EQ(w.majorVersion, 8);
  EXPECT_EQ(w.minorVersion, 1);
  EXPECT_EQ(w.pointVersion, "0");
  EXPECT_EQ(w.patchVersion, "Unknown");
  EXPECT_EQ(w.jobTypes, (QStringList{"cmdline", "cmdrange"}));
  EXPECT_EQ(w.groups, "sim");
  EXPECT_EQ(w.address, QString::fromUtf8(farm->workerAddress(0).stringvalue().value()));
  EXPECT_EQ(w.macAddress, QString::fromUtf8(farm->workerMac(0).value().value()));
  ASSERT_EQ(w.subJobs.size(), 1);
  EXPECT_EQ(w.subJobs[0].status, "running");
  EXPECT_TRUE(w.runningJobs.isEmpty());  // filled per load from the farm database

  std::unique_ptr<ZxHost> idle = fetchHost(1);
  ASSERT_TRUE(idle);
  EXPECT_EQ(zxHostToKilnWorker(idle.get())->state, "idle");
}

// A null record gives a default record, not a null pointer, so callers may dereference the result
// without a check.
TEST(RecordConversion, NullRecordsGiveDefaults) {
  EXPECT_EQ(*zxJobToKilnJob(nullptr), type::KilnJob());
  EXPECT_EQ(*zxHostToKilnWorker(nullptr), type::KilnWorker());
  EXPECT_EQ(farm::zxSubjobToKilnSubJob(nullptr), type::KilnSubJob());
}

// A null entry becomes a default record and is not skipped, so the converted list has the same
// length as the farm's and positions still correspond.
TEST(RecordConversion, NullListEntriesStillGiveRecords) {
  ZxJob job;
  job.subjobs().append(nullptr);
  job.agenda().append(nullptr);
  const std::shared_ptr<type::KilnJob> k = zxJobToKilnJob(&job);
  ASSERT_EQ(k->subJobs.size(), 1);
  EXPECT_EQ(k->subJobs[0], type::KilnSubJob());
  ASSERT_EQ(k->agenda.size(), 1);
  EXPECT_EQ(k->agenda[0], type::KilnWork());
}

// The eleven counts add up to 1 + 2 + 4 + ... + 1024 = 2047, and any subset has its own sum:
// without blocked, for example, the total would be 2039. The group counts are not set here but
// read back from the tally, and adding a nonzero one to the total would push it past 2047.
TEST(RecordConversion, TallyTotalLeavesOutTheGroupCounts) {
  ZxStatusTally tally;
  // Distinct powers of two show which counts went into the total.
  tally.complete(1);
  tally.failed(2);
  tally.killed(4);
  tally.blocked(8);
  tally.waiting(16);
  tally.suspended(32);
  tally.pending(64);
  tally.running(128);
  tally.warning(256);
  tally.badlogin(512);
  tally.unknown(1024);
  const type::KilnStatusTally k = farm::zxStatusTallyToKilnStatusTally(tally);
  EXPECT_EQ(k.total, 2047);
  EXPECT_EQ(k.assigned, tally.assigned());
  EXPECT_EQ(k.active, tally.active());
  EXPECT_EQ(k.done, tally.done());
  // Without this, three group counts of zero would satisfy the comparisons above and prove nothing
  // about the total.
  EXPECT_GT(k.assigned + k.active + k.done, 0);
}

// The root itself does not appear: its two children become the job's top-level packages. "frames"
// is added before "cmd", so an alphabetical order would fail, and its own children "1" and "2"
// must stay nested beneath it.
TEST(RecordConversion, PackageTreeKeepsOrderAndDepthWithoutTheRoot) {
  ZxPackage root;
  auto* frames = new ZxPackage("frames", "");
  frames->push(ZxString("1"));
  frames->push(ZxString("2"));
  root.set(frames);
  root.set("cmd", "render -f");
  ZxJob job;
  job.package(root);
  const std::shared_ptr<type::KilnJob> k = zxJobToKilnJob(&job);
  ASSERT_EQ(k->packages.size(), 2);
  EXPECT_EQ(k->packages[0].name, "frames");
  ASSERT_EQ(k->packages[0].packages.size(), 2);
  EXPECT_EQ(k->packages[0].packages[0].value, "1");
  EXPECT_EQ(k->packages[0].packages[1].value, "2");
  EXPECT_EQ(k->packages[0].objectType, frames->objtype());
  EXPECT_EQ(k->packages[1].name, "cmd");
  EXPECT_EQ(k->packages[1].value, "render -f");
  EXPECT_TRUE(k->packages[1].packages.isEmpty());
}

// Start, completion and eta can hold either a moment or the text "--", so a zero can be shown as
// dashes. The submission time is compared as a plain moment, and there a zero converts like any
// other number.
TEST(RecordConversion, ZeroFarmTimesShowDashesButSubmissionStaysATime) {
  ZxJob job;
  job.timestart(ZxTime(100));
  const std::shared_ptr<type::KilnJob> k = zxJobToKilnJob(&job);
  EXPECT_EQ(k->timeStart, QVariant(farmMoment(100)));
  EXPECT_EQ(k->timeComplete, QVariant(QStringLiteral("--")));
  EXPECT_EQ(k->eta, QVariant(QStringLiteral("--")));
  EXPECT_EQ(k->timeSubmit, farmMoment(0));
}

TEST(RecordConversion, WorkAndInstanceAddressesAreSignedDecimal) {
  ZxJob job;
  auto* work = new ZxWork;
  work->address(ZxAddress(ZxString("200.1.2.3")));
  job.agenda().append(work);
  auto* instance = new ZxSubjob;
  instance->address(ZxAddress(ZxString("10.0.0.1")));
  job.subjobs().append(instance);
  const std::shared_ptr<type::KilnJob> k = zxJobToKilnJob(&job);
  EXPECT_EQ(k->agenda[0].address, QString::number(qint32(0xC8010203u)));
  EXPECT_TRUE(k->agenda[0].address.startsWith('-'));
  EXPECT_EQ(k->subJobs[0].address, "167772161");
}

// At most one stop is removed, so "down.." keeps one and "." becomes empty. Jobs and workers go
// through the same table because both must follow the rule.
TEST(RecordConversion, ReasonLosesOneFinalStop) {
  const struct {
    const char* reason;
    const char* expected;
  } cases[] = {{"", ""}, {"down.", "down"}, {"down..", "down."}, {"down", "down"}, {".", ""}};
  for (const auto& c : cases) {
    ZxJob job;
    job.reason(c.reason);
    ZxHost host;
    host.reason(ZxString(c.reason));
    EXPECT_EQ(zxJobToKilnJob(&job)->reason, c.expected) << c.reason;
    EXPECT_EQ(zxHostToKilnWorker(&host)->reason, c.expected) << c.reason;
  }
}

// Empty or blank text gives an empty list, not a list with one empty name. Once there is a
// separator, empty entries are kept: "a,,b" has three entries and "," has two.
TEST(RecordConversion, FieldStringToList) {
  const struct {
    const char* text;
    QStringList expected;
  } cases[] = {
      {"", {}},        {"   ", {}},      {"a, b ,c", {"a", "b", "c"}}, {"a,,b", {"a", "", "b"}},
      {",", {"", ""}}, {"one", {"one"}},
  };
  for (const auto& c : cases) EXPECT_EQ(fieldStringToList(c.text, ","), c.expected) << c.text;
}

// A later duplicate key wins, so "a=1,a=2" gives 2. A word without "=" is kept with an empty
// value, while an entry with an empty key is dropped. Unlike the list reading above, this one does
// not trim: " host.os" keeps its leading blank, so a lookup of "host.os" would miss it.
TEST(RecordConversion, KeyValueStringToMap) {
  using Map = QMap<QString, QString>;
  const struct {
    const char* text;
    Map expected;
  } cases[] = {
      {"", {}},
      {"a=1,b=2", {{"a", "1"}, {"b", "2"}}},
      {"host.kiln_class=x,a=1", {{"a", "1"}}},
      {"a=b=c", {{"a", "b"}}},
      {"a=1,a=2", {{"a", "2"}}},
      {"flag,=v", {{"flag", ""}}},
      {" host.os=linux", {{" host.os", "linux"}}},  // blanks are kept
  };
  for (const auto& c : cases) EXPECT_EQ(keyValueStringToMap(c.text), c.expected) << c.text;
}

// With state 1 the slots decide: no slots at all is "locked", none used is "idle", some used is
// "running". State 257 gives "down" even with the same "0/8" that otherwise means idle. "x/y"
// counts as running although neither half is a number, and its processors fall back to 0.
TEST(RecordConversion, WorkerStateAndProcessorsFromSlots) {
  const struct {
    const char* resources;
    int state;
    const char* expectedState;
    int processors;
    const char* slot;
  } cases[] = {
      {"host.processors=0/0", 1, "locked", 0, "0/0"},
      {"host.processors=0/8", 1, "idle", 8, "0/8"},
      {"host.processors=3/8", 1, "running", 8, "3/8"},
      {"host.processors=0/8", 257, "down", 8, "0/8"},
      {"host.processors=4", 1, "active", 0, "4"},  // no "/": the slot alone
      {"", 1, "active", 0, ""},
      {"host.processors=x/y", 1, "running", 0, "x/y"},
  };
  for (const auto& c : cases) {
    ZxHost host;
    host.name(ZxString("slots"));
    host.resources(ZxString(c.resources));
    host.state(ZxState(c.state));
    const std::shared_ptr<type::KilnWorker> w = zxHostToKilnWorker(&host);
    EXPECT_EQ(w->state, c.expectedState) << c.resources << " " << c.state;
    EXPECT_EQ(w->processors, c.processors) << c.resources;
    EXPECT_EQ(w->slot, c.slot) << c.resources;
  }
}

// Memory is read as used/total, and cores come from the second half, so "2/16" gives 16. Each half
// converts separately: in "1/99999999999" the total is beyond an int and becomes 0 while the used
// part is still 1. Leading zeros do not mean octal, so "0012" is 12. Without a slash there is
// nothing to split, and both numbers are 0.
TEST(RecordConversion, WorkerMemoryAndCores) {
  const struct {
    const char* resources;
    int used, total, cores;
  } cases[] = {
      {"host.memory=1024/16384,host.cores=2/16", 1024, 16384, 16},
      {"host.memory=16384", 0, 0, 0},
      {"host.memory=a/b,host.cores=1/", 0, 0, 0},
      {"host.memory=0012/0100,host.cores=4/032", 12, 100, 32},
      {"host.memory=+5/-3", 5, -3, 0},
      {"host.memory=999999999/1000000000", 999999999, 1000000000, 0},
      {"host.memory=1/99999999999", 1, 0, 0},
  };
  for (const auto& c : cases) {
    ZxHost host;
    host.resources(ZxString(c.resources));
    const std::shared_ptr<type::KilnWorker> w = zxHostToKilnWorker(&host);
    EXPECT_EQ(w->memoryFirst, c.used) << c.resources;
    EXPECT_EQ(w->memory, c.total) << c.resources;
    EXPECT_EQ(w->cores, c.cores) << c.resources;
  }
}

// The full text is kept in version whether or not it can be split. Splitting needs digits, a
// single character, digits, a dash and a point part that starts with a digit: "7a5-1 rc" passes,
// "7..5-1" and "7.5-x1" do not. Text that does not fit leaves 0, 0 and "0". A major number too
// large for an int becomes 0 on its own, with minor and point still read.
TEST(RecordConversion, WorkerVersion) {
  const struct {
    const char* properties;
    const char* version;
    int major, minor;
    const char* point;
  } cases[] = {
      {"host.kiln_version=7.5-2b", "7.5-2b", 7, 5, "2b"},
      {"host.kiln_version=7.5", "7.5", 0, 0, "0"},
      {"host.os=linux", "Unknown", 0, 0, "0"},
      {"host.kiln_version=10_12-3", "10_12-3", 10, 12, "3"},
      {"host.kiln_version=7a5-1 rc", "7a5-1 rc", 7, 5, "1 rc"},
      {"host.kiln_version=7..5-1", "7..5-1", 0, 0, "0"},
      {"host.kiln_version=7.5-", "7.5-", 0, 0, "0"},
      {"host.kiln_version=7.5-x1", "7.5-x1", 0, 0, "0"},
      {"host.kiln_version=7.5_1-2", "7.5_1-2", 0, 0, "0"},
      {"host.kiln_version=-7.5-1", "-7.5-1", 0, 0, "0"},
      {"host.kiln_version=12345678901.2-3", "12345678901.2-3", 0, 2, "3"},  // beyond an int
      {"host.kiln_version=7.5-1\n", "7.5-1\n", 7, 5, "1"},  // "$" before a last line break
      {"host.kiln_version=7.5-1\n2", "7.5-1\n2", 0, 0, "0"},
  };
  for (const auto& c : cases) {
    ZxHost host;
    host.properties(ZxString(c.properties));
    const std::shared_ptr<type::KilnWorker> w = zxHostToKilnWorker(&host);
    EXPECT_EQ(w->version, c.version) << c.properties;
    EXPECT_EQ(w->majorVersion, c.major) << c.properties;
    EXPECT_EQ(w->minorVersion, c.minor) << c.properties;
    EXPECT_EQ(w->pointVersion, c.point) << c.properties;
    EXPECT_EQ(w->patchVersion, "Unknown");
  }
}

// Workers that repeat texts share their readings; none may take another's.
TEST(RecordConversion, WorkersOfManyKindsKeepTheirOwnTexts) {
  // The checks below repeat this arithmetic, so both must change together. Worker 1234, for
  // example, has slots "2/12" and used memory 1234. The memory figure makes each of the 2000
  // resource texts different, which would expose a reading taken from another worker.
  const auto resources = [](int i) {
    return "host.processors=" + std::to_string(i % 7) + "/" + std::to_string(8 + i % 5) +
           ",host.memory=" + std::to_string(i) + "/65536";
  };
  // These texts repeat every 11 * 13 * 3 = 429 workers, so within one round the same text comes up
  // again for workers whose resources differ. Worker 1234 gets "os2" and version "8.12-1".
  const auto properties = [](int i) {
    return "host.os=os" + std::to_string(i % 11) + ",host.kiln_version=8." +
           std::to_string(i % 13) + "-" + std::to_string(i % 3);
  };
  // The second round goes through the same workers backwards, from 1999 to 0, so texts already
  // read once come back in another order.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 2000; ++i) {
      const int n = round ? 1999 - i : i;
      ZxHost host;
      host.name(ZxString(("kinds" + std::to_string(n)).c_str()));
      host.state(ZxState(1));
      host.resources(ZxString(resources(n).c_str()));
      host.properties(ZxString(properties(n).c_str()));
      host.jobtypes(ZxString(("a" + std::to_string(n % 17) + ", b").c_str()));
      host.groups(ZxString(("g" + std::to_string(n % 19)).c_str()));
      const std::shared_ptr<type::KilnWorker> w = zxHostToKilnWorker(&host);
      // The expected map comes from reading this worker's text directly. Assertions that stop at
      // the first mismatch keep one wrong reading from filling the log with thousands of failures.
      ASSERT_EQ(w->resources, keyValueStringToMap(QString::fromStdString(resources(n)))) << n;
      ASSERT_EQ(w->properties, keyValueStringToMap(QString::fromStdString(properties(n)))) << n;
      ASSERT_EQ(w->memoryFirst, n) << n;
      ASSERT_EQ(w->processors, 8 + n % 5) << n;
      // The total is at least 8, so a remainder of 0 gives "0/8" or more and means idle; the
      // "locked" case of "0/0" cannot arise here.
      ASSERT_EQ(w->state, n % 7 ? "running" : "idle") << n;
      ASSERT_EQ(w->os, QStringLiteral("os%1").arg(n % 11)) << n;
      ASSERT_EQ(w->minorVersion, n % 13) << n;
      ASSERT_EQ(w->pointVersion, QString::number(n % 3)) << n;
      ASSERT_EQ(w->jobTypes, (QStringList{QStringLiteral("a%1").arg(n % 17), "b"})) << n;
      ASSERT_EQ(w->groups, QStringLiteral("g%1").arg(n % 19)) << n;
    }
  }
}

// Covers both ends of the range and an address with the top bit set, which must not come out
// negative or reversed. All four hosts share one name, so the address has to follow the record at
// hand even when that name was converted before with another one.
TEST(RecordConversion, WorkerAddressAsTheFarmWritesIt) {
  for (const char* address : {"0.0.0.0", "10.9.99.100", "255.255.255.255", "192.168.1.20"}) {
    ZxHost host;
    host.name(ZxString("dotted"));
    host.address(ZxAddress(ZxString(address)));
    EXPECT_EQ(zxHostToKilnWorker(&host)->address, address);
    EXPECT_EQ(zxHostToKilnWorker(&host)->address,
              QString::fromUtf8(host.address().stringvalue().value()));
  }
}

TEST(RecordConversion, WorkerKeepsTheIdOfItsFirstAddress) {
  ZxHost host;
  host.name(ZxString("moving-worker"));
  host.address(ZxAddress(ZxString("10.0.0.7")));
  EXPECT_EQ(zxHostToKilnWorker(&host)->id, 0x0A000007);
  host.address(ZxAddress(ZxString("10.0.0.9")));
  const std::shared_ptr<type::KilnWorker> moved = zxHostToKilnWorker(&host);
  EXPECT_EQ(moved->id, 0x0A000007);
  EXPECT_EQ(moved->address, "10.0.0.9");
}

}  // namespace record_conversion_test
