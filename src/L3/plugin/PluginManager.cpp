/*
 * Holds plug-ins in nested maps from type to context to name and builds menus, panel toggles and
 * installer entries from them. Plug-ins from folder scans and from built-in groups both go through
 * registerPlugin(), where the last one under a name wins. A triggered menu entry comes back
 * through runAction(), which looks the plug-in up again and hands it the selection read by the
 * context's provider. init() belongs after setMainWindow(), since the providers are made with the
 * window pointer of that moment, and after the built-in groups are filled, since it registers what
 * they hold by then.
 */
#include "plugin/PluginManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QSet>
#include <algorithm>

#include "config/Constants.h"
#include "config/IPreferenceStore.h"
#include "exception/EbzAssert.h"
#include "logging/LogManager.h"
#include "model/FrameItem.h"
#include "model/InstanceItem.h"
#include "plugin/BannedHostPluginType.h"
#include "plugin/FramePluginType.h"
#include "plugin/HostPluginType.h"
#include "plugin/IInstallerPlugin.h"
#include "plugin/IPlugin.h"
#include "plugin/InstancePluginType.h"
#include "plugin/JobPermissionScript.h"
#include "plugin/JobPluginType.h"
#include "plugin/impl/MenuPlugin.h"
#include "plugin/impl/PanelPlugin.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "plugin/internal/InstanceListInternalPlugins.h"
#include "plugin/internal/JobListInternalPlugins.h"
#include "plugin/internal/WorkerListInternalPlugins.h"
#include "preference/Preference.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "ui/KilnUIMainWindow.h"
#include "util/CodeSafety.h"
#include "util/Username.h"

