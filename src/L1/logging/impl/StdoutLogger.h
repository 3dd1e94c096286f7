#pragma once

#include "logging/ILogger.h"

namespace logging::impl {

// Writes the prefix and the message as one line to standard output.
class StdoutLogger : public ILogger {
 public:
  explicit StdoutLogger(const QString& prefix);

 protected:
  void log_(const QString& level, const QString& message, const QString& file, int line) override;

 private:
  QString _prefix;
};

}  // namespace logging::impl
