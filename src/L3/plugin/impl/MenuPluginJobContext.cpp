/*
 * Turns the selected job ids into integers and binds them to the "jobs" query, with nothing left
 * to do on refresh.
 */
#include "plugin/impl/MenuPluginJobContext.h"

namespace plugin::impl {

void MenuPluginJobContext::generatePythonForContext_(const QVariant& selection,
                                                     const QString& attributeName) const {
  QVariantList ids;
  // An id that does not read as a number becomes 0.
  for (const QVariant& id : selection.toList()) ids.append(id.toInt());
  bind("jobs", attributeName, {QVariant(ids)});
}

void MenuPluginJobContext::refreshContextObjects_(const QMap<QString, QVariant>& result) const {
  static_cast<void>(result);
}

}  // namespace plugin::impl
