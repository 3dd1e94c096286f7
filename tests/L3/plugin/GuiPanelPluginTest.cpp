// Panel plug-ins read from files by the real interpreter, docked into a fake window that sends
// the selection signals; the panels menu and the installers menu built from the registry.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

#include "FakePanelWindow.h"
#include "NoPreferenceStore.h"
#include "PluginFixtures.h"
#include "RecordingLogger.h"
#include "config/Constants.h"
#include "config/IPreferenceStore.h"
#include "config/InternalConfigManager.h"
#include "plugin/IInstallerPlugin.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/PanelPlugin.h"
#include "preference/Preference.h"
#include "ui/widget/PanelPluginWidget.h"
#include "util/PythonContext.h"

namespace panel_plugin_test {

using kilntest::describeMenu;
using plugin::PluginManager;
using plugin::impl::PanelPlugin;

// Describes the class a test file will define. A null name or type leaves that attribute out of
// the file altogether, which is different from an empty one.
struct PanelFile {
  QString name;
  QString context = QStringLiteral("job");
  QString flags;  // class attribute lines such as "update_on_job_change = True"
  QString type = QStringLiteral("panel");
};

// A panel whose every build counts itself in builtins.panel_builds under its name.
QString panelCode(const PanelFile& described) {
  QString code = QStringLiteral(
      "import builtins\n"
      "from PythonQt import QtGui\n"
      "class UserUIPlugin:\n");
  // Tests for null and not for empty, so an empty text would still write the attribute as ''.
  if (!described.name.isNull()) code += QStringLiteral("    name = '%1'\n").arg(described.name);
  if (!described.type.isNull()) code += QStringLiteral("    type = '%1'\n").arg(described.type);
  code += QStringLiteral("    context = '%1'\n").arg(described.context);
  for (const QString& line : described.flags.split(';', Qt::SkipEmptyParts))
    code += QStringLiteral("    %1\n").arg(line.trimmed());
  // The one arg() call fills in the name at each %1. The counter lives in builtins, so it is
  // shared by all panel files and keeps counting across tests. That is why most checks compare
  // with a count taken beforehand.
  code += QStringLiteral(
              "    def build_layout(self):\n"
              "        builds = builtins.__dict__.setdefault('panel_builds', {})\n"
              "        builds['%1'] = builds.get('%1', 0) + 1\n"
              "        layout = QtGui.QVBoxLayout()\n"
              "        layout.addWidget(QtGui.QLabel('%1 content'))\n"
              "        return layout\n")
              .arg(described.name);
  return code;
}

// Evaluated as an expression, which cannot contain an import statement, hence __import__. A panel
// that was never built counts as 0.
int builds(const QString& name) {
  return util::getMainKilnPythonContext()
      .evalScript(
          QStringLiteral("__import__('builtins').__dict__.get('panel_builds', {}).get('%1', 0)")
              .arg(name),
          PythonQtObjectPtr::evalInput)
      .toInt();
}

// Each call makes a new object, so two jobs with the same id are equal by id but not by pointer.
std::shared_ptr<type::KilnJob> job(int id) {
  auto made = std::make_shared<type::KilnJob>();
  made->id = id;
  return made;
}

class GuiPanelPlugins : public testing::Test {
 protected:
  // Panels take the window from the application's registry; the tests' own registry holds them.
  GuiPanelPlugins() {
    PluginManager::me()->setMainWindow(static_cast<ui::IMainWindow*>(&window));
    registry->setMainWindow(static_cast<ui::IMainWindow*>(&window));
    window.resize(800, 600);
  }

  // Creates the folders above the file as needed, as for "panels/Tools/tool.py". The file is
  // closed on return, so its text is on disk before a plug-in reads it.
  QString write(const QString& relative, const QString& code) {
    const QString path = folder.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(code.toUtf8());
    return path;
  }

  // The file is named after the panel, so panels loaded in one test need different names or the
  // later would overwrite the earlier. An empty expected name accepts whatever the file says.
  std::shared_ptr<PanelPlugin> load(const PanelFile& described,
                                    const QString& expected = QString()) {
    return std::make_shared<PanelPlugin>(write(described.name + ".py", panelCode(described)),
                                         expected);
  }