namespace plugin {

namespace {

const QString menuType = QStringLiteral("menu");
const QString panelType = QStringLiteral("panel");
const QString submissionContext = QStringLiteral("submission");
const QString windowInvalid = QStringLiteral("The main window is invalid");
// Sub-menus that a build made: the caller's clear() removes their entries but not the menus.
const char* const builtSubMenu = "kilnBuiltSubMenu";

// The distinct non-empty texts of the items, in key order.
template <typename Items, typename Text>
QStringList distinct(const Items& items, Text text) {
  QStringList texts;
  for (const auto& item : items) {
    if (item) texts.append(text(*item));
  }
  // A null QString compares equal to an empty one, so this drops both kinds.
  texts.removeAll(QString());
  std::sort(texts.begin(), texts.end());
  // std::unique only finds equal neighbours, hence the sort before it: "b", "", "a", "b" ends as
  // "a", "b".
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  return texts;
}

}  // namespace

std::shared_ptr<PluginManager> PluginManager::me() {
  // Owned by a shared_ptr from the start, which weak_from_this() in the menu builders relies on:
  // in a registry not held by one, the weak pointer would be empty and triggered entries would do
  // nothing.
  static const std::shared_ptr<PluginManager> registry = std::make_shared<PluginManager>();
  return registry;
}

PluginManager::PluginManager() = default;

PluginManager::~PluginManager() = default;

void PluginManager::clear() {
  _registry.clear();
  _selectionProviders.clear();
  _internalPlugins.clear();
  _contextAliases.clear();
  _windowWidget = nullptr;
  _windowInterface = nullptr;
  _windowIsWidget = false;
  _windowObject = nullptr;
  _windowObjectTracked = false;
}

void PluginManager::setMainWindow(ui::KilnUIMainWindow* window) {
  EBZ_ASSERT(window, windowInvalid);
  _windowWidget = window;
  _windowInterface = nullptr;
  // Tells the readers which pointer counts. The _windowObject fields may still describe an earlier
  // window, which is harmless because mainWindowInterface() and dockWindow() look at this flag
  // first.
  _windowIsWidget = true;
}

void PluginManager::setMainWindow(ui::IMainWindow* window) {
  EBZ_ASSERT(window, windowInvalid);
  _windowWidget = nullptr;
  _windowInterface = window;
  _windowIsWidget = false;
  _windowObject = dynamic_cast<QObject*>(window);
  // Records whether there was a QObject to watch. If so, a null _windowObject later means that the
  // window has gone; for a window that is no QObject, null says nothing.
  _windowObjectTracked = _windowObject;
}

ui::KilnUIMainWindow* PluginManager::mainWindow() const {
  return _windowWidget.data();
}

ui::IMainWindow* PluginManager::mainWindowInterface() const {
  if (_windowIsWidget) return _windowWidget.data();
  // A tracked window whose QPointer has turned null is gone, so its raw pointer must not be handed
  // out. An untracked one is returned as stored, so whoever set it must keep it alive or call
  // clear().
  return _windowObjectTracked && !_windowObject ? nullptr : _windowInterface;
}

void PluginManager::init() {
  ui::IMainWindow* window = mainWindowInterface();
  _selectionProviders.insert(QStringLiteral("job"), std::make_shared<JobPluginType>(window));
  _selectionProviders.insert(QStringLiteral("host"), std::make_shared<HostPluginType>(window));
  _selectionProviders.insert(QStringLiteral("bannedHost"),
                             std::make_shared<BannedHostPluginType>(window));
  _selectionProviders.insert(QStringLiteral("frame"), std::make_shared<FramePluginType>(window));
  // One provider class serves both instance contexts; the flag tells them apart.
  _selectionProviders.insert(QStringLiteral("instance"),
                             std::make_shared<InstancePluginType>(window, false));
  _selectionProviders.insert(QStringLiteral("runningInstance"),
                             std::make_shared<InstancePluginType>(window, true));
  // insert() replaces an existing value, so calling init() again empties these branches before the
  // built-in groups are registered anew, and plug-ins scanned into them earlier are dropped. The
  // empty branches also let setupMenu() and aliases work on a context that has no plug-in yet.
  ContextMap& menus = _registry[menuType];
  for (const char* context : {"job", "host", "bannedHost", "frame", "instance", "runningInstance"})
    menus.insert(QString::fromLatin1(context), PluginMap());
  initInternalPlugins();
}

// ---- built-in groups ----------------------------------------------------------------------

void PluginManager::addInternalPlugins() {
  internal::addJobListInternalPlugins();
  internal::addWorkerListInternalPlugins();
  internal::addInstanceListInternalPlugins();
  internal::addRunningInstanceListInternalPlugins();
  internal::addBannedHostListInternalPlugins();
}

void PluginManager::addInternalPlugin(const QString& group,
                                      const std::shared_ptr<IPlugin>& plugin) {
  EBZ_ASSERT(plugin, QStringLiteral("Invalid internal plugin added to PluginManager"));
  // Only queues the plug-in: lookups and menus see it once initInternalPlugins() has registered
  // its group.
  _internalPlugins[group].append(plugin);
}

void PluginManager::initInternalPlugins(const QString& group) {
  const auto found = _internalPlugins.constFind(group);
  if (found == _internalPlugins.constEnd()) return;
  // The group keeps its list after registering, because clearInternalPluginContext() needs it to
  // find the entries to remove.
  for (const auto& plugin : *found) registerPlugin(plugin);
}

void PluginManager::initInternalPlugins() {
  for (auto group = _internalPlugins.keyBegin(); group != _internalPlugins.keyEnd(); ++group)
    initInternalPlugins(*group);
}

void PluginManager::clearInternalPluginContext(const QString& group) {
  const auto found = _internalPlugins.find(group);
  if (found == _internalPlugins.end()) return;
  // Removal goes by type, context and name, so a plug-in that has since replaced a built-in one
  // under the same name goes with it. Entries made under an alias stay, because the plug-in's own
  // context names the original branch.
  for (const auto& plugin : std::as_const(*found)) {
    const auto type = _registry.find(plugin->type());
    if (type == _registry.end()) continue;
    const auto context = type->find(plugin->context());
    if (context != type->end()) context->remove(plugin->name());
  }
  // The group's key stays with an empty list, so the group can be filled again, and
  // initInternalPlugins() registers nothing for it until then.
  found->clear();
}

void PluginManager::registerPlugin(const std::shared_ptr<IPlugin>& plugin) {
  // operator[] creates a missing type or context branch. insert() drops the registry's share of a
  // plug-in already under the name, which then lives on only while something else holds it.
  _registry[plugin->type()][plugin->context()].insert(plugin->name(), plugin);
}

// ---- aliases and lookup -------------------------------------------------------------------

void PluginManager::addPluginContextAlias(const QString& type, const QString& context,
                                          const QString& alias) {
  const auto branch = _registry.find(type);
  EBZ_ASSERT(branch != _registry.end(), QStringLiteral("No valid plugin type '%1'").arg(type));
  EBZ_ASSERT(branch->contains(context),
             QStringLiteral("No valid plugin context '%1::%2'").arg(type, context));
  // Taken by value, because adding the alias below changes the map that holds the source. It is
  // also a snapshot: plug-ins registered under the context later don't appear under the alias.
  const PluginMap source = branch->value(context);
  if (type == menuType) {
    PluginMap& target = (*branch)[alias];
    for (auto plugin = source.cbegin(); plugin != source.cend(); ++plugin) {
      // A menu plug-in is itself a QAction and carries one context, so the alias needs an object
      // of its own; setContext() on a shared one would change the original too.
      std::shared_ptr<IPlugin> copy = plugin.value()->clone();
      copy->setContext(alias);
      target.insert(plugin.key(), copy);
    }
  } else {
    // This replaces the whole alias branch, whereas menu plug-ins are merged into what the alias
    // already has.
    branch->insert(alias, source);
  }
  _contextAliases[context].append(alias);
}

QStringList PluginManager::pluginContexts(const QString& type) const {
  // An unknown type gives an empty list through the default of value(), without creating a branch
  // as plugins() would.
  return _registry.value(type).keys();
}

QStringList PluginManager::pluginNames(const QString& type, const QString& context) const {
  return _registry.value(type).value(context).keys();
}

PluginManager::PluginMap& PluginManager::plugins(const QString& type, const QString& context) {
  // The reference points into the registry, so it must not be kept across clear() or other changes
  // to the maps.
  return _registry[type][context];
}

bool PluginManager::pluginExists(const QString& type, const QString& context,
                                 const QString& name) const {
  const auto branch = _registry.constFind(type);
  if (branch == _registry.constEnd()) return false;
  const auto names = branch->constFind(context);
  // Only the key counts here; assertPlugin() also demands a non-null pointer under it.
  return names != branch->constEnd() && names->contains(name);
}

void PluginManager::assertPlugin(const QString& type, const QString& context,
                                 const QString& name) const {
  const auto branch = _registry.constFind(type);
  EBZ_ASSERT(branch != _registry.constEnd(), QStringLiteral("No such plugin type '%1'").arg(type));
  const auto names = branch->constFind(context);
  EBZ_ASSERT(names != branch->constEnd(),
             QStringLiteral("No such context '%1' in plugin type '%2'").arg(context, type));
  EBZ_ASSERT(names->value(name),
             QStringLiteral("Invalid plugin %1::%2::%3").arg(type, context, name));
}

std::shared_ptr<IPlugin> PluginManager::plugin(const QString& type, const QString& context,
                                               const QString& name) const {
  assertPlugin(type, context, name);
  return _registry.value(type).value(context).value(name);
}

// ---- enablement and summaries -------------------------------------------------------------

bool PluginManager::enabled(const QString& type, const QString& context,
                            const QString& name) const {
  static_cast<void>(type);
  const auto store = config::IPreferenceStore::store();
  if (!store) return true;
  // The context is upper-cased as one word: "runningInstance" gives
  // "UI_ENABLED_RUNNINGINSTANCE_PLUGINS".
  const QString key = QStringLiteral("UI_ENABLED_%1_PLUGINS").arg(context.toUpper());
  const auto preference = store->preferenceForUser(key, util::username(), QVariantMap());
  if (!preference) return true;
  const QVariantMap choices = preference->value().toMap();
  const auto choice = choices.constFind(name);
  // A name that the stored map lacks counts as enabled, so only an entry that reads as false turns
  // a plug-in off.
  return choice == choices.constEnd() || choice->toBool();
}

// This getter and the four below read the selection afresh at each call; without a window they
// give an empty list.
QStringList PluginManager::selectedJobStatuses() const {
  ui::IMainWindow* window = mainWindowInterface();
  return window ? distinct(window->selectedJobs(), [](const auto& job) { return job.status; })
                : QStringList();
}

QStringList PluginManager::selectedJobOwners() const {
  ui::IMainWindow* window = mainWindowInterface();
  return window ? distinct(window->selectedJobs(), [](const auto& job) { return job.user; })
                : QStringList();
}

QStringList PluginManager::selectedInstanceStatuses() const {
  ui::IMainWindow* window = mainWindowInterface();
  return window ? distinct(window->selectedInstanceItems(),
                           [](const auto& item) { return item.data(2).toString(); })
                : QStringList();
}

QStringList PluginManager::selectedFrameStatuses() const {
  ui::IMainWindow* window = mainWindowInterface();
  return window ? distinct(window->selectedFrameItems(),
                           [](const auto& item) { return item.data(4).toString(); })
                : QStringList();
}

QStringList PluginManager::selectedWorkerStatuses() const {
  ui::IMainWindow* window = mainWindowInterface();
  return window
             ? distinct(window->selectedWorkers(), [](const auto& worker) { return worker.state; })
             : QStringList();
}

// ---- running and menus --------------------------------------------------------------------

void PluginManager::runAction(const QString& type, const QString& context, const QString& name) {
  assertPlugin(type, context, name);
  EBZ_ASSERT(mainWindowInterface(), windowInvalid);
  // Held for the run: the plug-in may replace itself in the registry meanwhile.
  const std::shared_ptr<IPlugin> plugin = _registry.value(type).value(context).value(name);
  // Providers are keyed by context, so a plug-in run under an alias gets an invalid QVariant
  // unless the alias is itself a context that init() gave a provider.
  const auto provider = _selectionProviders.constFind(context);
  plugin->run(provider == _selectionProviders.constEnd() ? QVariant()
                                                         : (*provider)->getUserData_());
}

QMenu* PluginManager::subMenu(QMenu* menu, const QStringList& folders, SubMenuMap& subMenus) const {
  QMenu* current = menu;
  // Walks down one folder at a time, keyed by the whole path so that equal names under different
  // parents stay apart. For {"A", "B"} it makes A in the menu and then B in A; a later {"A", "C"}
  // finds A and adds only C. An empty list returns the menu itself.
  for (qsizetype length = 1; length <= folders.size(); ++length) {
    const QStringList prefix = folders.first(length);
    auto found = subMenus.find(prefix);
    if (found == subMenus.end()) {
      QMenu* made = current->addMenu(folders.at(length - 1));
      made->setProperty(builtSubMenu, true);
      found = subMenus.insert(prefix, made);
    }
    EBZ_ASSERT(
        found.value(),
        QStringLiteral("Invalid sub menu found at %1").arg(prefix.join(QStringLiteral("->"))));
    current = found.value();
  }
  return current;
}

void PluginManager::setupMenu(const QString& context, QMenu* menu) {
  EBZ_ASSERT(menu, QStringLiteral("The menu is invalid"));
  const auto menus = _registry.constFind(menuType);
  EBZ_ASSERT(menus != _registry.constEnd(), QStringLiteral("The menu plugins aren't initialized"));
  const auto branch = menus->constFind(context);
  // A context without a branch leaves the menu exactly as it was, with no separator added.
  if (branch == menus->constEnd()) return;

  // The sub-menus of earlier builds, whose entries the caller's clear() removed.
  dropBuiltSubMenus(menu);

  // The map orders the groups by name, and since the branch is walked by plug-in name, each
  // group's list is in name order too.
  QMap<QString, QList<std::shared_ptr<IPlugin>>> groups;
  for (const auto& plugin : *branch) {
    EBZ_ASSERT(plugin, QStringLiteral("Invalid menu plugin"));
    groups[plugin->group()].append(plugin);
  }
  const QString invalidInContext =
      QStringLiteral("Invalid menu plugin in context '%1'").arg(context);
  QStringList needed;
  for (const auto& group : std::as_const(groups)) {
    for (const auto& plugin : group) {
      EBZ_ASSERT(plugin, invalidInContext);
      if (!plugin->permission().isEmpty() && !needed.contains(plugin->permission()))
        needed.append(plugin->permission());
    }
  }
  ui::IMainWindow* window = mainWindowInterface();
  // One call decides for the whole menu, with each needed permission listed once. Without a window
  // the job list is empty.
  const std::optional<QStringList> decided = JobPermissionScript::granted(
      window ? window->selectedJobs() : QList<std::shared_ptr<type::KilnJob>>(), needed);
  // No decision is turned into a grant of everything needed, so the loop below has a single test.
  // A failed script comes back as an empty list instead, which grants nothing.
  const QSet<QString> granted = decided ? QSet<QString>(decided->cbegin(), decided->cend())
                                        : QSet<QString>(needed.cbegin(), needed.cend());

  const std::weak_ptr<PluginManager> registry = weak_from_this();
  SubMenuMap subMenus;
  QMenu* current = menu;
  for (const auto& group : std::as_const(groups)) {
    for (const auto& plugin : group) {
      EBZ_ASSERT(plugin, invalidInContext);
      if (!plugin->permission().isEmpty() && !granted.contains(plugin->permission())) continue;
      if (!plugin->enabled() || plugin->type() != menuType) continue;
      // A plug-in found in this branch may carry another context when it is shared; it is shown
      // only if this context was recorded as an alias of its own.
      if (plugin->context() != context &&
          !_contextAliases.value(plugin->context()).contains(context))
        continue;
      QMenu* target = subMenu(menu, plugin->folderStructure(), subMenus);
      // The plug-in itself is the menu entry. QMenu doesn't take ownership of an action added this
      // way, so the registry's share is what keeps the entry alive.
      target->addAction(plugin.get());
      // The connection lives in the plug-in, so it holds the plug-in weakly (a share would keep
      // it for ever), and a share only while it runs.
      const std::weak_ptr<IPlugin> weak = plugin;
      // The same plug-in object is connected again at each build; connections that piled up would
      // run it several times for one click.
      plugin->replaceMenuConnection(QObject::connect(
          plugin.get(), &QAction::triggered, plugin.get(), [registry, weak, context] {
            // Either may have gone by the time of the click, and then nothing happens. runAction()
            // looks the name up again in the menu's context, so a plug-in registered since under
            // that name is the one that runs.
            const auto running = weak.lock();
            const auto manager = registry.lock();
            if (running && manager) manager->runAction(running->type(), context, running->name());
          }));
      current = target;
    }
    // The separator goes into the menu that took the last entry, which can be a sub-menu. A group
    // that showed nothing adds its separator to the previous target, where QMenu by default
    // collapses neighbouring separators.
    current->addSeparator();
  }
}

// ---- panels and installers ----------------------------------------------------------------

void PluginManager::dropBuiltSubMenus(QMenu* menu) {
  const QList<QAction*> shown = menu->actions();
  // Direct children are enough, because deeper sub-menus are children of these and are deleted
  // with them.
  for (QMenu* old : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
    // A built sub-menu that the menu still shows is kept, so building into a menu that was not
    // cleared leaves its entries alone. Deletion waits for the event loop, in case the sub-menu is
    // still handling an event.
    if (old->property(builtSubMenu).toBool() && !shown.contains(old->menuAction()))
      old->deleteLater();
  }
}

QMainWindow* PluginManager::dockWindow() const {
  if (_windowIsWidget) return _windowWidget.data();
  // qobject_cast passes null through, which covers both an interface window that is no QObject and
  // one that has gone.
  return qobject_cast<QMainWindow*>(_windowObject.data());
}

void PluginManager::addPanelPluginsFromDirectory(const QString& directory,
                                                 const QString& expectedName) {
  addPluginsFromDirectory(directory, expectedName,
                          [](const QString& path, const QString& name) -> std::shared_ptr<IPlugin> {
                            return std::make_shared<impl::PanelPlugin>(path, name, nullptr);
                          });
}

void PluginManager::setupPanels(QMenu* menu) {
  const auto panels = _registry.constFind(panelType);
  if (panels == _registry.constEnd()) return;
  QMainWindow* window = dockWindow();
  bool first = true;
  for (const PluginMap& context : *panels) {
    for (const auto& entry : context) {
      auto* panel = dynamic_cast<impl::PanelPlugin*>(entry.get());
      // Entries of another class and panels without a dock have nothing to show, so they are
      // passed over.
      if (!panel || !panel->dock()) continue;
      QDockWidget* dock = panel->dock();
      panel->updateEnabled();
      if (panel->enabled()) {
        // Only the first enabled panel adds the leading separator, so the toggles form one block.
        if (first) menu->addSeparator();
        // The toggle belongs to the dock and is the same action at each call, so a menu that
        // wasn't cleared doesn't show it twice.
        menu->addAction(dock->toggleViewAction());
        if (window) window->addDockWidget(Qt::RightDockWidgetArea, dock);
        first = false;
      } else {
        dock->hide();
        for (QAction* action : menu->actions()) {
          // The toggle is found by its text, which is the dock's window title; another entry with
          // the same text would go too. The loop walks the copy that actions() returns, so
          // removing entries doesn't disturb it.
          if (action->text() == dock->windowTitle()) menu->removeAction(action);
        }
      }
    }
  }
  menu->addSeparator();
}

void PluginManager::setupInstallers(QMenu* menu) {
  EBZ_ASSERT(menu, QStringLiteral("The menu is invalid"));
  menu->clear();
  // Has to follow clear(): sub-menus that the menu still shows are spared.
  dropBuiltSubMenus(menu);

  QMap<QString, QList<std::shared_ptr<IPlugin>>> groups;
  // Installers are looked for under type "menu" and context "submission", so a plug-in registered
  // anywhere else gets no entry. A missing branch reads as an empty one.
  for (const auto& plugin : _registry.value(menuType).value(submissionContext)) {
    const auto* installable = dynamic_cast<const IInstallerPlugin*>(plugin.get());
    if (installable && plugin->enabled() && !installable->installer().isNull())
      groups[plugin->group()].append(plugin);
  }

  const std::weak_ptr<PluginManager> registry = weak_from_this();
  SubMenuMap subMenus;
  for (const auto& group : std::as_const(groups)) {
    QMenu* target = menu;
    for (const auto& plugin : group) {
      target = subMenu(menu, plugin->folderStructure(), subMenus);
      // Unlike in setupMenu(), the entry is a new action owned by its menu, so its connection ends
      // with it and needs no replacing.
      QAction* entry = target->addAction(plugin->name());
      // By name: a plug-in registered again under it after this build is the one installed.
      QObject::connect(entry, &QAction::triggered, entry, [registry, name = plugin->name()] {
        const auto manager = registry.lock();
        if (!manager || !manager->pluginExists(menuType, submissionContext, name)) return;
        const auto* installable = dynamic_cast<const IInstallerPlugin*>(
            manager->_registry.value(menuType).value(submissionContext).value(name).get());
        if (!installable) return;
        // The local holds its own reference to the callable, which keeps it alive if the plug-in
        // is replaced during the call.
        const PythonQtObjectPtr install = installable->installer();
        if (!install.isNull()) install.call();
      });
    }
    target->addSeparator();
  }
  // Set both ways at each build, so the entry in the parent menu comes back once an installer
  // turns up.
  menu->menuAction()->setVisible(!menu->isEmpty());
}

}  // namespace plugin

