#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "type/NonCopyable.h"

class QMainWindow;
class QMenu;
class QObject;

namespace ui {
class IMainWindow;
class KilnUIMainWindow;
}  // namespace ui

namespace plugin {

class IPlugin;
class IPluginType;

// The plug-in registry: every plug-in by type, context and name, the selection providers of
// the list contexts, the built-in groups, the context aliases, and the main window through
// which plug-ins, widgets and dialogs reach the window and its selection. Every map is ordered
// by UTF-16 code units (QString's own order), which orders every enumeration and menu.
// GUI thread only; me() is safe from any thread.
class PluginManager : public type::NonCopyable, public std::enable_shared_from_this<PluginManager> {
 public:
  using PluginMap = QMap<QString, std::shared_ptr<IPlugin>>;
  using ContextMap = QMap<QString, PluginMap>;
  using SubMenuMap = QMap<QStringList, QMenu*>;

  // The application's one registry. Tests may make registries of their own.
  static std::shared_ptr<PluginManager> me();
  PluginManager();
  ~PluginManager() override;
  // Empty again, as made: no plug-in, provider, built-in group, alias or window.
  void clear();

  // The window's constructor registers it. A window that is gone reads as not set.
  void setMainWindow(ui::KilnUIMainWindow* window);
  // A window that is only the interface (tests); not owned.
  void setMainWindow(ui::IMainWindow* window);
  // The window widget; null before one registers, for a window that is only the interface,
  // and after it is gone.
  ui::KilnUIMainWindow* mainWindow() const;
  // The window as the registry, providers and built-in actions use it; null when not set.
  ui::IMainWindow* mainWindowInterface() const;

  // The providers, empty "menu" branches for the list contexts, every built-in group
  // registered.
  void init();

  // Built-in groups: filled at start, registered and unregistered together.
  void addInternalPlugins();
  void addInternalPlugin(const QString& group, const std::shared_ptr<IPlugin>& plugin);
  void initInternalPlugins(const QString& group);
  void initInternalPlugins();
  void clearInternalPluginContext(const QString& group);

  // Every plug-in of the context also under the alias: menu plug-ins as copies of their kind
  // with the alias as context, other types shared as they are.
  void addPluginContextAlias(const QString& type, const QString& context, const QString& alias);

  QStringList pluginContexts(const QString& type) const;
  QStringList pluginNames(const QString& type, const QString& context) const;
  // The registry's own map; an absent branch is created empty.
  PluginMap& plugins(const QString& type, const QString& context);
  bool pluginExists(const QString& type, const QString& context, const QString& name) const;
  std::shared_ptr<IPlugin> plugin(const QString& type, const QString& context,
                                  const QString& name) const;
  // The current user's choice, from "UI_ENABLED_<CONTEXT>_PLUGINS"; true without one. The type
  // is not consulted.
  bool enabled(const QString& type, const QString& context, const QString& name) const;

  // Distinct non-empty texts of the current selection, in key order.
  QStringList selectedJobStatuses() const;
  QStringList selectedJobOwners() const;
  QStringList selectedInstanceStatuses() const;
  QStringList selectedFrameStatuses() const;
  QStringList selectedWorkerStatuses() const;

  // Runs the plug-in with the selection of the context's provider (none: an invalid QVariant).
  void runAction(const QString& type, const QString& context, const QString& name);

  // Appends the context's enabled and permitted menu plug-ins, group by group, each group
  // closed by a separator, in sub-menus after their folders. Does not clear the menu.
  void setupMenu(const QString& context, QMenu* menu);
  // The menu for the folder path, sub-menus made where the map lacks them.
  QMenu* subMenu(QMenu* menu, const QStringList& folders, SubMenuMap& subMenus) const;

  // ---- plug-in folders ----
  // Builds a plug-in of one kind from its file's path and the expected name.
  using PluginFactory =
      std::function<std::shared_ptr<IPlugin>(const QString& path, const QString& expectedName)>;
  // Every ".py" file below the folder (sub-folders too; hidden entries and links to folders
  // skipped) that others cannot change is built by the factory; a valid one is registered with
  // its sub-folders as its folder structure, replacing one of the same type, context and name
  // unless it is not enabled itself. Events are processed around each file. An empty expected
  // name accepts every plug-in and logs the files that define none.
  void addPluginsFromDirectory(const QString& directory, const QString& expectedName,
                               const PluginFactory& make);
  void addMenuPluginsFromDirectory(const QString& directory, const QString& expectedName);
  // The folder scan above with submission plug-ins, as the submission maker builds them.
  void addSubmissionPluginsFromDirectory(const QString& directory, const QString& expectedName);
  // What builds a submission plug-in from its file: plugin::impl::SubmissionPlugin unless
  // replaced (tests use a kind of their own); an empty function puts that back.
  static void setSubmissionPluginMaker(PluginFactory make);

 private:
  // Under the plug-in's own type, context and name, replacing what is there.
  void registerPlugin(const std::shared_ptr<IPlugin>& plugin);
  void assertPlugin(const QString& type, const QString& context, const QString& name) const;

  QMap<QString, ContextMap> _registry;
  QMap<QString, std::shared_ptr<IPluginType>> _selectionProviders;
  QMap<QString, QList<std::shared_ptr<IPlugin>>> _internalPlugins;
  QMap<QString, QStringList> _contextAliases;
  QPointer<ui::KilnUIMainWindow> _windowWidget;
  ui::IMainWindow* _windowInterface = nullptr;
  bool _windowIsWidget = false;

  // ---- panels and installers
 public:
  // The folder scan above with panel plug-ins (plugin::impl::PanelPlugin).
  void addPanelPluginsFromDirectory(const QString& directory, const QString& expectedName);
  // Docks the enabled panels in the window's right area and appends their toggles after a
  // separator; hides the disabled ones and removes their toggles. Does not clear the menu.
  void setupPanels(QMenu* menu);
  // Rebuilds the menu: the enabled submission plug-ins that offer an installer, group by group,
  // in sub-menus after their folders; the menu's own entry hidden while it is empty.
  void setupInstallers(QMenu* menu);
  // The window that docks the panels and sends the selection signals: the main window, or a
  // window given as the interface that is also a QMainWindow; null when there is none.
  QMainWindow* dockWindow() const;

 private:
  // Sub-menus of an earlier build whose entries the menu no longer shows.
  static void dropBuiltSubMenus(QMenu* menu);

  // The interface window when it is a QObject, so that one that has gone reads as not set.
  QPointer<QObject> _windowObject;
  bool _windowObjectTracked = false;
};

}  // namespace plugin
