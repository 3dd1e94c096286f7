// The main window as its constructor leaves it: docks, menus and actions by name, what a user's
// privileges show, the side-update loop, the error bar and the proxy connection.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "NoPreferenceStore.h"
#include "ProxyService.h"
#include "QtPrinters.h"
#include "RefusingSecurityStore.h"
#include "ScopedAdministrator.h"
#include "ScopedConfigValue.h"
#include "XvfbScreen.h"
#include "config/Constants.h"
#include "config/IPreferenceStore.h"
#include "config/ISecurityStore.h"
#include "config/InternalConfigManager.h"
#include "config/impl/MemoryConfig.h"
#include "plugin/PluginManager.h"
#include "proxy/KilnSupervisorProxyClient.h"
#include "type/KilnJob.h"
#include "type/ValueTypes.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/ThemeManager.h"
#include "ui/widget/BookmarkText.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/PythonConsole.h"
#include "util/Clock.h"

namespace {

namespace constants = config::constants;
using ui::KilnUIMainWindow;

using kilntest::ScopedAdministrator;

// The window is never shown here, so each expectation reads what the constructor alone has set up.
// The administrator flag is needed because the table asks for administrationDock, which a plain
// user's window does not have.
TEST(GuiKilnUIMainWindow, DocksCarryTheirNamesAndPaddedTitles) {
  ScopedAdministrator admin(true);
  KilnUIMainWindow window;
  const std::pair<const char*, const char*> titles[] = {
      {"instancesDock", "Instances"},
      {"framesDock", "Frames"},
      {"consoleDock", "Console"},
      {"stdoutDock", "Stdout Log"},
      {"stderrDock", "Stderr Log"},
      {"jobPropertiesDock", "Job Properties"},
      {"previewDock", "Preview"},
      {"thumbnailsDock", "Thumbnails"},
      {"jobInternalsDock", "Job Internals"},
      {"logDock", "Log"},
      {"hostPropertiesDock", "Host Properties"},
      {"hostConfigurationDock", "Host Configuration"},
      {"administrationDock", "Administration"},
      {"runningInstancesDock", "Running Instances"},
      {"timeGraphDock", "Time Graphs"},
      {"dependencyGraphDock", "Dependency Graph"},
  };
  for (const auto& [name, title] : titles) {
    auto* dock = window.findChild<QDockWidget*>(QString::fromLatin1(name));
    ASSERT_NE(dock, nullptr) << name;
    // The padding is two spaces before the title and three after it, so framesDock must read "
    // Frames   ". A plain "Frames" fails.
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("  %1   ").arg(QString::fromLatin1(title)))
        << name;
  }
  EXPECT_EQ(window.findChild<QDockWidget*>(QStringLiteral("securityDock")), nullptr);
  // Object names are compared with case, so "pipelineDock" does not match the "PipelineDock" that
  // an administrator with central preferences gets.
  for (const char* name : {"customJobDock", "customWorkerDock", "pipelineDock"}) {
    EXPECT_EQ(window.findChild<QDockWidget*>(QString::fromLatin1(name)), nullptr) << "replaced";
  }
  auto* jobs = window.findChild<ui::widget::CustomModelViewDock*>("MainCustomJobDock");
  ASSERT_NE(jobs, nullptr);
  EXPECT_EQ(jobs, window.mainJobDock());
  EXPECT_EQ(window.dockWidgetArea(jobs), Qt::NoDockWidgetArea) << "placed by the saved state";
  EXPECT_NE(window.findChild<ui::widget::CustomModelViewDock*>("MainCustomWorkerDock"), nullptr);
  EXPECT_EQ(window.centralWidget(), nullptr);
  EXPECT_EQ(window.objectName(), QStringLiteral("KilnUIMainWindow"));
  // The version follows from the title task, which may end while the themes load.
  EXPECT_TRUE(window.windowTitle().startsWith(constants::applicationName));
  EXPECT_EQ(window.dockWidgetArea(window.form()->previewDock), Qt::LeftDockWidgetArea);
  EXPECT_EQ(window.dockWidgetArea(window.form()->logDock), Qt::BottomDockWidgetArea);
  EXPECT_EQ(window.dockWidgetArea(window.form()->hostPropertiesDock), Qt::RightDockWidgetArea);
  // Tab indexes start at 0, so 3 is the fourth tab.
  EXPECT_EQ(window.form()->jobInternalsTabWidget->currentIndex(), 3);
  EXPECT_EQ(window.form()->thumbnailSizeSlider->value(), 200);
  EXPECT_EQ(plugin::PluginManager::me()->mainWindow(), &window);
}