  // Docked and on screen, as the panels menu leaves an enabled panel.
  void dock(const std::shared_ptr<PanelPlugin>& panel) {
    window.addDockWidget(Qt::RightDockWidgetArea, panel->dock());
    // A dock is visible only when its window is too, so both are shown and the events processed
    // before a test sends signals that matter only to visible panels.
    window.show();
    panel->dock()->show();
    QCoreApplication::processEvents();
  }

  kilntest::FakePanelWindow window;
  std::shared_ptr<PluginManager> registry = std::make_shared<PluginManager>();
  QTemporaryDir folder;
};

// ---- the file's attributes ------------------------------------------------------------------

TEST_F(GuiPanelPlugins, TheFileNamesThePanelAndItsDockShowsTheLayout) {
  auto panel = load({"Probe", "host", "update_on_job_change = 1"});
  ASSERT_TRUE(panel->valid());
  EXPECT_TRUE(panel->enabled());
  EXPECT_EQ(panel->name(), "Probe");
  EXPECT_EQ(panel->type(), "panel");
  EXPECT_EQ(panel->context(), "host");
  ASSERT_TRUE(panel->dock());
  // The title is padded with two spaces in front and three behind, and the panels menu shows the
  // same text. The object name stays bare; it is what QMainWindow uses to recognise a dock when it
  // saves and restores a layout.
  EXPECT_EQ(panel->dock()->windowTitle(), "  Probe   ");
  EXPECT_EQ(panel->dock()->objectName(), "Probe");
  EXPECT_FALSE(panel->dock()->parent()) << "the panels menu docks it";
  // This is an absolute count, so no other test may build a panel named "Probe".
  EXPECT_EQ(builds("Probe"), 1) << "built once at construction";

  // The label can only be visible once all the widgets around it are shown, so the panel is docked
  // first.
  dock(panel);
  ASSERT_TRUE(panel->content()->content());
  const QLabel* label = panel->content()->content()->findChild<QLabel*>();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "Probe content");
  EXPECT_TRUE(label->isVisible());
}

TEST_F(GuiPanelPlugins, NamesDecideWhetherAFileIsAPanel) {
  kilntest::RecordingLog log({config::constants::logLevelWarning});
  // A missing name makes the file no panel at all, while a missing type is accepted and read as
  // empty. An expected name must match exactly: "Other" is refused where "Wanted" was asked for,
  // though its type has still been read.
  const struct {
    const char* what;
    PanelFile described;
    QString expected;
    bool valid;
    QString type;
  } cases[] = {
      {"no name", {QString(), "job"}, QString(), false, "panel"},
      {"no type", {"Typeless", "job", QString(), QString()}, QString(), true, ""},
      {"the expected name", {"Wanted", "job"}, "Wanted", true, "panel"},
      {"another name than expected", {"Other", "job"}, "Wanted", false, "panel"},
  };
  for (const auto& c : cases) {
    // Names the file after the case because a nameless panel has no name to offer; the path is
    // also needed for the warning text.
    const QString path = write(QStringLiteral("%1.py").arg(c.what), panelCode(c.described));
    PanelPlugin panel(path, c.expected);
    EXPECT_EQ(panel.valid(), c.valid) << c.what;
    if (c.described.name.isNull()) {
      // A nameless file gets no dock and is not enabled, and the warning gives its path so the
      // studio can find it.
      EXPECT_FALSE(panel.dock()) << c.what;
      EXPECT_FALSE(panel.enabled()) << c.what;
      EXPECT_TRUE((*log).messages().contains(
          QStringLiteral("Panel plugin from %1 does not set a name").arg(path)))
          << c.what;
    } else {
      EXPECT_EQ(panel.type(), c.type) << c.what;
    }
  }
}

