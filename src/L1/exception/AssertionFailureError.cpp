/*
 * Passes the message to the base class and keeps the caller's text as further information.
 */
#include "exception/AssertionFailureError.h"

namespace exception {

AssertionFailureError::AssertionFailureError(const QString& message,
                                             const QString& furtherInformation)
    : KilnUIError(message) {
  setFurtherInformation(furtherInformation);
}

// The fatal flag is not taken over: the copy starts with the base's initial true.
AssertionFailureError::AssertionFailureError(const AssertionFailureError& other)
    : KilnUIError(QString::fromUtf8(other.what())) {
  setFurtherInformation(other.furtherInformation());
}

}  // namespace exception
