/*
 * Answers questions about the Linux desktop the application runs on: its name, its helper programs
 * and where files are kept. Most answers are fixed texts. The platform name is held in one static
 * that setOs() overwrites, and os() and isUnix() follow it from then on.
 */
#include "platform/SystemInfo.h"

#include <QFileInfo>

#include "ZxDefaults.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"

namespace platform {

namespace {

QString& namedOs() {
  static QString os;
  return os;
}

}  // namespace

const QString& SystemInfo::os() {
  // The result refers to shared text, not a copy, so a reference kept across a setOs() call can
  // change its content.
  return namedOs().isEmpty() ? config::constants::stringPlatformLinux : namedOs();
}

void SystemInfo::setOs(const QString& os) {
  namedOs() = os;
}

bool SystemInfo::isUnix() {
  return os() != config::constants::stringPlatformWindows;
}

QString SystemInfo::executablesFilter() {
  return QString();
}

QString SystemInfo::applicationsPath() {
  return QStringLiteral("/usr/bin");
}

QString SystemInfo::databaseScriptLocation() {
  return config::InternalConfigManager::config(databaseScriptSetting());
}

const QString& SystemInfo::databaseScriptSetting() {
  static const QString key = QStringLiteral("EBZ_DATABASE_CHECK_SCRIPT");
  return key;
}

QString SystemInfo::defaultDatabaseScriptLocation() {
  return QStringLiteral("/opt/ebz/kiln/utils/database_checks.py");
}

QString SystemInfo::defaultKilnLogPath() {
  // path() drops the file name by text alone, without looking at the disk: "/a/b/c.log" gives
  // "/a/b".
  return QFileInfo(QString::fromUtf8(zx_default_string(13).value())).path();
}

QStringList SystemInfo::terminalCommand() {
  return {QStringLiteral("x-terminal-emulator"), QStringLiteral("-e")};
}

QString SystemInfo::folderOpener() {
  return QStringLiteral("xdg-open");
}

}  // namespace platform