TEST(GuiKilnUIMainWindow, MenusAndActionsCarryTheirNamesAndTexts) {
  ScopedAdministrator admin(true);
  KilnUIMainWindow window;
  QStringList bar;
  for (QAction* action : window.menuBar()->actions()) {
    // Each top-level entry has to carry a menu, since the object name is read through it. The
    // first one gives "menuFile=File", so one list checks names, texts and order together.
    bar.append(action->menu()->objectName() + QLatin1Char('=') + action->text());
  }
  EXPECT_EQ(bar, QStringList({"menuFile=File", "menuEdit=Edit", "menuView=View",
                              "menuAdministration=Administration", "menuSubmit=Submit",
                              "menuHelp=Help"}));
  const std::pair<const char*, const char*> actions[] = {
      {"preferencesAction", "Preferences..."},
      {"openPluginDirectoryAction", "Open Plugin Directory..."},
      {"actionExit", "Exit"},
      {"actionDummy", "Loading..."},
      {"setWindowsPasswordAction", "Set Windows password..."},
      {"openSettingsPathAction", "Open Settings Path..."},
      {"addCustomJobView", "Jobs"},
      {"addCustomWorkerView", "Workers"},
      {"pingSupervisor", "Ping supervisor..."},
      {"pingWorker", "Ping local worker..."},
      {"kilnUIDocumentationAction", "Kiln UI documentation..."},
      {"kilnDocumentationAction", "Kiln documentation..."},
      {"aboutAction", "About Kiln UI"},
      {"actionRun_All_Checks", "Run All Checks"},
      {"actionClear_References", "Clear References"},
      {"actionClear_References_to_Removed_Jobs", "Clear References to Removed Jobs"},
      {"actionCheck_for_Inactive_Jobs_with_Running_Work_and_or_Instances",
       "Check for Inactive Jobs with Running Work and/or Instances"},
      {"actionCheck_for_Jobs_stuck_in_a_registering_state_for_longer_than_an_hour",
       "Check for Jobs stuck in a \"registering\" state for longer than an hour"},
      {"actionRemove_workers_with_00_00_00_00_00_00_MAC_address",
       "Remove workers with 00:00:00:00:00:00 MAC address"},
      {"actionRelease_Global_Resources_Assigned_to_Non_existant_Jobs_or_Workers",
       "Release Global Resources Assigned to Non-existant Jobs or Workers"},
      {"actionCheck_for_Jobs_Missing_Work_and_or_Instances",
       "Check for Jobs Missing Work and/or Instances"},
  };
  for (const auto& [name, text] : actions) {
    // The search goes down through all descendants of the window, so an action may move to another
    // menu without breaking this. Only its object name and text are fixed.
    auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(action, nullptr) << name;
    EXPECT_EQ(action->text(), QString::fromUtf8(text)) << name;
  }
  EXPECT_FALSE(window.form()->preferencesAction->isEnabled());
  for (const char* name : {"menuTheme", "menuLayout", "menuPanels"}) {
    EXPECT_TRUE(window.findChild<QMenu*>(QString::fromLatin1(name))->isTearOffEnabled()) << name;
  }
  const auto checks = window.form()->menuData_Integrity_Checks->actions();
  // The count includes separators. It is asserted, not just expected, so that checks[1] below is
  // never read from a shorter list.
  ASSERT_EQ(checks.size(), 9);
  EXPECT_TRUE(checks[1]->isSeparator());
  // value(0) gives a null pointer for an empty menu, so a missing placeholder fails the comparison
  // instead of reading out of range.
  EXPECT_EQ(window.form()->menuSubmit->actions().value(0), window.form()->actionDummy);
}

// A security store that refuses the named privileges.
using RefusingStore = kilntest::RefusingSecurityStore;

