#pragma once

#include <QVariant>
#include <functional>

#include "plugin/impl/MenuPlugin.h"

namespace plugin::impl {

// A context-menu action built into the application: a function instead of a Python file, with
// the enablement rules of every menu plug-in.
class MenuFunctionPlugin : public MenuPlugin {
  Q_OBJECT

 public:
  using Action = std::function<void(const QVariant& selection)>;

  // The group is kept as given, an empty one too. The action must be callable.
  MenuFunctionPlugin(Action action, const QString& name, const QString& context,
                     const QString& group, QObject* parent = nullptr);
  // The action, hook, folders, name, type, context, source, group and flags; what a file would
  // give (permission, statuses and the rest) is not copied.
  MenuFunctionPlugin(const MenuFunctionPlugin& other);
  ~MenuFunctionPlugin() override;

 protected:
  // The action, then the refresh of the plug-in's menu context, when one is registered.
  void run__(const QVariant& selection) override;
  std::shared_ptr<IPlugin> clone__() const override;

 private:
  Action _action;
};

}  // namespace plugin::impl
