/*
 * Keeps the message in std::runtime_error as UTF-8, so a reader of what() must decode it as such.
 * The error counts as fatal until setIsFatal(false) is called.
 */
#include "exception/KilnUIError.h"

namespace exception {

KilnUIError::KilnUIError(const QString& message) : std::runtime_error(message.toStdString()) {}

KilnUIError::~KilnUIError() = default;

void KilnUIError::setFurtherInformation(const QString& information) {
  _furtherInformation = information;
}

const QString& KilnUIError::furtherInformation() const {
  return _furtherInformation;
}

void KilnUIError::setIsFatal(bool fatal) {
  _fatal = fatal;
}

bool KilnUIError::isFatal() const {
  return _fatal;
}

}  // namespace exception