// ---- plug-in folders ----------------------------------------------------------------------

namespace plugin {

namespace {

// Keeps the window responsive between the steps of a scan. Handlers run here too, so the registry
// may differ after each call. Without an application object there are no events to process.
void letScanEventsRun() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

PluginManager::PluginFactory& submissionPluginMaker() {
  // Shared by all registries; while it is empty, the scan builds impl::SubmissionPlugin.
  static PluginManager::PluginFactory make;
  return make;
}

}  // namespace

void PluginManager::addPluginsFromDirectory(const QString& directory, const QString& expectedName,
                                            const PluginFactory& make) {
  const QDir base(directory);
  // The default filter leaves out hidden entries; without FollowSymlinks no linked folder is
  // entered.
  QDirIterator walk(directory, QDirIterator::Subdirectories);
  while (walk.hasNext()) {
    const QString path = walk.next();
    letScanEventsRun();
    // isFile() leaves out a folder whose name happens to end in ".py".
    if (!path.endsWith(QLatin1String(".py")) || !walk.fileInfo().isFile()) continue;
    // The result is the reason for refusing the file, empty when there is none. It is asked before
    // make(), so a refused file doesn't reach the factory.
    const QString unsafe = util::codeChangeableByOthers(path);
    if (!unsafe.isEmpty()) {
      KILN_LOG(config::constants::logLevelWarning,
               QStringLiteral("Plugin %1 skipped: %2\n").arg(path, unsafe));
      continue;
    }
    letScanEventsRun();
    const std::shared_ptr<IPlugin> plugin = make(path, expectedName);
    // When one name is expected, files that don't yield it are ordinary, so the message is kept
    // for scans that accept every plug-in.
    if (!plugin || !plugin->valid()) {
      if (expectedName.isEmpty())
        KILN_LOG(config::constants::logLevelVerbose,
                 QStringLiteral("File does not define a plugin: %1\n").arg(path));
      continue;
    }
    letScanEventsRun();
    // The path below the scanned folder without the file name becomes the sub-menu path:
    // "tools/clean.py" gives {"tools"}. A file directly in the folder gives an empty list, and its
    // entry goes into the menu itself.
    QStringList folders = base.relativeFilePath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    folders.removeLast();
    plugin->setFolderStructure(folders);
    letScanEventsRun();
    // Checked after the last event run of this round, so no handler called from there can register
    // the name between this test and registerPlugin().
    if (pluginExists(plugin->type(), plugin->context(), plugin->name())) {
      // A plug-in that isn't enabled gives way to the one already there. Under a free name it is
      // still registered, and the menus leave it out.
      if (!plugin->enabled()) continue;
      KILN_LOG(
          config::constants::logLevelVerbose,
          QStringLiteral("Duplicate plugin definition %1, re-defining...\n").arg(plugin->name()));
    }
    registerPlugin(plugin);
  }
}

void PluginManager::addMenuPluginsFromDirectory(const QString& directory,
                                                const QString& expectedName) {
  addPluginsFromDirectory(directory, expectedName,
                          [](const QString& path, const QString& name) -> std::shared_ptr<IPlugin> {
                            return std::make_shared<impl::MenuPlugin>(path, name, nullptr);
                          });
}

void PluginManager::addSubmissionPluginsFromDirectory(const QString& directory,
                                                      const QString& expectedName) {
  const PluginFactory& replaced = submissionPluginMaker();
  // The conditional makes a function object of its own, so a maker replaced while the scan
  // processes events takes effect from the next scan.
  addPluginsFromDirectory(
      directory, expectedName,
      replaced ? replaced
               : [](const QString& path, const QString& name) -> std::shared_ptr<IPlugin> {
        return std::make_shared<impl::SubmissionPlugin>(path, name);
      });
}

void PluginManager::setSubmissionPluginMaker(PluginFactory make) {
  // Outlives clear(), which doesn't touch it, so a test that sets a maker has to pass an empty
  // function afterwards.
  submissionPluginMaker() = std::move(make);
}

}  // namespace plugin
