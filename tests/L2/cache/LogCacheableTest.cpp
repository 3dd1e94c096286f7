// The job log cache: against the simulated farm for the size probe, the windows it asks for and
// the requests it saves; against a scripted log peer for slices, headers and logs that shrink.

#include "cache/impl/LogCacheable.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "AssertionText.h"
#include "KilnFarmTest.h"
#include "QtPrinters.h"
#include "ZxCommand.h"
#include "ZxHistory.h"
#include "ZxJobId.h"
#include "ZxLogList.h"
#include "farm/FarmQueries.h"
#include "zxquery.h"

namespace log_cache_test {

using cache::impl::LogCacheable;
using cache::impl::LogType;

// One log request as the peer saw it: "pos", "len" (empty when absent) and the instances.
struct Request {
  QString pos, len;
  QList<int> instances;
  bool operator==(const Request&) const = default;
};

void PrintTo(const Request& r, std::ostream* out) {
  *out << "{pos=" << r.pos.toStdString() << " len=" << r.len.toStdString() << " instances=";
  for (int i : r.instances) *out << i << ",";
  *out << "}";
}

Request describe(const ZxCommand& command) {
  Request r;
  for (int i = 0; i < command.filters().length(); ++i) {
    const ZxFilter* f = command.filters().get(i);
    const QString value = QString::fromUtf8(f->fields().get(0)->value().value());
    (QByteArray(f->name().value()) == "pos" ? r.pos : r.len) = value;
  }
  for (int i = 0; i < command.jobids().length(); ++i)
    r.instances << command.jobids().get(i)->subid();
  return r;
}

const QString rule(40, '-');

QString header(const QString& instance) {
  return rule + "\n  Job Instance: " + instance + "\n" + rule;
}

// Records every request and hands it on to the farm.
class FarmLogCache : public kilntest::FarmTest {
 protected:
  void SetUp() override {
    FarmTest::SetUp();
    LogCacheable::setFetch([this](LogType type, ZxCommand& command, ZxLogList& logs) {
      requests.append(describe(command));
      return type == cache::impl::StandardOutput ? zxstdout(command, logs)
                                                 : zxstderr(command, logs);
    });
  }
  void TearDown() override {
    LogCacheable::setFetch(nullptr);
    FarmTest::TearDown();
  }
  std::shared_ptr<type::KilnJob> fetchJob(int id) {
    ZxQuery query;
    query.filters().append(new ZxFilter("id", ZxString(id)));
    farm::KilnJobList jobs;
    farm::runFullZxjobinfo(query, jobs);
    return jobs.size() == 1 ? jobs[0] : nullptr;
  }
  // A job of two instances whose logs differ in length.
  std::shared_ptr<type::KilnJob> twoInstanceJob() {
    ZxJob* j = job("logs", 0, 2);
    for (const char* name : {"a", "a-much-longer-frame-name"}) {
      auto* w = new ZxWork;
      w->name(ZxString(name));
      j->agenda().append(w);
    }
    const std::vector<int> ids = submit({j});
    advance(1);
    return fetchJob(ids.at(0));
  }

