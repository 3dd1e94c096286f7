#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include "exception/KilnUIError.h"
#include "util/python/PythonQtObjectPtr.h"

namespace plugin::integration {

// A form callback's refused change or failure. Making or copying one records its message for the
// whole process, so that an error raised inside Python can be raised again on the application's
// side once the callback has returned. Not fatal: the form reports it and goes on. GUI thread.
class SubmissionViewError : public exception::KilnUIError {
 public:
  explicit SubmissionViewError(const QString& message);
  SubmissionViewError(const SubmissionViewError& other);

  static const QString& lastError();
  static void clearError();
  // Throws the recorded error once and empties the record; nothing when none is recorded.
  static void rethrowLastError();

  // Calls a form callback: clears the record first, so that an error recorded before cannot be
  // taken for this call's, and raises the recorded error only when the call failed.
  static QVariant callHook(const PythonQtObjectPtr& hook, const QVariantList& arguments = {});

 private:
  struct Unrecorded {};
  SubmissionViewError(const QString& message, Unrecorded);
  static QString& record();
};

}  // namespace plugin::integration
