#pragma once

#include "exception/KilnUIError.h"

namespace exception {

// What a failed ebzAssert throws: the failure's place as message, the caller's text as further
// information. Always fatal, copies included.
class AssertionFailureError : public KilnUIError {
 public:
  AssertionFailureError(const QString& message, const QString& furtherInformation);
  AssertionFailureError(const AssertionFailureError& other);
};

}  // namespace exception
