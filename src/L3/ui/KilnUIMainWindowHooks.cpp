// What the main window applies when the Preferences dialog closes: one hook per setting it
// reacts to, registered by init() on the entries the catalogue holds.

#include <QApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/IConfig.h"
#include "config/InternalConfigManager.h"
#include "plugin/IPlugin.h"
#include "plugin/PluginManager.h"
#include "process/BackgroundProcessManager.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/util/ExternalViewerActions.h"
#include "ui/widget/BookmarkText.h"
#include "zxsettings.h"

namespace ui {

namespace constants = config::constants;

// A setting the catalogue lacks simply gets no hook. The values are applied when a hook runs, with
// one exception: the external viewers are also applied here, at registration.
void KilnUIMainWindow::registerConfigurationHooks(const config::ConfigManager::Catalog& catalog) {
  // An unknown area gives an empty map and an unknown key a null pointer, so callers test only the
  // result.
  const auto entry = [&catalog](const type::ConfigDetail& detail) {
    return catalog.value(detail.area).value(detail.key);
  };
  // The entries outlive the window: a hook of a window that is gone does nothing. A hook holds
  // its entry weakly, as the entry holds the hook, and reads other entries from the catalogue
  // when it runs: a copy of the catalogue would hold every entry, its own included.
  const QPointer<KilnUIMainWindow> window(this);
  using Apply = std::function<void(KilnUIMainWindow&, config::IConfig&)>;
  const auto hook = [window](const std::shared_ptr<config::IConfig>& config, const Apply& apply) {
    const std::weak_ptr<config::IConfig> own = config;
    config->setOnConfigurationEndCallback([window, own, apply](config::IConfig*) {
      // Locked into a local, so the entry stays alive until apply returns even if its other owners
      // let go meanwhile.
      const auto held = own.lock();
      if (!window || !held) return;
      apply(*window, *held);
    });
  };

  // The shared list is copied before "panel" is added, so the constant itself stays as it is.
  QStringList contexts = constants::configMenuPluginContexts;
  contexts.append(QStringLiteral("panel"));
  for (const QString& context : std::as_const(contexts)) {
    // For example "panel" gives UI_ENABLED_PANEL_PLUGINS. The pattern has to match enablementKey()
    // in the plug-in loading, which names the entries the same way.
    const QString key = QStringLiteral("UI_ENABLED_%1_PLUGINS").arg(context.toUpper());
    if (auto config = catalog.value(constants::configPluginArea).value(key)) {
      // The context is captured by value, as the loop's reference is gone when the hook runs.
      hook(config,
           [context](KilnUIMainWindow& w, config::IConfig&) { w.applyPluginEnablement(context); });
    }
  }

  const type::ConfigDetail& interval = constants::configKilnAutoRefreshLogInterval;
  if (auto config = entry(constants::configKilnAutoRefreshLogs)) {
    hook(config, [interval](KilnUIMainWindow& w, config::IConfig& refresh) {
      // The switch's own area and key name the background process, so switching off removes the
      // very process that switching on added.
      const QString& category = refresh.details().area;
      if (!refresh.value().toBool()) {
        // Switched off: the refresh stops now, not at the next start.
        process::BackgroundProcessManager::removeBackgroundProcess(category, refresh.details().key);
        return;
      }
      // Looked up when the hook runs, so it is the interval as it stands now and not as it was at
      // registration.
      const auto minutes =
          config::ConfigManager::catalog().value(interval.area).value(interval.key);
      if (!minutes) return;
      // The process runs long after this call and may outlive the window, so it gets a guarded
      // pointer in place of the reference.
      const QPointer<KilnUIMainWindow> target(&w);
      // The setting is in minutes and is passed on in milliseconds: 2.5 becomes 150000.
      process::BackgroundProcessManager::addBackgroundProcess(
          category, refresh.details().key,
          [target] {
            if (!target) return;
            target->refreshStdout();
            target->refreshStderr();
          },
          static_cast<int>(minutes->value().toDouble() * 1000 * 60));
    });
  }

  const type::ConfigDetail& timeout = constants::configKilnSupervisorTimeout;
  if (auto config = entry(timeout)) {
    hook(config, [timeout](KilnUIMainWindow&, config::IConfig&) {
      const auto seconds = config::ConfigManager::catalog().value(timeout.area).value(timeout.key);
      // Zero, which a value that is not a number also reads as, leaves the timeout in force as it
      // is.
      if (!seconds || seconds->value().toDouble() == 0) return;
      // Seconds become milliseconds: 1.5 is passed on as 1500.
      zxsettimeout(static_cast<int>(seconds->value().toDouble() * 1000));
    });
  }

  if (auto config = entry(constants::configUIPanelTabPosition))
    hook(config, [](KilnUIMainWindow& w, config::IConfig&) { w.configureTabPositions(); });
  if (auto config = entry(constants::configUIFontSize))
    hook(config, [](KilnUIMainWindow& w, config::IConfig& size) { w.applyFontSize(size); });
  if (auto config = entry(constants::configSubmissionAdditionalPluginPaths)) {
    hook(config,
         [](KilnUIMainWindow& w, config::IConfig& paths) { w.applySubmissionPluginPaths(paths); });
  }
  if (auto config = entry(constants::configUIExternalViewers)) {
    // Built here as well as in the hook, so the job menu has its viewer actions from the start and
    // not only after the dialog was used.
    rebuildExternalViewerActions(config->value().toMap());
    hook(config, [](KilnUIMainWindow& w, config::IConfig& viewers) {
      w.rebuildExternalViewerActions(viewers.value().toMap());
    });
  }
}

// The plug-ins update their enabled state first and the menus that show them are rebuilt after, so
// the menus see the new state. Only the submission and panel contexts have something to rebuild
// here; for the others the update is all.
void KilnUIMainWindow::applyPluginEnablement(const QString& context) {
  const auto registry = plugin::PluginManager::me();
  for (const QString& type : {QStringLiteral("menu"), QStringLiteral("panel")}) {
    if (!registry->pluginContexts(type).contains(context)) continue;
    // A copy: a plug-in's update may touch the registry.
    const plugin::PluginManager::PluginMap plugins = registry->plugins(type, context);
    for (const auto& plugin : plugins)
      if (plugin) plugin->updateEnabled();
  }
  if (context == constants::pluginTypeSubmission) {
    refreshSubmitMenu();
    registry->setupInstallers(_form->installAppUIMenu);
  } else if (context == constants::pluginTypePanel) {
    refreshPanels();
  }
}

// Leaves early when the entry was not changed or the application already has that size, so closing
// the dialog for another setting does not lay the window out again.
void KilnUIMainWindow::applyFontSize(config::IConfig& entry) {
  const int size = entry.value().toInt();
  if (!entry.wasChanged()) return;
  QFont font = QApplication::font();
  if (font.pointSize() == size) return;
  font.setPointSize(size);
  QApplication::setFont(font);
  // The log panes keep a fixed pitch: they get the system's fixed font at the new size, not the
  // application font set just above.
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(size);
  for (widget::BookmarkText* pane : {_form->stdoutBookmarkText, _form->stderrBookmarkText}) {
    pane->setFont(fixed);
    pane->setFontSize(size);
  }
  config::InternalConfigManager::setFont(font);
  config::InternalConfigManager::setFixedFont(fixed);
  // The window is the timer's context: a window gone by then refreshes nothing.
  if (currentJob())
    QTimer::singleShot(1000, Qt::PreciseTimer, this, [this] { updateJobsTree(currentJob()); });
}

void KilnUIMainWindow::applySubmissionPluginPaths(config::IConfig& entry) {
  QStringList folders = entry.value().toStringList();
  // One extra folder is enough for the plural, as it comes on top of the folders the plug-in roots
  // bring.
  _form->openPluginDirectoryAction->setText(folders.isEmpty()
                                                ? QStringLiteral("Open Plugin Directory...")
                                                : QStringLiteral("Open Plugin Directories..."));
  // Changes the local copy, so that C:\tools\submit becomes C:/tools/submit.
  for (QString& folder : folders) folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Written back, so that loadSubmissionPlugins() reads the paths with forward slashes too.
  entry.setValue(folders, false);
}

// The member has the same name as the free function and hides it, so without the leading :: the
// call would look for a member with three parameters and not compile.
void KilnUIMainWindow::rebuildExternalViewerActions(const QVariantMap& viewers) {
  const QPointer<KilnUIMainWindow> window(this);
  ::ui::rebuildExternalViewerActions(viewers, _jobTreeMenu,
                                     [window](const type::ExternalViewer& viewer) {
                                       // Checked when the action is used, not when it was made, as
                                       // the window may have gone in between.
                                       if (window)
                                         ::ui::openInExternalViewer(window.data(), viewer);
                                     });
}

}  // namespace ui
