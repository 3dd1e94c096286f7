/*
 * Defines ILauncher's virtual destructor out of line, which anchors its vtable here.
 */
#include "platform/ILauncher.h"

namespace platform {

ILauncher::~ILauncher() = default;

}  // namespace platform
