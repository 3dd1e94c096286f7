#include "exception/EbzAssert.h"

#include "config/Constants.h"
#include "exception/AssertionFailureError.h"
#include "logging/LogManager.h"

namespace exception {

bool ebzAssert(bool condition, const QString& file, int line, const QString& message) {
  if (condition) return true;
  const QString place = QStringLiteral("Assert failure at %1:%2").arg(file, QString::number(line));
  // Logged before the throw, so the cause is on record even when nothing catches the error.
  logging::LogManager::log(config::constants::logLevelFatal, place, file, line);
  logging::LogManager::log(config::constants::logLevelFatal,
                           QStringLiteral("    Further information: '%1'").arg(message), file,
                           line);
  throw AssertionFailureError(place, message);
}

}  // namespace exception
