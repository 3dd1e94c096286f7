#pragma once

#include <QString>
#include <QStringList>

#include "plugin/IPlugin.h"

class QObject;

namespace plugin::pack {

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

 protected:
  void run__(const QVariant& selection) override;
  std::shared_ptr<IPlugin> clone__() const override;

  QString _pythonAttributeName;
  QStringList _statuses;
  QString _special;
  int _sortOrder = 0;
  bool _hidden = false;

 private:
  void load(const QString& path, const QString& expectedName);
};

}  // namespace plugin::pack
