// The main window's state across runs in the settings store (keys, encodings, the order in
// which extra docks come back) and the layout bytes it hands to named layouts.

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDebug>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QTreeView>
#include <QtEndian>

#include "LayoutReadBack.h"
#include "ListFarmTest.h"
#include "QtPrinters.h"
#include "RefusingSecurityStore.h"
#include "config/Constants.h"
#include "config/ISecurityStore.h"
#include "config/InternalConfigManager.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/RunningInstancesWidget.h"

namespace window_state_test {

using ui::KilnUIMainWindow;
using ui::widget::CustomModelViewDock;

std::shared_ptr<QSettings> store() {
  return config::InternalConfigManager::settings();
}

// The window's keys in the store with their values, to see that nothing was written.
QStringList windowKeys() {
  QStringList all;
  const auto settings = store();
  for (const QString& key : settings->childKeys()) {
    if (!key.startsWith("STATE_") && key != "CUSTOM_DOCK_GEOMETRIES") continue;
    QString value;
    QDebug(&value) << settings->value(key);
    all.append(key + "=" + value);
  }
  return all;
}

class GuiWindowState : public kilntest::MainWindowFarmTest {};

TEST_F(GuiWindowState, AnExtraDockComesBackNamedLevelledAndPlacedWithItsHeader) {
  QByteArray header;
  {
    KilnUIMainWindow window;
    window.loadUIState();
    CustomModelViewDock* mine = window.addCustomJobDock("Mine", true);
    window.addDockWidget(Qt::RightDockWidgetArea, mine);
    mine->setLevelState({"User", "Status"});
    ASSERT_GT(mine->treeView()->header()->count(), 3);
    mine->treeView()->header()->hideSection(2);
    window.saveUIState();
    header = mine->treeView()->header()->saveState();
    // One save only: a dock named after the dock state was written would not come back.
  }
  const auto settings = store();
  EXPECT_EQ(settings->value("CUSTOM_DOCK_GEOMETRIES").toMap(),
            QVariantMap({{"Mine", QVariantMap({{"Type", "job"},
                                               {"LevelState", QStringList{"User", "Status"}}})}}));
  EXPECT_EQ(settings->value("STATE_MINE_TREE").toByteArray(), header) << "raw, not Base64";
  for (const char* key : {"STATE_GEOMETRY", "STATE_WINDOW"}) {
    const QByteArray text = settings->value(key).toByteArray();
    EXPECT_FALSE(text.isEmpty()) << key;
    EXPECT_EQ(QByteArray::fromBase64(text).toBase64(), text) << key << " is Base64 text";
  }

  KilnUIMainWindow window;
  window.loadUIState();
  CustomModelViewDock* mine = window.customDocks().value("Mine");
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->objectName(), "Mine");
  EXPECT_EQ(mine->type(), "job");
  EXPECT_EQ(mine->levelState(), QList<QString>({"User", "Status"}));
  EXPECT_FALSE(mine->isFloating());
  // Placed by the dock state, so it existed before that was restored.
  EXPECT_EQ(window.dockWidgetArea(mine), Qt::RightDockWidgetArea);
  EXPECT_TRUE(mine->treeView()->header()->isSectionHidden(2)) << "header restored after";
}

TEST_F(GuiWindowState, AFirstRunOpensWranglerAndLeavesEveryKey) {
  {
    KilnUIMainWindow window;
    window.setTheme("Blue");
    window.loadUIState();
    EXPECT_EQ(kilntest::shownDocks(window),
              kilntest::namedDocks(kilntest::builtInLayout("Wrangler"), window));
    EXPECT_TRUE(window.customDocks().isEmpty());
  }
  const auto settings = store();
  QStringList keys = settings->childKeys();
  keys.removeIf([](const QString& key) {
    return !key.startsWith("STATE_") && key != "CUSTOM_DOCK_GEOMETRIES";
  });
  keys.sort();
  EXPECT_EQ(keys,
            QStringList({"CUSTOM_DOCK_GEOMETRIES", "STATE_FRAMES_TREE", "STATE_GEOMETRY",
                         "STATE_INSTANCES_TREE", "STATE_JOBS_TREE", "STATE_RUNNING_INSTANCES_TREE",
                         "STATE_THEME", "STATE_WINDOW", "STATE_WORKERS_TREE"}));
  EXPECT_TRUE(settings->value("CUSTOM_DOCK_GEOMETRIES").toMap().isEmpty());
  EXPECT_EQ(settings->value("STATE_THEME").toString(), "Blue");
}

