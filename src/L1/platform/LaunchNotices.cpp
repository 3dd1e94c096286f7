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

}  // namespace platform