TEST_F(GuiPanelPlugins, AFileFailingBeforeItsClassDoesNotTakeTheClassBeforeIt) {
  // Loaded first so that a class called UserUIPlugin has already existed once. The next file
  // raises before it defines its own, and a lookup that still found this one would wrongly yield
  // "First".
  auto first = load({"First", "job"});
  ASSERT_TRUE(first->valid());
  PanelPlugin broken(write("broken.py",
                           "raise RuntimeError('early')\nclass UserUIPlugin:\n"
                           "    name = 'Broken'\n"),
                     QString());
  EXPECT_FALSE(broken.valid());
  EXPECT_TRUE(broken.name().isEmpty());
  EXPECT_FALSE(broken.dock());
}

TEST_F(GuiPanelPlugins, APanelFileCallingItselfAMenuIsCopiedWithoutADock) {
  auto panel = load({"Odd", "instance", QString(), "menu"});
  // Put straight into the registry under the menu type, which the file claims for itself, so that
  // the alias below has something to copy.
  registry->plugins("menu", "instance").insert(panel->name(), panel);
  registry->addPluginContextAlias("menu", "instance", "runningInstance");
  // Asking through the alias yields a separate plug-in that carries the alias as its context,
  // while the name stays the same.
  const auto copy = registry->plugin("menu", "runningInstance", "Odd");
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, panel);
  EXPECT_EQ(copy->name(), "Odd");
  EXPECT_EQ(copy->context(), "runningInstance");
  // The copy is still a PanelPlugin, but it comes without a dock of its own.
  EXPECT_FALSE(std::static_pointer_cast<PanelPlugin>(copy)->dock());
  copy->run(QVariant());  // runs nothing
}

// ---- reactions to the window -------------------------------------------------------------------

TEST_F(GuiPanelPlugins, AVisiblePanelRebuildsOncePerNewJob) {
  auto panel = load({"Jobs", "job", "update_on_job_change = True"});
  dock(panel);
  // Showing a panel can rebuild it as well, so the count is taken after docking.
  const int start = builds("Jobs");
  // Three selections give one rebuild: the first job is new, the second is another object with the
  // same id, and a null job is passed over.
  emit window.jobSelectionChanged(job(1));
  emit window.jobSelectionChanged(job(1));
  emit window.jobSelectionChanged(nullptr);
  EXPECT_EQ(builds("Jobs"), start + 1);
  emit window.jobSelectionChanged(job(2));
  EXPECT_EQ(builds("Jobs"), start + 2);
  // A rebuild replaces the old content; without that, a second widget of this name would be found
  // here.
  EXPECT_EQ(panel->content()->findChildren<QWidget*>("panelContent").size(), 1);
}

TEST_F(GuiPanelPlugins, AHiddenPanelRebuildsOnlyWhenShown) {
  auto panel =
      load({"Later", "job", "update_on_job_change = True; update_on_worker_change = True"});
  dock(panel);
  // Closing only hides the dock, so the panel keeps receiving the window's signals.
  panel->dock()->close();
  QCoreApplication::processEvents();
  const int start = builds("Later");
  // Neither signal builds anything while hidden, even though both flags are set. The one rebuild
  // comes when the dock is shown again.
  emit window.jobSelectionChanged(job(7));
  emit window.workerSelectionChanged();
  EXPECT_EQ(builds("Later"), start);
  panel->dock()->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(builds("Later"), start + 1) << "showing rebuilds";
  // The job came while hidden, so it still counts as new.
  emit window.jobSelectionChanged(job(7));
  // Job 7 was not remembered while the panel was hidden, so sending it again counts as a new job
  // and adds the second rebuild.
  EXPECT_EQ(builds("Later"), start + 2);
}