// The Panels menu after "Add custom view": dock object names, "-" for a separator.
QStringList panels(const KilnUIMainWindow& window) {
  QStringList entries;
  const auto docks = window.findChildren<QDockWidget*>();
  for (QAction* action : window.form()->menuPanels->actions()) {
    // Entries that open a submenu, such as "Add custom view", are left out before the separator
    // test.
    if (action->menu()) continue;
    if (action->isSeparator()) {
      entries.append(QStringLiteral("-"));
      continue;
    }
    for (QDockWidget* dock : docks) {
      // A dock hands out the same toggle action at every call, so comparing pointers finds the
      // dock behind a menu entry. An action that belongs to no dock adds nothing to the result.
      if (dock->toggleViewAction() == action) entries.append(dock->objectName());
    }
  }
  return entries;
}

// Each case builds a new window under its own mix of administrator flag, central preferences and
// refused privileges, then compares the whole Panels menu in order. Afterwards the process-wide
// stores and the switch are put back to none and off, so that no case sees the one before it.
TEST(GuiKilnUIMainWindow, PanelsAndAdministrationFollowTheUsersPrivileges) {
  const QStringList common{"framesDock",
                           "instancesDock",
                           "runningInstancesDock",
                           "-",
                           "jobPropertiesDock",
                           "stdoutDock",
                           "stderrDock",
                           "previewDock",
                           "thumbnailsDock",
                           "jobInternalsDock",
                           "-",
                           "hostPropertiesDock"};
  // The entries after the optional administration docks. The leading "-" closes the host group, so
  // it follows hostPropertiesDock directly for a plain user and PipelineDock for an administrator
  // with central preferences.
  const QStringList tail{"-", "dependencyGraphDock", "timeGraphDock",
                         "-", "consoleDock",         "logDock"};
  // The fields admin, central and refused are what goes in; panels and administration are what
  // must come out. The last one covers the Administration menu only, as the docks are checked
  // against admin and central directly.
  struct Case {
    const char* what;
    bool admin;
    bool central;
    QStringList refused;
    QStringList panels;
    bool administration;
  };
  const QStringList both{"MainCustomJobDock", "MainCustomWorkerDock"};
  const Case cases[] = {
      {"administrator with central preferences",
       true,
       true,
       {},
       both + common + QStringList{"administrationDock", "PipelineDock"} + tail,
       true},
      {"administrator without central preferences",
       true,
       false,
       {},
       both + common + QStringList{"administrationDock"} + tail,
       true},
      {"plain user", false, false, {}, both + common + tail, false},
      {"without the job list",
       false,
       false,
       {"KILNUI_VIEW_JOB_LIST"},
       QStringList{"MainCustomWorkerDock"} + common + tail,
       false},
  };
  for (const auto& c : cases) {
    config::ISecurityStore::install(std::make_shared<RefusingStore>(c.refused));
    // Without a store, switching central preferences on switches them off again at once.
    if (c.central) {
      // What is installed is a function that returns the store, not the store itself. The lambda
      // owns the one instance, so every call gives the same store for as long as the function
      // stays installed.
      config::IPreferenceStore::install(
          [store = std::make_shared<kilntest::NoPreferenceStore>()] { return store; });
    }
    config::InternalConfigManager::overrideSupportsCentralizedPreferences(c.central);
    ScopedAdministrator admin(c.admin);
    {
      // The inner block destroys the window before the stores it was built with are taken away
      // below.
      KilnUIMainWindow window;
      EXPECT_EQ(panels(window), c.panels) << c.what;
      EXPECT_EQ(window.findChild<QMenu*>("menuAdministration") != nullptr, c.administration)
          << c.what;
      EXPECT_EQ(window.findChild<QDockWidget*>("administrationDock") != nullptr, c.admin) << c.what;
      // Both conditions are needed: the second case is an administrator without central
      // preferences and gets no pipeline dock, though the administration dock is there.
      EXPECT_EQ(window.findChild<QDockWidget*>("PipelineDock") != nullptr, c.admin && c.central)
          << c.what;
      // A refused list keeps its dock; only the toggle goes.
      EXPECT_NE(window.mainJobDock(), nullptr) << c.what;
    }
    config::ISecurityStore::install(nullptr);
    config::InternalConfigManager::overrideSupportsCentralizedPreferences(false);
    config::IPreferenceStore::install({});
  }
}

