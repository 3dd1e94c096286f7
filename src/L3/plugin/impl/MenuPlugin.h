#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

#include "plugin/IPlugin.h"

class QObject;

namespace plugin::impl {

class IMenuPluginContext;

// A context-menu action read from a Python file that defines a class UserUIPlugin. The file is
// run in the application's main Python context, one object of the class is made there and
// published as kilnui.plugins.<attribute name> for later runs; its attributes give the name,
// type, context and the rest.
class MenuPlugin : public IPlugin {
  Q_OBJECT

 public:
  // An empty path loads nothing: type "menu", no name, not valid. A file that fails, defines no
  // UserUIPlugin or no name, or whose name is not the expected one (when given) stays invalid.
  MenuPlugin(const QString& path, const QString& expectedName, QObject* parent = nullptr);
  MenuPlugin(const MenuPlugin& other);
  ~MenuPlugin() override;

  // "_" + sanitised type + "_" + sanitised name: the object's name in kilnui.plugins.
  const QString& pythonAttributeName() const { return _pythonAttributeName; }
  const QStringList& statuses() const { return _statuses; }
  const QString& special() const { return _special; }
  int sortOrder() const { return _sortOrder; }
  bool hidden() const { return _hidden; }

  // The menu contexts by name; registering a name again replaces its object.
  using ContextMap = QMap<QString, std::shared_ptr<IMenuPluginContext>>;
  static void addContext(const QString& name, const std::shared_ptr<IMenuPluginContext>& context);
  static ContextMap& contexts();

  // The permission names of job actions and of administration.
  static const QStringList& jobPermissions();
  static const QStringList& adminPermissions();
  // The login user's permission names, from the farm's users map (asked at most once per
  // 10 s of the application's clock): the user's own entry, else the entry for everybody.
  static QStringList userPermissions();

 protected:
  // The context's question when the plug-in asks one, the plug-in's run with the user's
  // answer, then the context's refresh with the result.
  void run__(const QVariant& selection) override;
  void updateEnabled_() override;
  // The user's preference, the plug-in's statuses, then its permission: held, the selection
  // all the user's own jobs (job actions), or a permission no farm list names.
  void updateEnabled_(const QStringList& statuses, const QStringList& owners) override;
  std::shared_ptr<IPlugin> clone__() const override;
  // The parent, hook, folders, name, type, context, source, group and flags; the action's text.
  void copyRegistration(const MenuPlugin& other);

  QString _pythonAttributeName;
  QStringList _statuses;
  QString _special;
  int _sortOrder = 0;
  bool _hidden = false;

 private:
  void load(const QString& path, const QString& expectedName);
  // Shows the plug-in's question; true when the user consents.
  bool askUser(const QVariantMap& details, const QString& settingsKey) const;

  static ContextMap contexts_;
};

}  // namespace plugin::impl
