// The job and host queries against the simulated farm: full queries, the cache keyed by query
// with its expiry on the application's clock (requests counted at the farm), and the global
// job limits the configuration adds.

#include "farm/FarmQueries.h"

#include <gtest/gtest.h>

#include "KilnFarmTest.h"
#include "QtPrinters.h"
#include "ScopedConfigValue.h"
#include "config/Constants.h"
#include "util/Clock.h"
#include "zxsettings.h"

#include <QThread>

namespace farm_queries_test {

using farm::KilnJobList;

// The registry lives as long as the process: each test asks for a field of its own, so keys
// differ between tests.
ZxQuery byId(int id, const char* sign = "=", const char* field = "name") {
  ZxQuery query;
  query.fields().append(new ZxField(ZxString("id")));
  query.fields().append(new ZxField(ZxString(field)));
  query.filters().append(new ZxFilter(ZxString("id"), ZxString(sign), ZxString(id)));
  return query;
}

TEST(JobQueryKey, FieldsThenFilterNamesAndValues) {
  EXPECT_EQ(farm::jobQueryKey(byId(42)), "idnameid42");
  EXPECT_EQ(farm::jobQueryKey(ZxQuery()), "");
  // Sign, limit and order are not part of the key.
  ZxQuery other = byId(42, ">");
  other.limit(5);
  other.order_by(ZxString("id DESC"));
  EXPECT_EQ(farm::jobQueryKey(other), "idnameid42");
  ZxQuery two;
  two.filters().append(new ZxFilter(ZxString("user"), ZxString("ann")));
  two.filters().append(new ZxFilter(ZxString("status"), ZxString("running")));
  EXPECT_EQ(farm::jobQueryKey(two), "userannstatusrunning");
}

class JobQueries : public kilntest::FarmTest {
 protected:
  void SetUp() override {
    FarmTest::SetUp();
    util::Clock::fix(start);
  }
  void TearDown() override {
    util::Clock::release();
    FarmTest::TearDown();
  }
  // Connections the farm has served to the end; it counts one after its reply has gone, so wait
  // (a bounded while) until none is being served.
  long long requests() {
    for (int i = 0; i < 2000 && server->active() > 0; ++i) QThread::msleep(1);
    return server->served();
  }
  void at(qint64 ms) { util::Clock::fix(start.addMSecs(ms)); }

  const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000);
};

TEST_F(JobQueries, FullQueryConvertsEveryJobAndReplacesTheList) {
  submit({job("a", 1), job("b", 2), job("c", 3)});
  ZxQuery all;
  KilnJobList jobs{std::make_shared<type::KilnJob>()};
  farm::runFullZxjobinfo(all, jobs);
  ASSERT_EQ(jobs.size(), 3);
  EXPECT_EQ(jobs[1]->name, "b");
  EXPECT_EQ(jobs[2]->agenda.size(), 3);
  EXPECT_EQ(all.filters().length(), 0);  // the caller's query is not changed
}

TEST_F(JobQueries, NothingHappensWhileTheClientTimeoutIsBelowTwoMilliseconds) {
  submit({job("a", 1)});
  const auto kept = std::make_shared<type::KilnJob>();
  KilnJobList jobs{kept};
  farm::KilnWorkerList workers;
  zxsettimeout(1);
  const long long before = requests();
  ZxQuery query = byId(1);
  farm::runFullZxjobinfo(query, jobs);
  farm::runZxjobinfo(query, jobs, 1000);
  farm::runFullZxhostinfo(query, workers);
  EXPECT_EQ(requests(), before);
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_EQ(jobs[0], kept);
}

TEST_F(JobQueries, AFailedRequestGivesAnEmptyList) {
  KilnJobList jobs{std::make_shared<type::KilnJob>()};
  server->stop();
  ZxQuery query;
  farm::runFullZxjobinfo(query, jobs);
  EXPECT_TRUE(jobs.isEmpty());
}

