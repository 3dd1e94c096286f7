/*
 * Logs each launch failure as a warning, then emits the matching signal from one process-wide
 * object. The signal is emitted on the reporting thread, so under Qt's automatic connections
 * receivers living in another thread get it queued.
 */
#include "platform/LaunchNotices.h"

#include "config/Constants.h"
#include "logging/LogManager.h"

namespace platform {

LaunchNotices* LaunchNotices::me() {
  static LaunchNotices notices;
  return &notices;
}

void LaunchNotices::reportNotStarted(const QString& program) {
  KILN_LOG(config::constants::logLevelWarning, QStringLiteral("Could not start %1").arg(program));
  emit notStarted(program);
}

void LaunchNotices::reportNotOpened(const QString& target, const QString& reason) {
  KILN_LOG(config::constants::logLevelWarning,
           QStringLiteral("Could not open %1: %2").arg(target, reason));
  emit notOpened(target, reason);
}

}  // namespace platform
