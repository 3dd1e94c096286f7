#pragma once

#include <QCommandLineParser>
#include <QFont>
#include <QMap>
#include <QObject>
#include <QReadWriteLock>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>

#include "config/Constants.h"

namespace config {

// What the process decides once and does not store as a setting: the parsed command line, the
// process settings (the log file path and the resources folder among them), the application's
// fonts, the supervisor address in use, whether central preferences are used (asked of the
// supervisor once) and whether role-based security applies (off unless overridden). It also opens
// the settings file.
class InternalConfigManager : public QObject {
  Q_OBJECT

 public:
  static std::shared_ptr<InternalConfigManager> me();

  // The program's arguments, program name first. Help and version print and end the process;
  // an unknown option or a missing value prints the parser's message and ends it with failure.
  static void setArguments(const QStringList& arguments);
  static bool runInNoStateMode();
  static bool runInSubmitByJobTypeMode();
  static bool runInSubmitByPythonDictionaryMode();
  static bool runInSubmitByPickledPythonDictionaryFileMode();
  static bool runInSubmitByJSONFileMode();
  // Any of the four submission options; decided on the first call.
  static bool runSubmitFromCommandLine();
  static QString submitByJobType();
  static QString submitByPythonDictionaryString();
  static QString submitByPickledPythonDictionaryFilename();
  static QString submitByJSONFilename();

  // A new settings object over the settings file: the file named by "config", else the per-user
  // file unless "nostate" is given and not forced, else the platform's native store. Which one
  // is fixed at the first call. The caller releases it within one operation.
  static std::shared_ptr<QSettings> settings(bool force = false);
  // The settings format "json" (registered on first use).
  static QSettings::Format settingsFormat();

  // The process setting under key; a key never set is a failed assertion.
  static QString config(const QString& key);
  static void setConfig(const QString& key, const QString& value);

  static QFont font();
  // The system's fixed-width font until one is set.
  static QFont fixedFont();
  static void setFont(const QFont& font);
  static void setFixedFont(const QFont& font);
  // The fixed font takes the point size of UI_FONT_SIZE.
  static void init();

  // The supervisor address last stored; empty until one has been.
  static QString supervisorAddress();
  static void setSupervisorAddress(const QString& address);

  // Asks the supervisor's configuration (on the global pool; a wait box after 1 s) whether its
  // flags turn central preferences off. Central preferences count as supported unless they do;
  // once they do, the supervisor's mark stays for the process.
  void initializeSupervisorInformation();
  // As before the first question: nothing asked, nothing marked. For tests that play several
  // starts in one process.
  static void forgetSupervisorInformation();
  static bool supportsCentralizedPreferences();
  static bool centralizedPreferencesDisabledOnSupervisor();
  // Switches central preferences and rebuilds the configuration registry when that changes.
  static void overrideSupportsCentralizedPreferences(bool on);
  // Off: the role-based rules of the security store are not enforced. Nothing switches them on
  // yet but tests.
  static bool supportsSecurity();
  static void overrideSupportsSecurity(bool on);

 signals:
  void supervisorAddressUpdated(const QString& address);

 private:
  InternalConfigManager();
  static void readInformationOnce();
  // The option, false and empty before the command line is processed.
  static bool isSet(const constants::CommandLineArgument& argument);
  static QString value(const constants::CommandLineArgument& argument);

  mutable QReadWriteLock _lock;
  QMap<QString, QString> _settings;
  QCommandLineParser _parser;
  std::atomic<bool> _parsed{false};
  QFont _font;
  std::optional<QFont> _fixedFont;
  QString _supervisorAddress;
  std::atomic<bool> _centralizedPreferences{false};
  std::atomic<bool> _disabledOnSupervisor{false};
  std::atomic<bool> _informationRead{false};
  std::atomic<bool> _security{false};
};

}  // namespace config
