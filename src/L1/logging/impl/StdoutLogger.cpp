#include "logging/impl/StdoutLogger.h"

#include <cstdio>

namespace logging::impl {

StdoutLogger::StdoutLogger(const QString& prefix) : _prefix(prefix) {}

void StdoutLogger::log_(const QString&, const QString& message, const QString&, int) {
  // One write per line keeps lines of several threads whole.
  const QByteArray line = (_prefix + message + QLatin1Char('\n')).toUtf8();
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
  std::fflush(stdout);
}

}  // namespace logging::impl