TEST_F(JobQueries, CachedQueryServesOneBuildUntilItsTimeoutHasPassed) {
  const std::vector<int> ids = submit({job("cached", 1), job("other", 1)});
  ZxQuery query = byId(ids[0], "=", "label");
  KilnJobList first, second, third;
  long long before = requests();
  farm::runZxjobinfo(query, first, 1000);
  EXPECT_EQ(requests(), before + 1);
  ASSERT_EQ(first.size(), 1);
  EXPECT_EQ(first[0]->name, "cached");

  // Another sign, limit, order and time-out: the same key, the same records, the first time-out.
  ZxQuery alike = byId(ids[0], ">", "label");
  alike.limit(3);
  at(1000);  // equal to the time-out: still fresh
  farm::runZxjobinfo(alike, second, 60000);
  EXPECT_EQ(requests(), before + 1);
  ASSERT_EQ(second.size(), 1);
  EXPECT_EQ(second[0], first[0]);

  // Past the time-out the entry is freed by the next call's expiry pass and built again from
  // the query that made it.
  at(1001);
  farm::runZxjobinfo(alike, third, 60000);
  EXPECT_EQ(requests(), before + 2);
  ASSERT_EQ(third.size(), 1);
  EXPECT_NE(third[0], first[0]);
  EXPECT_EQ(third[0]->name, "cached");
}

TEST_F(JobQueries, AnExpiredEntryIsFreedByACallWithAnotherKey) {
  const std::vector<int> ids = submit({job("one", 1), job("two", 1)});
  ZxQuery one = byId(ids[0], "=", "user"), two = byId(ids[1], "=", "user");
  KilnJobList a, b;
  farm::runZxjobinfo(one, a, 500);
  at(10000);
  const long long before = requests();
  farm::runZxjobinfo(two, b, 500);  // frees "one" on its way
  EXPECT_EQ(requests(), before + 1);
  farm::runZxjobinfo(one, a, 500);
  EXPECT_EQ(requests(), before + 2);
  ASSERT_EQ(a.size(), 1);
  EXPECT_EQ(a[0]->name, "one");
}

TEST_F(JobQueries, EmptyKeyIsAnsweredByTheFullEntryBuiltOnce) {
  submit({job("x", 1)});
  ZxQuery empty;
  KilnJobList first, later;
  farm::runZxjobinfo(empty, first, 10);
  const long long before = requests();
  submit({job("y", 1)});
  at(3600 * 1000);
  ZxQuery other = byId(1, "=", "status");
  KilnJobList ignored;
  farm::runZxjobinfo(other, ignored, 10);  // an expiry pass, which the full entry takes no part in
  farm::runZxjobinfo(empty, later, 10);
  EXPECT_EQ(later, first);
  EXPECT_EQ(requests(), before + 2);  // the submission and the other query only
}

// The supervisor's clock at farm time 1000000000, with no clock offset file.
class GlobalJobFilters : public zxtest::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    clockAt(time_t(1000000000) + ZxTime::kEpoch);
  }
};

TEST_F(GlobalJobFilters, LimitsFromTheConfiguration) {
  namespace c = config::constants;
  const int now = 1000000000;
  const struct {
    int days, jobs;
    bool byLastUpdate;
    int limit;
    const char* order;
    QStringList filters;  // name sign value
  } cases[] = {
      {0, 0, false, 0, "", {}},
      {0, 50, false, 50, "id DESC", {}},
      {0, 50, true, 50, "lastupdate DESC", {}},
      {3,
       0,
       false,
       0,
       "",
       {QStringLiteral("timesubmit >= %1").arg(now - 3 * 86400),
        QStringLiteral("timesubmit <= %1").arg(now)}},
      {2,
       10,
       true,
       10,
       "lastupdate DESC",
       {QStringLiteral("lastupdate > %1").arg(now - 2 * 86400)}},
      {-1, -5, true, 0, "", {}},
  };
  for (const auto& t : cases) {
    kilntest::ScopedConfigValue days(c::configUIJobLimitNDays, t.days);
    kilntest::ScopedConfigValue jobs(c::configUIJobLimitNJobs, t.jobs);
    kilntest::ScopedConfigValue mode(c::configUIJobLimitLastUpdate, t.byLastUpdate);
    ZxQuery query;
    query.filters().append(new ZxFilter(ZxString("user"), ZxString("ann")));
    farm::applyGlobalJobFilters(query);
    EXPECT_EQ(query.limit(), t.limit) << t.days << " " << t.jobs;
    EXPECT_STREQ(query.order_by().value(), t.order) << t.days << " " << t.jobs;
    QStringList filters;
    for (int i = 1; i < query.filters().length(); ++i) {
      const ZxFilter* f = query.filters().get(i);
      filters << QStringLiteral("%1 %2 %3")
                     .arg(f->name().value(), ZxString(f->sign()).value(),
                          f->fields().get(0)->value().value());
    }
    EXPECT_EQ(filters, t.filters) << t.days << " " << t.jobs;
    EXPECT_STREQ(query.filters().get(0)->name().value(), "user");  // appended after
  }
}

}  // namespace farm_queries_test
