/*
 * Runs a C++ function as a menu action and then lets the registered menu context refresh. It skips
 * the Python steps of MenuPlugin::run__, so it binds no selection and asks no question.
 */
#include "plugin/impl/MenuFunctionPlugin.h"

#include "exception/EbzAssert.h"
#include "plugin/impl/IMenuPluginContext.h"

namespace plugin::impl {

MenuFunctionPlugin::MenuFunctionPlugin(Action action, const QString& name, const QString& context,
                                       const QString& group, QObject* parent)
    : MenuPlugin(QString(), QString(), parent), _action(std::move(action)) {
  // Tests the member, because the parameter has already been moved from.
  EBZ_ASSERT(static_cast<bool>(_action), QStringLiteral("No action for plugin %1").arg(name));
  _name = name;
  _context = context;
  _group = group;
  _valid = true;
  _enabled = true;
  setText(name);
}

MenuFunctionPlugin::MenuFunctionPlugin(const MenuFunctionPlugin& other)
    : MenuPlugin(QString(), QString()), _action(other._action) {
  copyRegistration(other);
}

MenuFunctionPlugin::~MenuFunctionPlugin() = default;

void MenuFunctionPlugin::run__(const QVariant& selection) {
  _action(selection);
  const std::shared_ptr<IMenuPluginContext> context = contexts().value(_context);
  // The result holds the selection alone, so a context that waits for "refresh.jobs", such as
  // frames, updates nothing here.
  if (context) context->refreshContextObjects({{QStringLiteral("input.userData"), selection}});
}

std::shared_ptr<IPlugin> MenuFunctionPlugin::clone__() const {
  return std::make_shared<MenuFunctionPlugin>(*this);
}

}  // namespace plugin::impl
