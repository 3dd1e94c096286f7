/*
 * Passes the selected worker names to Python; a run triggers no refresh here.
 */
#include "plugin/impl/MenuPluginHostContext.h"

namespace plugin::impl {

void MenuPluginHostContext::generatePythonForContext_(const QVariant& selection,
                                                      const QString& attributeName) const {
  // The inner QVariant keeps the names together as one argument.
  bind("hosts", attributeName, {QVariant(selection.toStringList())});
}

void MenuPluginHostContext::refreshContextObjects_(const QMap<QString, QVariant>& result) const {
  static_cast<void>(result);
}

}  // namespace plugin::impl
