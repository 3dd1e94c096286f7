#pragma once

#include <QPointer>
#include <QTextEdit>
#include <QThread>
#include <atomic>

#include "logging/ILogger.h"

namespace logging::impl {

// Appends time-stamped lines to a text pane. Widgets belong to their thread: messages logged on
// any other thread than the one that made the logger are dropped.
class TextFieldLogger : public ILogger {
 public:
  explicit TextFieldLogger(QTextEdit* edit);

  // The owner disables the logger before the pane goes away.
  void disable(bool disabled);

 protected:
  void log_(const QString& level, const QString& message, const QString& file, int line) override;

 private:
  QPointer<QTextEdit> _edit;
  QThread* _creator;
  std::atomic<bool> _enabled{true};
};

}  // namespace logging::impl
