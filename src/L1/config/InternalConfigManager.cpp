#include "config/InternalConfigManager.h"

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
#include "zxquery.h"
#include "zxsettings.h"

namespace config {

namespace {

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
    ZxRequestTimeout timeout(constants::supervisorTimeoutVeryShort);
    answered = zxsupervisorconfig(configuration);
  }
  if (!answered) {
    KILN_LOG(constants::logLevelVerbose,
             QStringLiteral("Supervisor configuration not read: %1")
                 .arg(QString::fromUtf8(ZxApiRequest::lastFailure().value().value())));
    return 0;
  }
  const ZxString name(constants::stringSupervisorConfigSupervisorFlags.toUtf8().constData());
  if (!configuration.exists(name)) return 0;
  bool number = false;
  const int flags = QString::fromUtf8(configuration.option(name).value()).toInt(&number, 10);
  return number ? flags : 0;
}

}  // namespace

InternalConfigManager::InternalConfigManager() {
  _settings.insert(
      constants::configInternalKilnUILogPath,
      QStringLiteral("%1/%2").arg(QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
                                  constants::configInternalKilnUILogName));
  _parser.setApplicationDescription(constants::applicationDescription);
  _parser.addHelpOption();
  _parser.addVersionOption();
  for (const constants::CommandLineArgument& argument : constants::argumentCommandLineArguments)
    _parser.addOption(parserOption(argument));
}

std::shared_ptr<InternalConfigManager> InternalConfigManager::me() {
  static const std::shared_ptr<InternalConfigManager> instance(new InternalConfigManager);
  return instance;
}

void InternalConfigManager::setArguments(const QStringList& arguments) {
  me()->_parser.process(arguments);
}

bool InternalConfigManager::runInNoStateMode() {
  return me()->_parser.isSet(constants::argumentNoState.name);
}

bool InternalConfigManager::runInSubmitByJobTypeMode() {
  return me()->_parser.isSet(constants::argumentSubmitJobType.name);
}

bool InternalConfigManager::runInSubmitByPythonDictionaryMode() {
  return me()->_parser.isSet(constants::argumentSubmitPythonDictionary.name);
}

bool InternalConfigManager::runInSubmitByPickledPythonDictionaryFileMode() {
  return me()->_parser.isSet(constants::argumentSubmitPickledPythonDictionary.name);
}

bool InternalConfigManager::runInSubmitByJSONFileMode() {
  return me()->_parser.isSet(constants::argumentSubmitJSONFile.name);
}

bool InternalConfigManager::runSubmitFromCommandLine() {
  static const bool submit = runInSubmitByJobTypeMode() ||
                             runInSubmitByPickledPythonDictionaryFileMode() ||
                             runInSubmitByPythonDictionaryMode() || runInSubmitByJSONFileMode();
  return submit;
}

QString InternalConfigManager::submitByJobType() {
  return me()->_parser.value(constants::argumentSubmitJobType.name);
}

QString InternalConfigManager::submitByPythonDictionaryString() {
  return me()->_parser.value(constants::argumentSubmitPythonDictionary.name);
}

QString InternalConfigManager::submitByPickledPythonDictionaryFilename() {
  return me()->_parser.value(constants::argumentSubmitPickledPythonDictionary.name);
}

QString InternalConfigManager::submitByJSONFilename() {
  return me()->_parser.value(constants::argumentSubmitJSONFile.name);
}

QSettings::Format InternalConfigManager::settingsFormat() {
  static const QSettings::Format format = QSettings::registerFormat(
      QStringLiteral("json"), readJsonSettings, writeJsonSettings, Qt::CaseSensitive);
  return format;
}

std::shared_ptr<QSettings> InternalConfigManager::settings(bool force) {
  const QSettings::Format format = settingsFormat();
  static const bool noState = runInNoStateMode();
  static const std::optional<QString> named =
      me()->_parser.isSet(constants::argumentConfig.name)
          ? std::optional<QString>(me()->_parser.value(constants::argumentConfig.name))
          : std::nullopt;
  std::shared_ptr<QSettings> settings;
  if (named)
    settings = exception::makeShared<QSettings>(*named, format);
  else if (!noState || force)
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
  const auto found = self->_settings.constFind(key);
  EBZ_ASSERT(found != self->_settings.constEnd(),
             QStringLiteral("Invalid config requested '%1'").arg(key));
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
  emit self->supervisorAddressUpdated(address);
}

void InternalConfigManager::initializeSupervisorInformation() {
  QMessageBox box;
  box.setWindowTitle(QStringLiteral("Trying to connect to supervisor..."));
  box.setText(QStringLiteral(
      "It appears to be taking a long time to connect to the supervisor. Please wait..."));
  box.setStandardButtons(QMessageBox::NoButton);
  std::atomic<int> flags{0};
  logging::runLongTask(
      1000, [&flags] { flags = supervisorFlags(); }, [&box] { box.show(); },
      [&box] { box.hide(); });
  const bool disabled = flags & constants::supervisorFlagDisableCentralizedPreferences;
  _centralizedPreferences = !disabled;
  _disabledOnSupervisor = disabled;
  _informationRead = true;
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
  if (on == supportsCentralizedPreferences()) return;
  KILN_LOG(constants::logLevelWarning, on ? QStringLiteral("Forcing centralized preferences.")
                                          : QStringLiteral("Not using centralized preferences due "
                                                           "to previous error."));
  me()->_centralizedPreferences = on;
  ConfigManager::reset();
}

bool InternalConfigManager::supportsSecurity() {
  return false;
}

}  // namespace config
