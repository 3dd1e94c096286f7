/*
 * Looks up a plug-in's callbacks and argument values by name, tolerating a missing callback but
 * asserting on a missing page or argument.
 */
#include "plugin/impl/util/PagedArguments.h"

#include "exception/EbzAssert.h"

namespace plugin::impl {

// A missing name yields an invalid QVariant, which converts to a default-constructed, null
// pointer.
PythonQtObjectPtr getCallback(const QVariantMap& callbacks, const QString& name) {
  return callbacks.value(name).value<PythonQtObjectPtr>();
}

QString getStringFromPagedArgumentMap(const QString& page, const QString& argument,
                                      const Argument::PageMap& pages) {
  EBZ_ASSERT(pages.contains(page), QStringLiteral("PagedArgumentMap has no page %1").arg(page));
  const Argument::ArgumentMap arguments = pages.value(page);
  EBZ_ASSERT(arguments.contains(argument),
             QStringLiteral("PagedArgumentMap page %1 has no argument %2").arg(page, argument));
  return arguments.value(argument)->value().toString();
}

}  // namespace plugin::impl
