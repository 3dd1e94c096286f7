/*
 * Keeps one process-wide object, created by the first me(), behind static functions. Its
 * constructor fills the process settings from defaults and environment variables and registers the
 * command-line options; setArguments() then parses them, and until it has run options read as
 * absent. Settings, fonts and the supervisor address share one read-write lock, while the yes/no
 * flags are atomics. The first question about central preferences asks the supervisor, and the
 * answer is kept until it is overridden or forgotten.
 */
#include "config/InternalConfigManager.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QStandardPaths>

#include "ZxApiRequest.h"
#include "ZxConfig.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/JsonSettingsFormat.h"
#include "exception/EbzAssert.h"
#include "exception/MakeShared.h"
#include "logging/LogManager.h"
#include "logging/Tasks.h"
#include "platform/SystemInfo.h"
#include "util/Strings.h"
#include "zxquery.h"
#include "zxsettings.h"

namespace config {

namespace {

// An argument with an empty valueName becomes a plain switch; with a name there, the option
// expects a value.
QCommandLineOption parserOption(const constants::CommandLineArgument& argument) {
  return QCommandLineOption({argument.shortName, argument.name}, argument.description,
                            argument.valueName);
}

// The supervisor's flags from its configuration; 0 when the option is missing, not a decimal
// number or beyond a 32-bit int.
int supervisorFlags() {
  ZxConfig configuration;
  bool answered = false;
  {
    // The inner block limits the life of the timeout object to this one request.
    ZxRequestTimeout timeout(constants::supervisorTimeoutVeryShort);
    answered = zxsupervisorconfig(configuration);
  }
  if (!answered) {
    KILN_LOG(constants::logLevelVerbose,
             QStringLiteral("Supervisor configuration not read: %1")
                 .arg(QString::fromUtf8(ZxApiRequest::lastFailure().value().value())));
    return 0;
  }
  const ZxString name = util::toZxString(constants::stringSupervisorConfigSupervisorFlags);
  if (!configuration.exists(name)) return 0;
  bool number = false;
  // Base 10 is fixed, so "16" gives 16 while "0x10" fails to convert and gives 0, the same as no
  // flags at all.
  const int flags = QString::fromUtf8(configuration.option(name).value()).toInt(&number, 10);
  return number ? flags : 0;
}

}  // namespace

// Runs inside the initialization of the static in me(), so nothing called from here may call me()
// again. No lock is needed for _settings, as no other thread can reach the object yet.
InternalConfigManager::InternalConfigManager() {
  _settings.insert(
      constants::configInternalKilnUILogPath,
      QStringLiteral("%1/%2").arg(QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
                                  constants::configInternalKilnUILogName));
  // share/kiln beside the program's folder (/usr/local/bin -> /usr/local/share/kiln).
  const QString programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  _settings.insert(constants::configInternalKilnResourcesPath,
                   QDir::cleanPath(programFolder + QStringLiteral("/../share/kiln")));
  // The setting's key is also the name of the environment variable. An empty variable counts as
  // unset: with the port variable at "6000" the setting is "6000", with it empty or missing it is
  // "50055". Values are stored as plain text and not checked here.
  const auto fromEnvironment = [this](const QString& key, const QString& fallback) {
    const QString set = qEnvironmentVariable(key.toUtf8().constData());
    _settings.insert(key, set.isEmpty() ? fallback : set);
  };
  fromEnvironment(constants::configInternalPreferencesDatabasePort, QStringLiteral("50055"));
  fromEnvironment(constants::configInternalPreferencesDatabaseUser, QStringLiteral("prefs"));
  // Only the file's path is kept as a setting; the file itself is not opened here.
  fromEnvironment(constants::configInternalPreferencesDatabasePasswordFile,
                  QStringLiteral("%1/%2/preferencesDatabase.secret")
                      .arg(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                           constants::applicationOrganizationName));
  fromEnvironment(constants::configInternalPreferencesDatabaseConnectTimeout, QStringLiteral("5"));
  fromEnvironment(constants::configInternalFarmDatabasePort, QStringLiteral("50055"));
  fromEnvironment(constants::configInternalFarmDatabaseUser, QStringLiteral("kiln"));
  fromEnvironment(constants::configInternalFarmDatabasePasswordFile,
                  QStringLiteral("%1/%2/farmDatabase.secret")
                      .arg(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                           constants::applicationOrganizationName));
  fromEnvironment(constants::configInternalFarmDatabaseConnectTimeout, QStringLiteral("5"));
  fromEnvironment(constants::configInternalFarmDatabaseAttempts, QStringLiteral("3"));
  fromEnvironment(platform::SystemInfo::databaseScriptSetting(),
                  platform::SystemInfo::defaultDatabaseScriptLocation());
  _parser.setApplicationDescription(constants::applicationDescription);
  _parser.addHelpOption();
  _parser.addVersionOption();
  // Options must be registered before setArguments() runs, because the parser ends the process on
  // an option it does not know.
  for (const constants::CommandLineArgument& argument : constants::argumentCommandLineArguments)
    _parser.addOption(parserOption(argument));
}

std::shared_ptr<InternalConfigManager> InternalConfigManager::me() {
  // The constructor is private, so std::make_shared could not reach it. The language makes this
  // initialization happen once even when several threads arrive together.
  static const std::shared_ptr<InternalConfigManager> instance(new InternalConfigManager);
  return instance;
}

void InternalConfigManager::setArguments(const QStringList& arguments) {
  const std::shared_ptr<InternalConfigManager> self = me();
  self->_parser.process(arguments);
  // Set only after the parser has finished, so isSet() and value() on another thread do not ask it
  // halfway through.
  self->_parsed = true;
}

bool InternalConfigManager::isSet(const constants::CommandLineArgument& argument) {
  const std::shared_ptr<InternalConfigManager> self = me();
  // QCommandLineParser expects to have parsed before it is queried, hence the test of _parsed
  // first. Lookups go by the long name, which also finds an option given by its short one.
  return self->_parsed && self->_parser.isSet(argument.name);
}

QString InternalConfigManager::value(const constants::CommandLineArgument& argument) {
  const std::shared_ptr<InternalConfigManager> self = me();
  return self->_parsed ? self->_parser.value(argument.name) : QString();
}

bool InternalConfigManager::runInNoStateMode() {
  return isSet(constants::argumentNoState);
}

bool InternalConfigManager::runInSubmitByJobTypeMode() {
  return isSet(constants::argumentSubmitJobType);
}

bool InternalConfigManager::runInSubmitByPythonDictionaryMode() {
  return isSet(constants::argumentSubmitPythonDictionary);
}

bool InternalConfigManager::runInSubmitByPickledPythonDictionaryFileMode() {
  return isSet(constants::argumentSubmitPickledPythonDictionary);
}

bool InternalConfigManager::runInSubmitByJSONFileMode() {
  return isSet(constants::argumentSubmitJSONFile);
}

bool InternalConfigManager::runSubmitFromCommandLine() {
  // The static keeps the first result for good. A call before setArguments() would fix it at
  // false, so the command line has to be processed first.
  static const bool submit = runInSubmitByJobTypeMode() ||
                             runInSubmitByPickledPythonDictionaryFileMode() ||
                             runInSubmitByPythonDictionaryMode() || runInSubmitByJSONFileMode();
  return submit;
}

QString InternalConfigManager::submitByJobType() {
  return value(constants::argumentSubmitJobType);
}

QString InternalConfigManager::submitByPythonDictionaryString() {
  return value(constants::argumentSubmitPythonDictionary);
}

QString InternalConfigManager::submitByPickledPythonDictionaryFilename() {
  return value(constants::argumentSubmitPickledPythonDictionary);
}

QString InternalConfigManager::submitByJSONFilename() {
  return value(constants::argumentSubmitJSONFile);
}

QSettings::Format InternalConfigManager::settingsFormat() {
  // Each registration takes up one of the few custom formats QSettings allows, so it is done once
  // and the result reused. "json" also serves as the file extension of the per-user file.
  static const QSettings::Format format = QSettings::registerFormat(
      QStringLiteral("json"), readJsonSettings, writeJsonSettings, Qt::CaseSensitive);
  return format;
}

std::shared_ptr<QSettings> InternalConfigManager::settings(bool force) {
  const QSettings::Format format = settingsFormat();
  // Recorded at the first opening after the command line was processed; an opening before
  // that (the registry built early, as in tests) keeps the per-user file.
  struct Choice {
    bool noState;
    std::optional<QString> named;
  };
  const auto choose = [] {
    return Choice{isSet(constants::argumentNoState),
                  isSet(constants::argumentConfig)
                      ? std::optional<QString>(value(constants::argumentConfig))
                      : std::nullopt};
  };
  const std::shared_ptr<InternalConfigManager> self = me();
  const Choice early{false, std::nullopt};
  // Points at the early choice or at the recorded one, so the selection below is the same for
  // both.
  const Choice* choice = &early;
  if (self->_parsed) {
    // A local static is initialized when control first reaches it. Openings before parsing skip
    // this branch and therefore do not fix the choice.
    static const Choice recorded = choose();
    choice = &recorded;
  }
  std::shared_ptr<QSettings> settings;
  // A named file wins over everything, even force. Without one, "nostate" with force false leads
  // to the native store, and "nostate" with force true leads back to the per-user file.
  if (choice->named)
    settings = exception::makeShared<QSettings>(*choice->named, format);
  else if (!choice->noState || force)
    settings = exception::makeShared<QSettings>(format, QSettings::UserScope,
                                                constants::applicationOrganizationName,
                                                constants::safeApplicationName);
  else
    settings = exception::makeShared<QSettings>();
  EBZ_ASSERT(settings != nullptr, QStringLiteral("Invalid settings loaded"));
  return settings;
}

QString InternalConfigManager::config(const QString& key) {
  const std::shared_ptr<InternalConfigManager> self = me();
  QReadLocker locker(&self->_lock);
  // constFind() neither inserts nor detaches, which matters because only the read lock is held;
  // operator[] on this map would add a missing key.
  const auto found = self->_settings.constFind(key);
  EBZ_ASSERT(found != self->_settings.constEnd(),
             QStringLiteral("Invalid config requested '%1'").arg(key));
  // The text is copied into the return value before the lock is released, so a later setConfig()
  // cannot change what the caller holds.
  return *found;
}

void InternalConfigManager::setConfig(const QString& key, const QString& value) {
  const std::shared_ptr<InternalConfigManager> self = me();
  QWriteLocker locker(&self->_lock);
  self->_settings.insert(key, value);
}

QFont InternalConfigManager::font() {
  const std::shared_ptr<InternalConfigManager> self = me();
  QReadLocker locker(&self->_lock);
  return self->_font;
}

QFont InternalConfigManager::fixedFont() {
  const std::shared_ptr<InternalConfigManager> self = me();
  // A write lock although this is a getter, since the first call may fill in _fixedFont. Taking a
  // read lock and upgrading it is not possible with QReadWriteLock.
  QWriteLocker locker(&self->_lock);
  // Asked late: the font database needs the application object.
  if (!self->_fixedFont) self->_fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  return *self->_fixedFont;
}

void InternalConfigManager::setFont(const QFont& font) {
  const std::shared_ptr<InternalConfigManager> self = me();
  QWriteLocker locker(&self->_lock);
  self->_font = font;
}

void InternalConfigManager::setFixedFont(const QFont& font) {
  const std::shared_ptr<InternalConfigManager> self = me();
  QWriteLocker locker(&self->_lock);
  self->_fixedFont = font;
}

void InternalConfigManager::init() {
  // Works on a copy, and the lock is free while ConfigManager is asked, so code reached from there
  // can call the functions of this class without blocking on it.
  QFont fixed = fixedFont();
  fixed.setPointSize(ConfigManager::config(constants::configUIFontSize)->value().toInt());
  setFixedFont(fixed);
}

QString InternalConfigManager::supervisorAddress() {
  const std::shared_ptr<InternalConfigManager> self = me();
  QReadLocker locker(&self->_lock);
  return self->_supervisorAddress;
}

void InternalConfigManager::setSupervisorAddress(const QString& address) {
  const std::shared_ptr<InternalConfigManager> self = me();
  {
    QWriteLocker locker(&self->_lock);
    self->_supervisorAddress = address;
  }
  // Emitted after the lock is released: a directly connected slot runs inside this call and would
  // deadlock if it asked for supervisorAddress() while the write lock was held. The signal goes
  // out even when the address is unchanged.
  emit self->supervisorAddressUpdated(address);
}

void InternalConfigManager::initializeSupervisorInformation() {
  // Starts as supported, so a supervisor that does not answer, which yields flags of 0, leaves
  // central preferences on.
  _centralizedPreferences = true;
  QMessageBox box;
  box.setWindowTitle(QStringLiteral("Trying to connect to supervisor..."));
  box.setText(QStringLiteral(
      "It appears to be taking a long time to connect to the supervisor. Please wait..."));
  // Without this call QMessageBox would add an OK button by itself when shown.
  box.setStandardButtons(QMessageBox::NoButton);
  // Written by the task and read here afterwards. The lambdas refer to this variable and to the
  // box, both local, so runLongTask() may return only once the task is done with them.
  std::atomic<int> flags{0};
  logging::runLongTask(
      1000, [&flags] { flags = supervisorFlags(); }, [&box] { box.show(); },
      [&box] { box.hide(); });
  // Tests the one bit; other flags in the number have no effect here.
  if (flags & constants::supervisorFlagDisableCentralizedPreferences) {
    _centralizedPreferences = false;
    _disabledOnSupervisor = true;
  }
  // Set last, so whoever sees it true also finds the two answers above settled.
  _informationRead = true;
}

// The next question about central preferences asks the supervisor again. Fonts, settings, the
// address and the security switch are left alone.
void InternalConfigManager::forgetSupervisorInformation() {
  const std::shared_ptr<InternalConfigManager> self = me();
  self->_informationRead = false;
  self->_centralizedPreferences = false;
  self->_disabledOnSupervisor = false;
}

void InternalConfigManager::readInformationOnce() {
  const std::shared_ptr<InternalConfigManager> self = me();
  if (!self->_informationRead) self->initializeSupervisorInformation();
}

bool InternalConfigManager::supportsCentralizedPreferences() {
  readInformationOnce();
  return me()->_centralizedPreferences;
}

bool InternalConfigManager::centralizedPreferencesDisabledOnSupervisor() {
  readInformationOnce();
  return me()->_disabledOnSupervisor;
}

void InternalConfigManager::overrideSupportsCentralizedPreferences(bool on) {
  // May itself ask the supervisor first. The comparison also ends repetition: the first central
  // entry that finds no store switches the flag off and resets the registry, and later ones find
  // it already off and return.
  if (on == supportsCentralizedPreferences()) return;
  KILN_LOG(constants::logLevelWarning, on ? QStringLiteral("Forcing centralized preferences.")
                                          : QStringLiteral("Not using centralized preferences due "
                                                           "to previous error."));
  // Changed before the reset, so that the registry is rebuilt under the new value. The
  // supervisor's own mark is not touched.
  me()->_centralizedPreferences = on;
  ConfigManager::reset();
}

bool InternalConfigManager::supportsSecurity() {
  return me()->_security;
}

void InternalConfigManager::overrideSupportsSecurity(bool on) {
  // Unlike the switch for central preferences, this does not rebuild the registry.
  me()->_security = on;
}

}  // namespace config