TEST_F(GuiWindowState, NoStateModeOpensArtistAndWritesNothing) {
  // The settings file is chosen at its first opening after the command line: the plain one.
  config::InternalConfigManager::setArguments({"kilnui"});
  store()->setValue("CUSTOM_DOCK_GEOMETRIES",
                    QVariantMap({{"Mine", QVariantMap{{"Type", "job"}}}}));
  store()->setValue("STATE_THEME", "Old");
  const QStringList before = windowKeys();
  ASSERT_EQ(before.size(), 2);
  config::InternalConfigManager::setArguments({"kilnui", "--nostate"});
  {
    KilnUIMainWindow window;
    window.loadUIState();
    EXPECT_EQ(kilntest::shownDocks(window),
              kilntest::namedDocks(kilntest::builtInLayout("Artist"), window));
    EXPECT_TRUE(window.customDocks().isEmpty()) << "saved docks are not read";
    window.close();
  }
  EXPECT_EQ(windowKeys(), before);
  config::InternalConfigManager::setArguments({"kilnui"});
}

// The form's 1233 x 1241 is larger both ways than the test platform's 800 x 800 screen: in a
// first run and in no-state mode the window, frame and all, is cut to the screen's available
// area as far as its minimum size lets it, and a geometry saved on a larger screen likewise.
TEST_F(GuiWindowState, AWindowLargerThanItsScreenIsFittedIntoIt) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_LT(area.width(), 1233);
  ASSERT_LT(area.height(), 1241);
  for (const char* mode : {"first run", "no-state mode", "saved geometry"}) {
    SCOPED_TRACE(mode);
    const QLatin1String m(mode);
    if (m == QLatin1String("no-state mode"))
      config::InternalConfigManager::setArguments({"kilnui", "--nostate"});
    if (m == QLatin1String("saved geometry")) {
      KilnUIMainWindow larger;
      larger.resize(1233, 1241);
      larger.saveUIState();
      ASSERT_TRUE(store()->contains("STATE_GEOMETRY"));
    }
    KilnUIMainWindow window;
    window.loadUIState();
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.frameGeometry().topLeft(), area.topLeft());
    EXPECT_EQ(window.frameGeometry().height(), area.height());
    // The form's minimum width, 800, stands: the frame takes a few pixels more here.
    EXPECT_EQ(window.width(), 800);
    window.close();
    config::InternalConfigManager::setArguments({"kilnui"});
  }
}

TEST_F(GuiWindowState, ExtraDocksComeBackOnlyOfKindsTheUserMayViewAndKnownTypes) {
  store()->setValue("CUSTOM_DOCK_GEOMETRIES",
                    QVariantMap({{"Workers (W)", QVariantMap{{"Type", "worker"}}},
                                 {"Jobs (J)", QVariantMap{{"Type", "job"}}},
                                 {"", QVariantMap{{"Type", "job"}}},
                                 {"Untyped", QVariantMap{{"LevelState", QStringList{"User"}}}},
                                 {"Pools", QVariantMap{{"Type", "pool"}}}}));
  config::ISecurityStore::install(
      std::make_shared<kilntest::RefusingSecurityStore>(QStringList{"KILNUI_VIEW_WORKER_LIST"}));
  {
    KilnUIMainWindow window;
    window.loadUIState();
    EXPECT_EQ(window.customDocks().keys(), QStringList({"Jobs (J)"}));
    // The restored layout may show the list: it is hidden again, and no extra one is offered.
    EXPECT_TRUE(window.mainWorkerDock()->isHidden());
    EXPECT_FALSE(window.form()->addCustomWorkerView->isEnabled());
    EXPECT_TRUE(window.form()->addCustomJobView->isEnabled());
  }
  config::ISecurityStore::install(nullptr);
  // Only docks that exist are written back.
  EXPECT_EQ(store()->value("CUSTOM_DOCK_GEOMETRIES").toMap().keys(), QStringList({"Jobs (J)"}));
}

