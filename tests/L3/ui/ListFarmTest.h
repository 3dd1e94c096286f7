#pragma once

#include <QDateTime>
#include <QTest>
#include <memory>

#include "KilnFarmTest.h"
#include "ScopedAdministrator.h"
#include "WindowState.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "proxy/KilnSupervisorProxyClient.h"
#include "type/KilnItem.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/widget/CustomModelViewDock.h"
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

  // For a main window on this farm: its supervisor, no farm database (the worker list asks
  // once and goes on without running instances), and no proxy service (pushes are the
  // client's signals, emitted by the tests).
  static void useFarmForMainWindow() {
    using namespace config;
    InternalConfigManager::setSupervisorAddress(QStringLiteral("127.0.0.1"));
    InternalConfigManager::setConfig(constants::configInternalFarmDatabaseAttempts, "1");
    InternalConfigManager::setConfig(constants::configInternalFarmDatabaseConnectTimeout, "1");
    ui::KilnUIMainWindow::webSocketClient()->stop();
  }
};

// The main window of an administrator against that farm, from no saved window state.
class MainWindowFarmTest : public ListFarmTest {
 protected:
  void SetUp() override {
    ListFarmTest::SetUp();
    clearWindowState();
    useFarmForMainWindow();
  }
  void TearDown() override {
    clearWindowState();
    ListFarmTest::TearDown();
  }
  ScopedAdministrator admin{true};
};

// Waits until the dock holds n rows.
inline ::testing::AssertionResult holdsRows(ui::widget::CustomModelViewDock* dock, int n) {
  for (int i = 0; i < 200 && dock->items().size() != n; ++i) QTest::qWait(25);
  if (dock->items().size() == n) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << dock->items().size() << " rows, not " << n;
}

// The dock's row of the job of that id, or of the worker of that name; null when it has none.
inline std::shared_ptr<type::KilnItem> jobRow(ui::widget::CustomModelViewDock* dock, int id) {
  for (const auto& item : dock->items()) {
    const auto element = item->element();
    if (element && element->asJob() && element->asJob()->id == id) return item;
  }
  return nullptr;
}
inline std::shared_ptr<type::KilnItem> workerRow(ui::widget::CustomModelViewDock* dock,
                                                 const QString& name) {
  for (const auto& item : dock->items()) {
    const auto element = item->element();
    if (element && element->asWorker() && element->asWorker()->name == name) return item;
  }
  return nullptr;
}

}  // namespace kilntest