TEST_F(GuiPanelPlugins, EachFlagFollowsItsSignal) {
  const QString all =
      "update_on_job_change = True; update_on_worker_change = True; "
      "update_on_frame_change = True; update_on_instance_change = True";
  // The flags are judged by Python truth: True and [1] switch an update on, while 0 and '' leave
  // it off like a missing attribute. With all four set, the new job and the three other signals
  // give 4 rebuilds.
  const struct {
    const char* name;
    QString flags;
    int rebuilds;  // for a new job and the three other signals, once each
  } cases[] = {
      {"AllFlags", all, 4},
      {"NoFlags", QString(), 0},
      {"FalseFlags", "update_on_job_change = 0; update_on_frame_change = ''", 0},
      {"FramesOnly", "update_on_frame_change = [1]", 1},
  };
  for (const auto& c : cases) {
    auto panel = load({c.name, "job", c.flags});
    dock(panel);
    // Taken per panel after docking, so only the four signals below are counted.
    const int start = builds(c.name);
    emit window.jobSelectionChanged(job(100));
    emit window.workerSelectionChanged();
    emit window.frameSelectionChanged();
    emit window.instanceSelectionChanged();
    EXPECT_EQ(builds(c.name), start + c.rebuilds) << c.name;
    // Takes the dock out of the window before the panel goes at the end of this round, so the next
    // case starts without it.
    window.removeDockWidget(panel->dock());
  }
}

TEST_F(GuiPanelPlugins, TheEndOfTheSettingsRestartsTheRebuildTimer) {
  // No update flag is set, which shows that the end of the settings is followed regardless of the
  // flags.
  auto panel = load({"Settings", "job"});
  QTimer* timer = panel->content()->rebuildTimer();
  EXPECT_FALSE(timer->isActive());
  emit window.endSettings();
  EXPECT_TRUE(timer->isActive());
  // In milliseconds. The test looks only at the timer and does not wait for the rebuild it leads
  // to.
  EXPECT_EQ(timer->interval(), 2000);
}

// ---- enablement and the panels menu -------------------------------------------------------------

class PanelChoices : public kilntest::NoPreferenceStore {
 public:
  // Answers for the panel setting alone and gives null for any other key. The preference is made
  // anew from choices on each request.
  std::shared_ptr<preference::Preference> preferenceForUser(const QString& key, const QString&,
                                                            const QVariant&) override {
    if (key != "UI_ENABLED_PANEL_PLUGINS") return nullptr;
    return std::make_shared<preference::Preference>(key, "stringmap", "User Defaults", choices,
                                                    "someone", 0, false, 0);
  }
  QVariantMap choices;
};

TEST_F(GuiPanelPlugins, EnablementReadsThePanelSettingOnlyWithCentralPreferences) {
  builds(QString());  // the interpreter started before switching rebuilds the configuration
  // The override below applies to the whole process, so the present value is kept and put back at
  // the end.
  const bool central = config::InternalConfigManager::supportsCentralizedPreferences();
  auto store = std::make_shared<PanelChoices>();
  store->choices = {{"Off", false}, {"On", true}};
  config::IPreferenceStore::install([store] { return store; });
  // A panel is off only when central preferences are in use and the setting says false. One
  // missing from the setting is on, and without central preferences even "Off" is on, because the
  // setting is not consulted.
  const struct {
    const char* name;
    bool central;
    bool enabled;
  } cases[] = {
      {"Off", true, false}, {"On", true, true}, {"Unlisted", true, true}, {"Off", false, true}};
  for (const auto& c : cases) {
    // Set before the panel is loaded, since enabled() is read from the plug-in right after
    // construction.
    config::InternalConfigManager::overrideSupportsCentralizedPreferences(c.central);
    // The panel's own context is not the key: "host" still reads the panel setting.
    auto panel = load({c.name, "host"});
    EXPECT_EQ(panel->enabled(), c.enabled) << c.name << " central " << c.central;
  }
  // The checks in the loop are EXPECTs, so a failing case still gets here and the store and the
  // override do not leak into other tests.
  config::IPreferenceStore::install({});
  config::InternalConfigManager::overrideSupportsCentralizedPreferences(central);
}

