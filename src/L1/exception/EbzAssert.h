#pragma once

#include <QString>

#include "util/SourcePath.h"

namespace exception {

// Returns true when the condition holds. Otherwise logs two FATAL lines (the place, then the
// message) and throws a fatal AssertionFailureError.
bool ebzAssert(bool condition, const QString& file, int line, const QString& message);

}  // namespace exception

// ebzAssert with the caller's source file and line; the message is only built on failure.
#define EBZ_ASSERT(condition, message)                                                       \
  static_cast<void>((condition) || ::exception::ebzAssert(false, util::sourcePath(__FILE__), \
                                                          __LINE__, (message)))
