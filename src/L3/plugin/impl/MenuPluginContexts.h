#pragma once

#include <QString>
#include <memory>

#include "plugin/impl/IMenuPluginContext.h"

namespace plugin::impl {

// A new menu context object for a context name: "job", "host", "frame", "instance" and
// "runningInstance" (both of the instance kind), "bannedHost"; null for another name. Running
// out of memory for it is the application's error "Could not allocate memory.".
std::shared_ptr<IMenuPluginContext> makeMenuPluginContext(const QString& context);

}  // namespace plugin::impl