// ---- side-update loop ---------------------------------------------------------------------

class CountingWindow : public KilnUIMainWindow {
 public:
  // Counts the call and then passes it on. The base class has to run as well, because the tests
  // rely on the time of the last refresh moving forward.
  void refreshJob(const std::shared_ptr<type::KilnJob>& job, bool force) override {
    ++refreshes;
    KilnUIMainWindow::refreshJob(job, force);
  }
  // Counts calls made by a test as well as those made by the window, so the tests set it back to 0
  // before the tick they measure.
  int refreshes = 0;
};

// Sets the clock and the active-window answer by hand and calls sideUpdate directly, so no real
// time has to pass. With the default setting a job is read again only when its last refresh is
// more than 600 s old: 600 gives no refresh, 601 gives one. The three cases at 900 s are old
// enough and each lacks one other condition.
TEST(GuiKilnUIMainWindow, SideUpdateRereadsAVisibleJobOnlyOnceItIsOld) {
  const QDateTime start = QDateTime::fromString("2026-03-01T10:00:00", Qt::ISODate);
  bool active = true;
  // The lambda holds a reference to active, so each case changes the answer by assigning the
  // variable. The hook is shared by all windows and must be removed before this function returns,
  // or it would refer to a dead local.
  KilnUIMainWindow::setActiveWindowTest([&active](const QWidget*) { return active; });
  struct Case {
    const char* what;
    int seconds;
    bool active;
    bool framesHidden;
    // False leaves the job without any earlier refresh. Even 900 s later the tick then does
    // nothing, as there is no time to measure its age from.
    bool refreshedFirst;
    int refreshes;
  };
  const Case cases[] = {
      {"exactly 600 s", 600, true, false, true, 0},
      {"601 s", 601, true, false, true, 1},
      {"inactive window", 900, false, false, true, 0},
      {"frames and instances hidden", 900, true, true, true, 0},
      {"never refreshed", 900, true, false, false, 0},
  };
  for (const auto& c : cases) {
    CountingWindow window;
    window.show();
    // The two docks are hidden together, so this case does not tell what happens when just one of
    // them is hidden.
    if (c.framesHidden) {
      window.form()->framesDock->hide();
      window.form()->instancesDock->hide();
    }
    const auto job = std::make_shared<type::KilnJob>();
    window.fillJobDetails(job);
    // The clock is fixed before the first refresh so that its time is exactly start. The age at
    // the tick is then the case's seconds and nothing more.
    util::Clock::fix(start);
    if (c.refreshedFirst) window.refreshJob(job, false);
    // Drops the count of the test's own refresh, leaving only what sideUpdate causes.
    window.refreshes = 0;
    active = c.active;
    util::Clock::fix(start.addSecs(c.seconds));
    window.sideUpdate();
    EXPECT_EQ(window.refreshes, c.refreshes) << c.what;
    if (c.refreshes) {
      // The refresh takes the time of the tick: for 601 s after 10:00:00 that is 10:10:01.
      EXPECT_EQ(window.lastJobRefresh(), start.addSecs(c.seconds)) << c.what;
      // The clock has not moved since the refresh, so the job's age is now 0 s and the count has
      // to stay at 1.
      window.sideUpdate();
      EXPECT_EQ(window.refreshes, 1) << c.what << ": not again until it is old again";
    }
  }
  // The fixed clock and the active-window hook outlive the windows, so both are given back for the
  // tests that follow.
  util::Clock::release();
  KilnUIMainWindow::setActiveWindowTest(nullptr);
}