TEST_F(GuiWindowState, ClosingTheWindowSavesAndClosesIt) {
  KilnUIMainWindow window;
  window.show();
  ASSERT_FALSE(store()->contains("STATE_WINDOW"));
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(store()->contains("STATE_WINDOW"));
  EXPECT_TRUE(KilnUIMainWindow::webSocketClient()->isStopped());
}

// ---- layout bytes ---------------------------------------------------------------------------

// A list of byte arrays as a data stream writes it: the count, then each length and its bytes,
// all big-endian.
QByteArray byteArrays(const QList<QByteArray>& parts) {
  QByteArray bytes;
  const auto number = [&bytes](quint32 n) {
    char be[4];
    qToBigEndian(n, be);
    bytes.append(be, 4);
  };
  number(quint32(parts.size()));
  for (const QByteArray& part : parts) {
    number(quint32(part.size()));
    bytes.append(part);
  }
  return bytes;
}

QList<QHeaderView*> fixedHeaders(const KilnUIMainWindow& window) {
  return {window.mainJobDock()->treeView()->header(), window.form()->framesTree->header(),
          window.form()->instancesTree->header(), window.mainWorkerDock()->treeView()->header(),
          window.form()->runningInstancesWidget->runningInstancesList()->header()};
}

TEST_F(GuiWindowState, LayoutBytesAreSixByteArraysStateFirstThenTheFiveHeaders) {
  KilnUIMainWindow window;
  window.loadUIState();
  QList<QByteArray> parts{window.saveState(0)};
  for (QHeaderView* header : fixedHeaders(window)) parts.append(header->saveState());
  EXPECT_EQ(window.saveLayout(), byteArrays(parts));
}

TEST_F(GuiWindowState, RestoringLayoutBytesTakesAnyCount) {
  KilnUIMainWindow source;
  source.loadUIState();
  source.mainWorkerDock()->hide();
  const QByteArray state = source.saveState(0);
  // Headers that differ from a fresh window's: the job list's columns sorted by column 3.
  source.mainJobDock()->treeView()->header()->setSortIndicator(3, Qt::DescendingOrder);
  const QByteArray jobs = source.mainJobDock()->treeView()->header()->saveState();

  struct Case {
    const char* what;
    QList<QByteArray> parts;
    bool docks, jobsHeader;
  };
  const Case cases[] = {
      {"the dock state alone", {state}, true, false},
      {"state and the job header", {state, jobs}, true, true},
      {"eight arrays, the last two ignored", {state, jobs, "", "", "", "", "x", "y"}, true, true},
      {"no array", {}, false, false},
  };
  for (const Case& c : cases) {
    kilntest::clearWindowState();  // what the window before saved as it went
    KilnUIMainWindow window;
    window.loadUIState();
    QHeaderView* header = window.mainJobDock()->treeView()->header();
    const QByteArray untouched = header->saveState();
    window.restoreLayout(byteArrays(c.parts));
    EXPECT_EQ(window.mainWorkerDock()->isHidden(), c.docks) << c.what;
    EXPECT_EQ(header->sortIndicatorSection() == 3, c.jobsHeader) << c.what;
    if (!c.jobsHeader) {
      EXPECT_EQ(header->saveState(), untouched) << c.what;
    }
  }
  // Bytes that do not decode change nothing.
  kilntest::clearWindowState();
  KilnUIMainWindow window;
  window.loadUIState();
  const QByteArray before = window.saveLayout();
  window.restoreLayout("\xff\xff\xff\xff garbage");
  EXPECT_EQ(window.saveLayout(), before);
}

}  // namespace window_state_test