TEST_F(GuiPanelPlugins, ThePanelsMenuDocksEnabledPanelsToTheRight) {
  QMenu menu;
  menu.addAction("Jobs");
  // Without any panel registered even the separators are left out.
  registry->setupPanels(&menu);
  EXPECT_EQ(describeMenu(&menu), QStringList{"Jobs"}) << "no panel type: nothing";

  auto job = load({"Job Panel", "job"});
  auto host = load({"Host Panel", "host"});
  // Each panel is filed under its own context, and the menu gathers the panels of both between two
  // separators.
  registry->plugins("panel", "job").insert(job->name(), job);
  registry->plugins("panel", "host").insert(host->name(), host);
  registry->setupPanels(&menu);
  EXPECT_EQ(describeMenu(&menu),
            QStringList({"Jobs", "---", "  Host Panel   ", "  Job Panel   ", "---"}));
  EXPECT_EQ(window.dockWidgetArea(job->dock()), Qt::RightDockWidgetArea);
  EXPECT_EQ(window.dockWidgetArea(host->dock()), Qt::RightDockWidgetArea);

  // Disabled later: hidden, its toggle removed; the menu keeps what it had.
  // The toggle of a panel still enabled moves to the end, after a separator of its own.
  host->dock()->show();
  // setupPanels() notices the new verdict by itself; the test does not call updateEnabled().
  host->setUpdateEnabled([](bool) { return false; });
  registry->setupPanels(&menu);
  EXPECT_TRUE(host->dock()->isHidden());
  // The first build left Jobs, a separator, both toggles and a separator. Taking out both toggles
  // leaves two separators, and the second build appends a separator, the job toggle and another
  // separator.
  EXPECT_EQ(describeMenu(&menu),
            QStringList({"Jobs", "---", "---", "---", "  Job Panel   ", "---"}));

  // All disabled: only one more separator.
  job->setUpdateEnabled([](bool) { return false; });
  registry->setupPanels(&menu);
  // The job toggle goes as well, which leaves four separators, and this build adds the fifth.
  EXPECT_EQ(describeMenu(&menu), QStringList({"Jobs", "---", "---", "---", "---", "---"}));
}

TEST_F(GuiPanelPlugins, TheFolderScanRegistersEachValidPanelFile) {
  write("panels/Tools/tool.py", panelCode({"Tool", "host"}));
  write("panels/nameless.py", panelCode({QString(), "job"}));
  write("panels/notes.txt", "not python");
  registry->addPanelPluginsFromDirectory(folder.filePath("panels"), QString());
  // The nameless file was the only one for "job", so that context does not appear; the text file
  // is passed over too.
  EXPECT_EQ(registry->pluginContexts("panel"), QStringList{"host"});
  EXPECT_EQ(registry->pluginNames("panel", "host"), QStringList{"Tool"});
  // The folder below the scanned root is kept with the plug-in as its folder structure.
  EXPECT_EQ(registry->plugin("panel", "host", "Tool")->folderStructure(), QStringList{"Tools"});
}

// ---- installers ------------------------------------------------------------------------------

// A submission plug-in as the installers menu sees it.
class InstallerPlugin : public kilntest::RecordingPlugin, public plugin::IInstallerPlugin {
 public:
  // The code must be a single expression, such as a lambda, whose value becomes the installer.
  // With empty code the member stays null, which stands for a plug-in that has no installer.
  InstallerPlugin(const kilntest::PluginSpec& described, const QString& installCode)
      : RecordingPlugin(described) {
    if (!installCode.isEmpty()) {
      _installer = util::getMainKilnPythonContext()
                       .evalScript(installCode, PythonQtObjectPtr::evalInput)
                       .value<PythonQtObjectPtr>();
    }
  }
  PythonQtObjectPtr installer() const override { return _installer; }

 private:
  PythonQtObjectPtr _installer;
};

class GuiInstallersMenu : public testing::Test {
 protected:
  // Replaces the list in the shared main context, so each test starts with nothing installed.
  GuiInstallersMenu() { util::getMainKilnPythonContext().evalScript("installed = []"); }

  std::shared_ptr<InstallerPlugin> add(const QString& name, const QString& group,
                                       const QStringList& folders, bool withInstaller = true) {
    // The lambda only appends the plug-in's name, so the installed list shows which installers ran
    // and in what order.
    const QString code =
        withInstaller ? QStringLiteral("lambda: installed.append('%1')").arg(name) : QString();
    auto plugin = std::make_shared<InstallerPlugin>(
        kilntest::PluginSpec{name, "submission", group, QString(), folders}, code);
    registry->plugins("menu", "submission").insert(name, plugin);
    // Returned so that a caller can still change the verdict, as is done for "Off".
    return plugin;
  }
  static QStringList installed() {
    return util::getMainKilnPythonContext().getVariable("installed").toStringList();
  }
  // Searches depth first, so entries inside folder sub-menus are found as well. Gives null when no
  // entry has the text.
  static QAction* entry(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
      if (action->text() == text) return action;
      if (action->menu())
        if (QAction* inner = entry(action->menu(), text)) return inner;
    }
    return nullptr;
  }

  std::shared_ptr<PluginManager> registry = std::make_shared<PluginManager>();
  QMenu menu;
};