// One window sees the limit change between two ticks at the same fixed time. The job is 120 s old:
// under the default limit it is left alone, and with the limit at 60 s the next tick reads it
// again. A limit stored when the window was made would fail this.
TEST(GuiKilnUIMainWindow, SideUpdateReadsTheAgeSettingAtEachTick) {
  const QDateTime start = QDateTime::fromString("2026-03-01T10:00:00", Qt::ISODate);
  KilnUIMainWindow::setActiveWindowTest([](const QWidget*) { return true; });
  CountingWindow window;
  window.show();
  const auto job = std::make_shared<type::KilnJob>();
  window.fillJobDetails(job);
  util::Clock::fix(start);
  window.refreshJob(job, false);
  window.refreshes = 0;
  util::Clock::fix(start.addSecs(120));
  window.sideUpdate();
  EXPECT_EQ(window.refreshes, 0);
  {
    // The value holds only inside this block, so the tick has to run in it. The count can be
    // checked after the old value is back.
    kilntest::ScopedConfigValue age(constants::configUISelectedJobAutoUpdateSeconds, 60);
    window.sideUpdate();
  }
  EXPECT_EQ(window.refreshes, 1);
  util::Clock::release();
  KilnUIMainWindow::setActiveWindowTest(nullptr);
}

// ---- error bar and proxy connection --------------------------------------------------------

TEST(GuiKilnUIMainWindow, ErrorBarShowsOneMessageAndItsDetails) {
  KilnUIMainWindow window;
  window.setErrorBarMessage(QStringLiteral("First"), QString());
  EXPECT_EQ(window.errorLabel()->text(), QStringLiteral("First"));
  EXPECT_EQ(window.errorMoreInfoButton(), nullptr) << "no details, no button";
  // The text is matched as written, so the upper-case colour and the single space after the colon
  // are part of what is checked.
  EXPECT_TRUE(window.statusBar()->styleSheet().contains("background-color: #FF0000"));

  window.setErrorBarMessage(QStringLiteral("Second"), QStringLiteral("Why"));
  // The search covers all labels below the status bar, so a first label that is still a child of
  // the bar would make this 2.
  EXPECT_EQ(window.statusBar()->findChildren<QLabel*>().size(), 1) << "replaced";
  ASSERT_NE(window.errorMoreInfoButton(), nullptr);
  EXPECT_EQ(window.errorMoreInfoButton()->text(), QStringLiteral("More Info"));

  // Clearing has to undo everything a message sets: both widgets, the style sheet and the stored
  // text. The accessors must return null afterwards and not keep pointers to removed widgets.
  window.clearErrorBarMessage();
  EXPECT_EQ(window.errorLabel(), nullptr);
  EXPECT_EQ(window.errorMoreInfoButton(), nullptr);
  EXPECT_TRUE(window.statusBar()->styleSheet().isEmpty());
  EXPECT_TRUE(window.errorBarMessage().isEmpty());
}

// Signals are public functions in Qt, so the test emits connected and disconnected itself and
// needs no server. It shows that repeated calls give one client, that its address does not follow
// later changes, and that a reconnection removes only the message the disconnection had put up.
TEST(GuiKilnUIMainWindow, ProxyClientIsSharedAndDrivesTheErrorBar) {
  // The address has to be set before the client is first made, because the client keeps the URL it
  // starts with.
  config::InternalConfigManager::setSupervisorAddress(QStringLiteral("127.0.0.1"));
  KilnUIMainWindow window;
  const auto client = KilnUIMainWindow::webSocketClient();
  EXPECT_EQ(client, KilnUIMainWindow::webSocketClient());
  EXPECT_EQ(client->url(), QUrl(QStringLiteral("ws://127.0.0.1:50555")));
  config::InternalConfigManager::setSupervisorAddress(QStringLiteral("10.0.0.9"));
  EXPECT_EQ(KilnUIMainWindow::webSocketClient()->url().host(), QStringLiteral("127.0.0.1"))
      << "fixed at first use";

  emit client->disconnected();
  EXPECT_EQ(window.errorBarMessage(), QStringLiteral("Disconnected from supervisor proxy"));
  ASSERT_NE(window.errorMoreInfoButton(), nullptr);
  emit client->connected();
  EXPECT_TRUE(window.errorBarMessage().isEmpty());

  emit client->disconnected();
  // Replaces the disconnection message while the client still counts as disconnected. The
  // connected signal that follows must look at which message is showing, since clearing whatever
  // is there would lose this one.
  window.setErrorBarMessage(QStringLiteral("Central preferences unavailable"), QString());
  emit client->connected();
  EXPECT_EQ(window.errorBarMessage(), QStringLiteral("Central preferences unavailable"))
      << "another message stays";
}

