#pragma once

#include <QString>
#include <QVariantMap>

#include "plugin/Argument.h"
#include "util/python/PythonQtObjectPtr.h"

// Reading what a submission plug-in keeps: its callbacks and its pages of arguments.
namespace plugin::impl {

// The object under name; null when the map has none or holds something else there.
PythonQtObjectPtr getCallback(const QVariantMap& callbacks, const QString& name);
// The argument's current value as text; a missing page or argument is a failed assertion.
QString getStringFromPagedArgumentMap(const QString& page, const QString& argument,
                                      const Argument::PageMap& pages);

}  // namespace plugin::impl
