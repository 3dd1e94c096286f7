/*
 * Forwards each public log call to the log_ of the concrete logger.
 */
#include "logging/ILogger.h"

namespace logging {

ILogger::~ILogger() = default;

void ILogger::log(const QString& level, const QString& message, const QString& file, int line) {
  log_(level, message, file, line);
}

}  // namespace logging