// The client lives as long as the window that uses it, and the next window gets a new one. The
// second address differs from the first so that a reused client would be noticed by its host.
TEST(GuiKilnUIMainWindow, AWindowMadeAfterAnotherHasGoneGetsAClientOfItsOwn) {
  const QString address = config::InternalConfigManager::supervisorAddress();
  config::InternalConfigManager::setSupervisorAddress(QStringLiteral("127.0.0.1"));
  // A weak pointer watches the client without owning it. A shared pointer held here would keep the
  // client alive and the check after the block would fail.
  std::weak_ptr<proxy::KilnSupervisorProxyClient> first;
  {
    KilnUIMainWindow window;
    first = KilnUIMainWindow::webSocketClient();
  }
  EXPECT_TRUE(first.expired()) << "the client goes with its window";
  config::InternalConfigManager::setSupervisorAddress(QStringLiteral("127.0.0.2"));
  KilnUIMainWindow window;
  const auto client = KilnUIMainWindow::webSocketClient();
  EXPECT_EQ(client->url().host(), QStringLiteral("127.0.0.2"));
  // The new client has to be connected to the new window's error bar too, not merely created.
  emit client->disconnected();
  EXPECT_EQ(window.errorBarMessage(), QStringLiteral("Disconnected from supervisor proxy"));
  config::InternalConfigManager::setSupervisorAddress(address);
}

// The red pixels of the status bar in a screenshot of the window.
int redPixelsOfTheStatusBar(KilnUIMainWindow& window) {
  // Handles pending paint events first, so that the drawing has been sent before the wait begins.
  QCoreApplication::processEvents();
  QTest::qWait(200);  // the X server draws what the window sent
  // The grab covers just this window, so its pixels start at the window's own top left corner. The
  // status bar's geometry uses the same origin and can index the image directly, provided that one
  // logical pixel is one image pixel.
  const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
  const QRect bar = window.statusBar()->geometry();
  int red = 0;
  // bottom() and right() of a QRect are the last row and column inside it, hence the inclusive
  // comparisons. A bar at top 578 with height 22 ends at 599.
  for (int y = bar.top(); y <= bar.bottom(); ++y)
    for (int x = bar.left(); x <= bar.right(); ++x)
      if (shot.pixelColor(x, y) == QColor(0xFF, 0, 0)) ++red;
  return red;
}

// Against the simulator's proxy service, on the port the window's client uses, on an X display.
TEST(GuiKilnUIMainWindowScreen, StoppingTheProxyServiceShowsTheRedBarUntilItIsBack) {
  KILN_ON_XVFB_SCREEN("KILN_MAIN_WINDOW_SCREEN", "GuiKilnUIMainWindowScreen.*");
  farmsim::ProxyOptions options;
  options.catchUpPort = 0;
  auto service = std::make_unique<farmsim::ProxyService>(options);
  QString error;
  // A port that is already in use says nothing about the window, so the test is skipped. The
  // second start further down is asserted instead, because this test held the port itself until
  // then.
  if (!service->start(error)) GTEST_SKIP() << "proxy port taken: " << error.toStdString();
  config::InternalConfigManager::setSupervisorAddress(QStringLiteral("127.0.0.1"));
  KilnUIMainWindow window;
  window.resize(800, 600);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Called for its effect, that a client exists. The result can be dropped because the window
  // keeps the client alive.
  KilnUIMainWindow::webSocketClient();
  // The waiting macros run the event loop, which the connection needs to make progress. A plain
  // comparison here would see 0 clients.
  QTRY_COMPARE_WITH_TIMEOUT(service->clients(), 1, 10000);
  QTRY_VERIFY(window.errorBarMessage().isEmpty());
  EXPECT_EQ(redPixelsOfTheStatusBar(window), 0);

  // Destroying the service ends the connection from the far side, so this time the disconnection
  // message comes through a real socket.
  service.reset();
  QTRY_COMPARE_WITH_TIMEOUT(window.errorBarMessage(),
                            QStringLiteral("Disconnected from supervisor proxy"), 10000);
  ASSERT_NE(window.errorLabel(), nullptr);
  EXPECT_TRUE(window.errorLabel()->isVisible());
  // The label's centre is mapped to window coordinates, the same ones the bar's geometry uses.
  // This catches a label that counts as visible but lies outside the bar.
  EXPECT_TRUE(window.statusBar()->geometry().contains(
      window.errorLabel()->mapTo(&window, window.errorLabel()->rect().center())));
  const QRect bar = window.statusBar()->geometry();
  // Text and button cover part of the bar, so just over half of it must be pure red. For a bar of
  // 800 by 20 pixels that means more than 8000 of 16000.
  EXPECT_GT(redPixelsOfTheStatusBar(window), bar.width() * bar.height() / 2);

  service = std::make_unique<farmsim::ProxyService>(options);
  ASSERT_TRUE(service->start(error)) << error.toStdString();
  // The client tries again after its reconnection delay.
  QTRY_VERIFY_WITH_TIMEOUT(window.errorBarMessage().isEmpty(), 15000);
  EXPECT_EQ(redPixelsOfTheStatusBar(window), 0);
}

