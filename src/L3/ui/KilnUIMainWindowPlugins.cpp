// The main window's plug-in loading: menu and submission plug-ins, the Submit, installers and
// panels menus, the enablement of new plug-ins, and jobs loaded from archive files.

#include <QCoreApplication>
#include <QMenu>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "plugin/IPlugin.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/MenuPlugin.h"
#include "plugin/impl/MenuPluginContexts.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/ScopedBusyCursor.h"
#include "ui/dialog/Prompter.h"
#include "ui/util/AppPythonPluginPath.h"
#include "ui/util/DesktopFolder.h"
#include "ui/widget/FileSystemBrowseWidget.h"
#include "ui/widget/IPathDialogs.h"
#include "util/PythonContext.h"
#include "util/SourcePath.h"

namespace ui {

namespace constants = config::constants;

namespace {

const QString menuType = QStringLiteral("menu");
const QString panelType = QStringLiteral("panel");

// A static inside the function is made on first use, so a replacement can be set at any time, even
// during the start of the program. It begins empty, which loadJobFromFile() takes as a request for
// the default way.
KilnUIMainWindow::JobRecoverer& jobRecoverer() {
  static KilnUIMainWindow::JobRecoverer recoverer;
  return recoverer;
}

// "panel" gives UI_ENABLED_PANEL_PLUGINS. registerConfigurationHooks() builds the same key to find
// the entry, so the two patterns have to change together.
QString enablementKey(const QString& context) {
  return QStringLiteral("UI_ENABLED_%1_PLUGINS").arg(context.toUpper());
}

// Adds the names the map lacks as enabled; sets the entry only when one was added.
void enableMissing(config::IConfig& entry, const QStringList& names) {
  // A name already in the map keeps its value, so a plug-in the user switched off stays off: {a:
  // false} with the names a and b becomes {a: false, b: true}.
  QVariantMap choices = entry.value().toMap();
  bool grown = false;
  for (const QString& name : names) {
    if (choices.contains(name)) continue;
    choices.insert(name, true);
    grown = true;
  }
  if (grown) entry.setValue(choices, false);
}

// The archive's path reaches Python as a value, never as part of the code.
const QString recoverJobScript = QStringLiteral(
    "response = ''\n"
    "result = ''\n"
    "success = False\n"
    "try:\n"
    "    result = zx.recoverjob(job_archive_path)\n"
    "    success = True\n"
    "except BaseException as error:\n"
    "    response = str(error)\n");

}  // namespace

// The application's own folder comes first, then the configured ones in their order.
QStringList KilnUIMainWindow::pluginRoots() const {
  QStringList roots{::ui::appPythonPluginPath()};
  roots +=
      config::ConfigManager::config(constants::configAdditionalPluginPaths)->value().toStringList();
  // An empty root would turn a path such as root + "/submission" into one at the top of the file
  // system.
  roots.removeAll(QString());
  return roots;
}

// The order matters: the menus and the enablement entries are filled from the registry, so the
// loading comes first, and Preferences opens up only when the entries list the plug-ins found.
void KilnUIMainWindow::initPlugins() {
  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  // A start for submission from the command line leaves out the list menus' plug-ins; the
  // submission plug-ins are loaded in both cases.
  if (!config::InternalConfigManager::runSubmitFromCommandLine()) loadMenuPlugins();
  loadSubmissionPlugins(pluginRoots());
  // Pending events run here and between the folders in the loaders, so the window keeps
  // responding. A slot may therefore run while only part of the plug-ins are loaded.
  QCoreApplication::processEvents();
  refreshSubmitMenu();
  const auto registry = plugin::PluginManager::me();
  enableNewPlugins(*registry);
  registry->setupInstallers(_form->installAppUIMenu);
  _form->preferencesAction->setEnabled(true);
}

void KilnUIMainWindow::loadMenuPlugins() {
  using namespace plugin::impl;
  const auto registry = plugin::PluginManager::me();
  struct ListMenu {
    const char* folder;
    QString context;
    QMenu* menu;
  };
  // Each row ties a sub-folder of a plug-in root to the context its plug-ins serve and the menu
  // that shows them.
  const ListMenu lists[] = {
      {"/menus/jobList", constants::pluginTypeJobContextMenu, _jobTreeMenu},
      {"/menus/workerList", constants::pluginTypeWorkerContextMenu, _workerTreeMenu},
      {"/menus/frameList", constants::pluginTypeFrameContextMenu, _frameTreeMenu},
      {"/menus/instanceList", constants::pluginTypeInstanceContextMenu, _instanceTreeMenu}};
  // The menus are set up after each root, so the plug-ins of one root need not wait for the next.
  // With no root at all, none of the four menus or their contexts is set up.
  for (const QString& root : pluginRoots()) {
    for (const ListMenu& list : lists) {
      registry->addMenuPluginsFromDirectory(root + QLatin1String(list.folder), QString());
      registry->setupMenu(list.context, list.menu);
      MenuPlugin::addContext(list.context, makeMenuPluginContext(list.context));
    }
    QCoreApplication::processEvents();
  }
  // Running instances have no folder of their own in the table above. The alias ties their context
  // to the instance one and has to be in place before setupMenu() asks for it.
  const QString running = QStringLiteral("runningInstance");
  registry->addPluginContextAlias(menuType, constants::pluginTypeInstanceContextMenu, running);
  registry->setupMenu(running, _runningInstanceTreeMenu);
  MenuPlugin::addContext(running, makeMenuPluginContext(running));
  // Only the context is registered here; the banned hosts' menu is not set up in this function.
  MenuPlugin::addContext(constants::pluginTypeBannedHostContextMenu,
                         makeMenuPluginContext(constants::pluginTypeBannedHostContextMenu));
}

// A root /a is searched in /a/submission, while an extra folder /b from the setting is searched in
// /b itself.
void KilnUIMainWindow::loadSubmissionPlugins(const QStringList& roots) {
  const auto registry = plugin::PluginManager::me();
  for (const QString& root : roots) {
    registry->addSubmissionPluginsFromDirectory(root + QStringLiteral("/submission"), QString());
    QCoreApplication::processEvents();
  }
  // Each entry is a folder of submission plug-ins in itself.
  for (const QString& folder :
       config::ConfigManager::config(constants::configSubmissionAdditionalPluginPaths)
           ->value()
           .toStringList()) {
    // pluginRoots() drops empty entries for the roots, but this list comes straight from the
    // setting.
    if (folder.isEmpty()) continue;
    registry->addSubmissionPluginsFromDirectory(folder, QString());
    QCoreApplication::processEvents();
  }
}

void KilnUIMainWindow::enableNewPlugins(plugin::PluginManager& registry) {
  // Contexts that have catalogue details of their own; any other menu context falls back to
  // details made up in the loop.
  const QMap<QString, const type::ConfigDetail*> catalogued{
      {constants::pluginTypeSubmission, &constants::configUIEnabledSubmissionPlugins},
      {constants::pluginTypeJobContextMenu, &constants::configUIEnabledJobPlugins},
      {constants::pluginTypeWorkerContextMenu, &constants::configUIEnabledHostPlugins},
      {constants::pluginTypeFrameContextMenu, &constants::configUIEnabledFramePlugins},
      {constants::pluginTypeInstanceContextMenu, &constants::configUIEnabledInstancePlugins}};
  for (const QString& context : constants::configMenuPluginContexts) {
    const QStringList names = registry.pluginNames(menuType, context);
    // Registered on first use, with an empty map, when no step registered it before.
    const QString key = enablementKey(context);
    // The pointer below may refer to this local, so it has to live until config() has been called
    // in the same pass.
    const type::ConfigDetail other{
        constants::configPluginArea, QString(), key, key, QString(), QVariantMap(), 0, false};
    const type::ConfigDetail* detail = catalogued.value(context, &other);
    enableMissing(*config::ConfigManager::config(*detail), names);
  }
  // Asking config() outright could register the entry, so its presence is tested first, and
  // without it the panel plug-ins are left alone.
  if (!config::ConfigManager::contains(constants::configUIEnabledPanelPlugins)) return;
  // All panel contexts share this one entry, unlike the menu contexts, which have one each.
  const auto panels = config::ConfigManager::config(constants::configUIEnabledPanelPlugins);
  for (const QString& context : registry.pluginContexts(panelType))
    enableMissing(*panels, registry.pluginNames(panelType, context));
}

// The clearing takes "Load Job From File" with it, so the action is added again each time, after
// the plug-ins' own.
void KilnUIMainWindow::refreshSubmitMenu() {
  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  QMenu* menu = _form->menuSubmit;
  menu->clear();
  plugin::PluginManager::me()->setupMenu(constants::pluginTypeSubmission, menu);
  QAction* load = menu->addAction(QStringLiteral("Load Job From File"));
  connect(load, &QAction::triggered, this, [this] { loadJobFromFile(); });
}

void KilnUIMainWindow::refreshPanels() {
  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  plugin::PluginManager::me()->setupPanels(_form->menuPanels);
}

// One recoverer serves the whole process, not one window. An empty function brings the default
// back.
void KilnUIMainWindow::setJobRecoverer(JobRecoverer recoverer) {
  jobRecoverer() = std::move(recoverer);
}

void KilnUIMainWindow::loadJobFromFile() {
  const QString path = widget::FileSystemBrowseWidget::dialogs()->openFileName(
      nullptr, QStringLiteral("Load Job from File"), desktopFolder(),
      QStringLiteral("Jobs (*.xja *.kja)"));
  if (path.isEmpty()) return;
  // The script and this code talk through variables of the main context. The script resets
  // response, result and success before it tries anything, so nothing of an earlier load can be
  // read as this one's outcome.
  PythonQtObjectPtr python = util::getMainKilnPythonContext();
  python.addVariable(QStringLiteral("job_archive_path"), path);
  python.evalScript(recoverJobScript, PythonQtObjectPtr::fileInput);
  // The script catches BaseException, so even a SystemExit raised during the recovery arrives here
  // as a failure with its text.
  if (!python.getVariable(QStringLiteral("success")).toBool()) {
    dialog::Prompter::current().critical(
        this, QStringLiteral("Load job failed"),
        QStringLiteral("Load job failed with error '%1'.")
            .arg(python.getVariable(QStringLiteral("response")).toString()));
    return;
  }
  const QVariantMap job = python.getVariable(QStringLiteral("result")).toMap();
  // An empty function counts as false below, and the job then goes to SubmissionPlugin.
  const JobRecoverer& replaced = jobRecoverer();
  const std::shared_ptr<plugin::IPlugin> plugin =
      replaced ? replaced(job) : plugin::impl::SubmissionPlugin::recoverWithJobMap(job);
  if (!plugin) {
    dialog::Prompter::current().information(
        nullptr, QStringLiteral("Could not load job"),
        QStringLiteral("Could not load job.\n\nThis is most probably because it does not contain "
                       "'package.submitType' or it is an unsupported type.\n\nIf this job was "
                       "submitted using a different app try resubmitting it there."));
    return;
  }
  // The local shared pointer keeps the plug-in alive until run() returns.
  plugin->run(QVariant());
}

}  // namespace ui
