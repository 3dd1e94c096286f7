#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Facts about the platform the application is built for (Linux).
class SystemInfo {
 public:
  static const QString& os();
  // Tests name another platform; the empty text gives this one back.
  static void setOs(const QString& os);
  static bool isUnix();
  // File-dialog filter when choosing an executable: none, executables have no suffix here.
  static QString executablesFilter();
  // Start folder of the file dialogs that choose an executable.
  static QString applicationsPath();
  // The farm database check script of the database administration dialog: the process setting
  // databaseScriptSetting() (also read from the environment variable of that name), by default
  // where a farm installation keeps it.
  static QString databaseScriptLocation();
  static const QString& databaseScriptSetting();
  static QString defaultDatabaseScriptLocation();
  // The folder of the client library's default supervisor log.
  static QString defaultKilnLogPath();
  // The terminal that runs a script: the program, then its arguments before the script.
  static QStringList terminalCommand();
  // The program that shows a folder in the desktop's file manager.
  static QString folderOpener();
};

}  // namespace platform