// ---- themes of the plug-in roots, tab positions ---------------------------------------------

void writeFile(const QString& path, const QByteArray& bytes) {
  // Opening a file for writing does not create missing folders, so the parent folders are made
  // first.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // A failed assertion leaves only this helper, not the test that called it. The failure is still
  // recorded, but the test goes on without the file.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Two plug-in roots hold theme files chosen to clash: "Same" is in both roots, "Zed" is in a
// folder and its sub-folder, and "Hidden" is in the sub-folder only. The menu is read first, then
// entries are triggered to see which file each name leads to.
TEST(GuiKilnUIMainWindow, ThemesOfEveryRootFillTheMenuAndASavedUnknownThemeFallsBack) {
  QTemporaryDir first;
  QTemporaryDir second;
  writeFile(first.filePath("themes/Zed.qss"), "QLabel { color: red; }");
  writeFile(first.filePath("themes/Same.qss"), "QLabel { color: green; }");
  writeFile(first.filePath("themes/notes.txt"), "not a theme");
  writeFile(first.filePath("themes/deeper/Hidden.qss"), "QLabel { color: pink; }");
  writeFile(first.filePath("themes/deeper/Zed.qss"), "QLabel { color: grey; }");
  writeFile(second.filePath("themes/Same.qss"), "QLabel { color: blue; }");
  // The order of the two paths matters: it sets the order of the menu and which root wins for a
  // shared name.
  kilntest::ScopedConfigValue roots(constants::configAdditionalPluginPaths,
                                    QStringList{first.path(), second.path()});
  config::InternalConfigManager::settings()->setValue("STATE_THEME", "Gone");
  // The application's look outlives the window: the later tests get the default theme back,
  // not the last one chosen here (whose style sheet changes how docks lay out).
  const auto defaultLook = qScopeGuard([] {
    config::InternalConfigManager::settings()->remove("STATE_THEME");
    ui::ThemeManager::applyTheme(QStringLiteral("Blue"));
  });

  KilnUIMainWindow window;
  QStringList entries;
  for (QAction* action : window.form()->menuTheme->actions()) entries.append(action->text());
  // Sub-folders are listed too: an entry per file found, the names of each root in order.
  EXPECT_EQ(entries, QStringList({"Blue", "Hidden", "Same", "Zed", "Zed", "Same"}));
  EXPECT_EQ(window.theme(), QStringLiteral("Blue")) << "unknown saved theme";
  EXPECT_EQ(ui::ThemeManager::currentTheme(), QStringLiteral("Blue"));

  // The positions follow the list checked above: 0 Blue, 1 Hidden, 2 Same, 3 and 4 Zed, 5 Same
  // from the second root.
  const QList<QAction*> actions = window.form()->menuTheme->actions();
  // This is the first root's entry, whose own file is green. The result is blue because the name
  // is looked up again across the roots when the entry is chosen.
  actions[2]->trigger();
  EXPECT_EQ(window.theme(), QStringLiteral("Same"));
  EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel { color: blue; }")) << "later root wins";
  actions[4]->trigger();
  EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel { color: red; }"))
      << "a name of the folder itself is read there, also for the sub-folder's entry";
  // Read where it lies: the file the name gives in the folder itself is not there, which must
  // not end the start-up.
  actions[1]->trigger();
  EXPECT_EQ(window.theme(), QStringLiteral("Hidden"));
  EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel { color: pink; }"));
}

// One window goes through three choices in turn, so the later steps also show what the earlier
// ones leave behind.
TEST(GuiKilnUIMainWindow, TabPositionChoiceSetsDockOptions) {
  KilnUIMainWindow window;
  const auto choose = [](const char* choice) {
    return QVariant::fromValue(ChoiceValue({"Top", "Bottom", "Left", "Right", "Outer Sides"},
                                           QString::fromLatin1(choice)));
  };
  {
    kilntest::ScopedConfigValue position(constants::configUIPanelTabPosition, choose("Left"));
    window.configureTabPositions();
    EXPECT_EQ(window.tabPosition(Qt::TopDockWidgetArea), QTabWidget::West);
    // The options are compared as a whole, so this also shows that VerticalTabs is off for "Left".
    EXPECT_EQ(window.dockOptions(), QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
  }
  {
    kilntest::ScopedConfigValue position(constants::configUIPanelTabPosition,
                                         choose("Outer Sides"));
    window.configureTabPositions();
    // West comes from the "Left" step above. "Outer Sides" only switches on VerticalTabs and does
    // not touch the tab position.
    EXPECT_EQ(window.tabPosition(Qt::TopDockWidgetArea), QTabWidget::West) << "kept";
    EXPECT_TRUE(window.dockOptions() & QMainWindow::VerticalTabs);
  }
  kilntest::ScopedConfigValue position(constants::configUIPanelTabPosition, choose("Top"));
  window.configureTabPositions();
  // Going back to "Top" must take away the VerticalTabs option that the step before had set.
  EXPECT_FALSE(window.dockOptions() & QMainWindow::VerticalTabs);
}

TEST(GuiKilnUIMainWindow, LogExpressionsThatDoNotCompileAreSkipped) {
  kilntest::ScopedConfigValue marks(constants::configUIOutputRegexes,
                                    QStringList{"error", "(unbalanced", "warn.*"});
  KilnUIMainWindow window;
  // Three expressions are configured and the one with the open bracket is dropped, which leaves
  // "error" and "warn.*" for each log. A bad expression costs neither the others nor the window.
  EXPECT_EQ(window.form()->stdoutBookmarkText->regexes().size(), 2);
  EXPECT_EQ(window.form()->stderrBookmarkText->regexes().size(), 2);
  EXPECT_TRUE(window.form()->stdoutBookmarkText->regexes()[0].patternOptions() &
              QRegularExpression::CaseInsensitiveOption);
}

// ---- console ------------------------------------------------------------------------------

TEST(GuiKilnUIMainWindow, ConsoleRunsPythonInTheMainContext) {
  KilnUIMainWindow window;
  auto* console = window.console();
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(console->parentWidget(), window.form()->consoleDockContents);
  console->executeLine(QStringLiteral("from PythonQt.ebz import KilnJob"));
  // Works only if the name imported by the line before is still known, so both lines have to run
  // in the same Python context.
  console->executeLine(QStringLiteral("print(KilnJob.__name__)"));
  console->executeLine(QStringLiteral("for i in range(2):"));
  console->executeLine(QStringLiteral("    print('row', i)"));
  // The empty line closes the indented block, as in an interactive Python session. Until then the
  // loop is only collected and prints nothing.
  console->executeLine(QString());
  const QString text = console->toPlainText();
  // The line breaks on both sides tell the printed name from the typed commands, which contain
  // KilnJob as well but never alone on a line.
  EXPECT_TRUE(text.contains(QStringLiteral("\nKilnJob\n"))) << text.toStdString();
  // The typed source reads 'row', i, so "row 1" can come only from the output. It is the second
  // and last pass of range(2), which shows that the loop ran to its end.
  EXPECT_TRUE(text.contains(QStringLiteral("row 1"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Error"))) << text.toStdString();
}

}  // namespace
