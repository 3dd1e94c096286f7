#pragma once

#include <QDateTime>

#include "KilnFarmTest.h"
#include "util/Clock.h"

namespace kilntest {

// A farm for the list tests. The job list's pull goes through a process-wide query cache of
// 10 s: each test runs an hour past the one before, so it reads its own farm.
class ListFarmTest : public FarmTest {
 protected:
  void SetUp() override {
    FarmTest::SetUp();
    static int hours = 0;
    util::Clock::fix(QDateTime::currentDateTimeUtc().addSecs(3600 * ++hours));
  }
  void TearDown() override {
    util::Clock::release();
    FarmTest::TearDown();
  }
};

}  // namespace kilntest