  QList<Request> requests;
};

TEST_F(FarmLogCache, ProbesThenFetchesWholeLogsWithoutALimit) {
  const std::shared_ptr<type::KilnJob> job = twoInstanceJob();
  ASSERT_TRUE(job);
  ASSERT_EQ(job->subJobs.size(), 2);
  LogCacheable cache(job, model::JobHistory(), cache::impl::StandardOutput);
  EXPECT_EQ(requests, (QList<Request>{{"", "0", {0, 1}}, {"0", "-1", {0, 1}}}));

  // Unchanged sizes: a read only probes, and the lines come back from the files, the header as
  // three lines.
  requests.clear();
  const QStringList lines = cache.logText(0);
  EXPECT_EQ(requests, (QList<Request>{{"", "0", {0, 1}}}));
  EXPECT_EQ(lines, (QStringList{rule, QStringLiteral("  Job Instance: %1.0").arg(job->id), rule,
                                QStringLiteral("got work: %1:a - running").arg(job->id),
                                QStringLiteral("rendering frame a on %1")
                                    .arg(QString::fromUtf8(farm->workerName(0).value())),
                                ""}));
  EXPECT_TRUE(cache.logText(5).isEmpty());
  cache.free();
  EXPECT_EQ(cache.logText(0), lines);
}

TEST_F(FarmLogCache, GrownLogIsFetchedAgain) {
  const std::shared_ptr<type::KilnJob> job = twoInstanceJob();
  LogCacheable cache(job, model::JobHistory(), cache::impl::StandardOutput);
  EXPECT_FALSE(cache.logText(0).contains(QStringLiteral("frame a complete")));
  advance(10);  // the frames complete and write more
  requests.clear();
  const QStringList after = cache.logText(0);
  EXPECT_EQ(requests, (QList<Request>{{"", "0", {0, 1}}, {"0", "-1", {0, 1}}}));
  // Just fetched: the header is one element.
  EXPECT_EQ(after.first(), header(QStringLiteral("%1.0").arg(job->id)));
  EXPECT_TRUE(after.contains(QStringLiteral("frame a complete")));
  EXPECT_TRUE(after.contains(QStringLiteral("requesting work for: %1.0").arg(job->id)));
}

TEST_F(FarmLogCache, EachInstanceIsReadAtTheEndOfItsOwnLog) {
  const std::shared_ptr<type::KilnJob> job = twoInstanceJob();
  ZxCommand probe;
  probe.filters().append(new ZxFilter("len", ZxString(0)));
  for (int i : {0, 1}) {
    auto* id = new ZxJobId(job->id);
    id->subid(i);
    probe.jobids().append(id);
  }
  ZxLogList sizes;
  ASSERT_TRUE(zxstdout(probe, sizes));
  ASSERT_EQ(sizes.length(), 2);
  const qint64 size0 = sizes.get(0)->fullsize(), size1 = sizes.get(1)->fullsize();
  ASSERT_NE(size0, size1);

  // The limit known at construction is used by the first fetch.
  requests.clear();
  LogCacheable cache(job, model::JobHistory(), cache::impl::StandardOutput, 10);
  ASSERT_EQ(requests.size(), 3);
  EXPECT_EQ(requests[0], (Request{"", "0", {0, 1}}));
  const QList<Request> windows = requests.mid(1);
  EXPECT_TRUE(windows.contains(Request{QString::number(size0 - 10), "10", {0}}));
  EXPECT_TRUE(windows.contains(Request{QString::number(size1 - 10), "10", {1}}));
  EXPECT_EQ(cache.logText(0).last(), "");
  EXPECT_EQ(cache.logText(0).at(3).size(), 9);  // the last ten bytes: nine and a line break

  // A limit above the log's size reads from its start, never from a negative place.
  requests.clear();
  cache.setMaxLogSize(1 << 20);
  cache.logText(0);
  EXPECT_EQ(requests, (QList<Request>{{"", "0", {0, 1}}, {"0", "1048576", {0, 1}}}));
}

TEST_F(FarmLogCache, InstanceFilesAreTheOwnersAlone) {
  const std::shared_ptr<type::KilnJob> job = twoInstanceJob();
  LogCacheable cache(job, model::JobHistory(), cache::impl::StandardOutput);
  const QFileInfo folder(cache.folder());
  // Owner bits and nothing for group or others.
  constexpr int ownerGroupOther = 0x7077;
  EXPECT_EQ(folder.permissions() & ownerGroupOther,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QFileInfo file(QStringLiteral("%1/kiln_%2.0.out").arg(cache.folder()).arg(job->id));
  ASSERT_TRUE(file.exists());
  EXPECT_EQ(file.permissions() & ownerGroupOther, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QString path = cache.folder();
  {
    LogCacheable gone(job, model::JobHistory(), cache::impl::StandardError);
    path = gone.folder();
    EXPECT_TRUE(QFileInfo::exists(path));
  }
  EXPECT_FALSE(QFileInfo::exists(path));
}

// A log peer from texts per instance, answering "pos" and "len" as the farm does.
class ScriptedLogCache : public ::testing::Test {
 protected:
  void SetUp() override {
    LogCacheable::setFetch([this](LogType, ZxCommand& command, ZxLogList& logs) {
      const Request r = describe(command);
      requests.append(r);
      for (int instance : r.instances) {
        if (!texts.contains(instance)) continue;
        const QByteArray& text = texts[instance];
        auto* log = new ZxLog;
        log->jobid(7);
        log->subid(instance);
        log->fullsize(text.size());
        const int pos = qMax(0, r.pos.toInt());
        const QByteArray piece = text.mid(pos, r.len.toInt() < 0 ? -1 : r.len.toInt());
        log->data(piece.constData(), int(piece.size()));
        logs.append(log);
      }
      return 1;
    });
    job = std::make_shared<type::KilnJob>();
    job->id = 7;
    job->todo = 3;
    for (int i : {0, 1}) {
      type::KilnSubJob s;
      s.id = i;
      job->subJobs.append(s);
    }
  }
  void TearDown() override { LogCacheable::setFetch(nullptr); }

  static model::JobHistory history(const QStringList& works) {
    ZxHistoryList list;
    for (const QString& work : works) {
      auto* record = new ZxHistory;
      record->jobid(7);
      record->subid(0);
      record->workid(ZxString(work.toUtf8().constData()));
      record->comment(ZxString("running subjob: 7.0 on host"));
      list.append(record);
    }
    return model::JobHistory(list);
  }

  QMap<int, QByteArray> texts;
  QList<Request> requests;
  std::shared_ptr<type::KilnJob> job;
};

TEST_F(ScriptedLogCache, WorkSlicesRunFromTheirStartLineToTheNextRequest) {
  texts[0] =
      "boot\n"
      "got work: 7:a - running\n"
      "line a\n"
      "requesting work for: 7.0\n"
      "got work: 7:b - running\n"
      "first b\n"
      "requesting work for: 7.0\n"
      "got work: 7:b - running\n"
      "second b\n"
      "requesting work for: 7.0\n"
      "got work: 7:c - running\n"
      "line c\n";
  texts[1] = "got work: 7:d - running\nline d\n";
  LogCacheable cache(job, history({"a", "b", "c"}), cache::impl::StandardOutput);

  EXPECT_EQ(cache.logText(QStringLiteral("a"), 0),
            (QStringList{"got work: 7:a - running", "line a", "requesting work for: 7.0", ""}));
  // The later of two starts of one work wins.
  EXPECT_EQ(cache.logText(QStringLiteral("b"), 0),
            (QStringList{"got work: 7:b - running", "second b", "requesting work for: 7.0", ""}));
  // The last work runs to the end of the text.
  EXPECT_EQ(cache.logText(QStringLiteral("c"), 0),
            (QStringList{"got work: 7:c - running", "line c", ""}));
  // A work asked of an instance it did not run on: one empty line.
  EXPECT_EQ(cache.logText(QStringLiteral("a"), 1), QStringList{""});
  // Found in the log, but not in the history: nothing.
  EXPECT_TRUE(cache.logText(QStringLiteral("d"), 1).isEmpty());
  // Not in any log: nothing.
  EXPECT_TRUE(cache.logText(QStringLiteral("zz"), 0).isEmpty());
  // The header leads the instance's lines; read back from the file, as three lines.
  EXPECT_EQ(cache.logText(0).mid(0, 4), (QStringList{rule, "  Job Instance: 7.0", rule, "boot"}));
}

TEST_F(ScriptedLogCache, JobWithoutAgendaHasNoWorkSlices) {
  job->todo = 0;
  texts[0] = "got work: 7:a - running\nline a\n";
  LogCacheable cache(job, history({"a"}), cache::impl::StandardOutput);
  EXPECT_TRUE(cache.logText(QStringLiteral("a"), 0).isEmpty());
  EXPECT_EQ(cache.logText(0).size(), 6);  // header, two lines and the empty end
}

TEST_F(ScriptedLogCache, ShrunkLogIsFetchedAgain) {
  texts[0] = "first try, long\n";
  LogCacheable cache(job, model::JobHistory(), cache::impl::StandardOutput);
  EXPECT_EQ(cache.logText(0).at(3), "first try, long");
  texts[0] = "retry\n";  // the instance ran again and its log started over
  requests.clear();
  EXPECT_EQ(cache.logText(0).at(1), "retry");  // just fetched: the header is one element
  EXPECT_EQ(requests.size(), 2);
}

TEST_F(ScriptedLogCache, EmptyLogHasNoLinesAndKeepsItsEarlierFile) {
  texts[0] = "earlier\n";
  LogCacheable cache(job, model::JobHistory(), cache::impl::StandardOutput);
  texts[0] = "";
  EXPECT_TRUE(cache.logText(0).isEmpty());
  EXPECT_EQ(cache.logText(0), (QStringList{rule, "  Job Instance: 7.0", rule, "earlier",
                                           ""}));  // unchanged: from the file
}

TEST_F(ScriptedLogCache, ProbeWithoutAnswerKeepsWhatWasRead) {
  texts[0] = "kept\n";
  LogCacheable cache(job, model::JobHistory(), cache::impl::StandardOutput);
  texts.clear();  // the peer answers with no logs
  requests.clear();
  EXPECT_EQ(cache.logText(0).at(3), "kept");
  EXPECT_EQ(requests.size(), 1);
}

TEST(LogCache, NullJobIsAFailedAssertion) {
  EXPECT_EQ(kilntest::assertionText([] {
              LogCacheable cache(nullptr, model::JobHistory(), cache::impl::StandardOutput);
            }),
            "Invalid job passed to log cache");
}

}  // namespace log_cache_test
