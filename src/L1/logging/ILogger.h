#pragma once

#include <QString>

namespace logging {

// Receives the messages of the levels it is registered under.
class ILogger {
 public:
  virtual ~ILogger();

  void log(const QString& level, const QString& message, const QString& file, int line);

 protected:
  virtual void log_(const QString& level, const QString& message, const QString& file,
                    int line) = 0;
};

}  // namespace logging
