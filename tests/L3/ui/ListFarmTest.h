#pragma once

#include <QDateTime>

#include "KilnFarmTest.h"
#include "ScopedAdministrator.h"
#include "WindowState.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "proxy/KilnSupervisorProxyClient.h"
#include "ui/KilnUIMainWindow.h"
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

// The main window of an administrator against that farm, from no saved window state.
class MainWindowFarmTest : public ListFarmTest {
 protected:
  void SetUp() override {
    ListFarmTest::SetUp();
    clearWindowState();
    config::InternalConfigManager::setSupervisorAddress(QStringLiteral("127.0.0.1"));
    // No farm database here: the worker list asks once and goes on without running instances.
    config::InternalConfigManager::setConfig(config::constants::configInternalFarmDatabaseAttempts,
                                             "1");
    config::InternalConfigManager::setConfig(
        config::constants::configInternalFarmDatabaseConnectTimeout, "1");
    // The pushes of these tests are the client's signals: no service answers on its port.
    ui::KilnUIMainWindow::webSocketClient()->stop();
  }
  void TearDown() override {
    clearWindowState();
    ListFarmTest::TearDown();
  }
  ScopedAdministrator admin{true};
};

}  // namespace kilntest
