/*
 * Carries a form callback's refusal through Python by keeping its text in one process-wide string.
 * callHook empties that string, makes the call and, when PythonQt reports an error, has
 * rethrowLastError turn the text back into a C++ exception.
 */
#include "plugin/integration/SubmissionViewError.h"

#include "util/python/PythonQt.h"

namespace plugin::integration {

SubmissionViewError::SubmissionViewError(const QString& message) : KilnUIError(message) {
  setIsFatal(false);
  record() = message;
}

SubmissionViewError::SubmissionViewError(const QString& message, Unrecorded)
    : KilnUIError(message) {
  setIsFatal(false);
}

SubmissionViewError::SubmissionViewError(const SubmissionViewError& other)
    : KilnUIError(QString::fromUtf8(other.what())) {
  setFurtherInformation(other.furtherInformation());
  setIsFatal(false);
  record() = QString::fromUtf8(other.what());
}

QString& SubmissionViewError::record() {
  static QString lastError;
  return lastError;
}

const QString& SubmissionViewError::lastError() {
  return record();
}

void SubmissionViewError::clearError() {
  record().clear();
}

void SubmissionViewError::rethrowLastError() {
  if (record().isEmpty()) return;
  // Copied first, because record() is a reference and the next line empties it.
  const QString message = record();
  record().clear();
  throw SubmissionViewError(message, Unrecorded{});
}

QVariant SubmissionViewError::callHook(const PythonQtObjectPtr& hook,
                                       const QVariantList& arguments) {
  clearError();
  if (hook.isNull()) return {};
  const QVariant result = hook.call(arguments);
  // With nothing recorded this returns normally, and the hook's result is passed on.
  if (PythonQt::self()->hadError()) rethrowLastError();
  return result;
}

}  // namespace plugin::integration