TEST_F(GuiInstallersMenu, OnlyEnabledPluginsWithAnInstallerAreOfferedByGroupAndFolder) {
  // With nothing registered the menu hides its own action, so no empty menu is offered.
  registry->setupInstallers(&menu);
  EXPECT_TRUE(menu.isEmpty());
  EXPECT_FALSE(menu.menuAction()->isVisible()) << "no submission context at all";

  add("Nuke", "Apps", {"Compositing"});
  add("Fusion", "Apps", {"Compositing"});
  add("Maya", "Apps", {});
  add("Shell", "Scripts", {});
  add("Plain", "Apps", {}, false);
  add("Off", "Apps", {})->verdict = false;
  // Makes the plug-in take over its false verdict before the menu is built.
  registry->plugin("menu", "submission", "Off")->updateEnabled();
  // "Plain" has no installer and "Off" is disabled, so neither is listed. By name the Apps group
  // runs Fusion, Maya, Nuke; Nuke comes last and sits in the Compositing folder, so the separator
  // of the group lands inside that sub-menu.
  registry->setupInstallers(&menu);
  // A group's separator goes where its last entry went.
  EXPECT_EQ(describeMenu(&menu),
            QStringList({"Compositing>", "  Fusion", "  Nuke", "  ---", "Maya", "Shell", "---"}));
  EXPECT_TRUE(menu.menuAction()->isVisible());

  // Rebuilt from scratch: nothing doubles.
  registry->setupInstallers(&menu);
  EXPECT_EQ(describeMenu(&menu).size(), 7);
  // Runs the pending deleteLater() calls now, as no event loop is running here. Otherwise the old
  // sub-menu could still be counted as a child.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(menu.findChildren<QMenu*>().size(), 1) << "the old sub-menu went";
}

TEST_F(GuiInstallersMenu, AnEntryInstallsWhateverIsRegisteredUnderItsName) {
  add("Nuke", "Apps", {});
  add("Broken", "Apps", {});
  registry->setupInstallers(&menu);
  // Triggering the action calls the plug-in's installer, and only that one: "Broken" adds nothing.
  entry(&menu, "Nuke")->trigger();
  EXPECT_EQ(installed(), QStringList{"Nuke"});

  // Replaced after the build: the new one runs.
  auto replacement = std::make_shared<InstallerPlugin>(
      kilntest::PluginSpec{"Nuke", "submission", "Apps"}, "lambda: installed.append('new')");
  // Inserting under an existing name replaces the plug-in. The menu is not rebuilt, so the old
  // entry must look its plug-in up by name when it is triggered.
  registry->plugins("menu", "submission").insert("Nuke", replacement);
  entry(&menu, "Nuke")->trigger();
  EXPECT_EQ(installed(), QStringList({"Nuke", "new"}));

  // Gone: nothing happens.
  registry->plugins("menu", "submission").remove("Nuke");
  // The entry is still in the menu, but the lookup by name finds nothing, so the list stays at
  // two.
  entry(&menu, "Nuke")->trigger();
  EXPECT_EQ(installed().size(), 2);

  // A raising callback is Python's to report; the application carries on.
  auto raising = std::make_shared<InstallerPlugin>(
      kilntest::PluginSpec{"Broken", "submission", "Apps"}, "lambda: 1 / 0");
  registry->plugins("menu", "submission").insert("Broken", raising);
  // The installer divides by zero in Python. The exception does not come out of trigger(), and
  // nothing is added to the list.
  entry(&menu, "Broken")->trigger();
  EXPECT_EQ(installed().size(), 2);
}

}  // namespace panel_plugin_test
