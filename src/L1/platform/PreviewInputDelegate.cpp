/*
 * Defines the delegate interface's virtual destructor out of line, anchoring its vtable here.
 */
#include "platform/PreviewInputDelegate.h"

namespace platform {

PreviewInputDelegate::~PreviewInputDelegate() = default;

}  // namespace platform
