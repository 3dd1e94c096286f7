#include "config/Constants.h"

#include <QVariantMap>

namespace config::constants {

const QString configUIArea = QStringLiteral("UI");
const QString configKilnArea = QStringLiteral("Kiln");

const type::ConfigDetail configUILogfileCount{
    configUIArea,
    QStringLiteral("Logs"),
    QStringLiteral("UI_LOGFILE_COUNT"),
    QStringLiteral("Log files to keep (requires restart)"),
    QStringLiteral("The number of kilnUI.log files to keep in your home directory before deleting "
                   "the oldest"),
    QVariant(3),
    11,
    true};

const type::ConfigDetail configUIMaxLogFileSize{
    configUIArea,
    QStringLiteral("Logs"),
    QStringLiteral("UI_MAX_LOGFILE_SIZE"),
    QStringLiteral("Max log file size (requires restart)"),
    QStringLiteral("The size in MB of the log file to use before starting a new log file"),
    QVariant(-1.0f),
    12,
    true};

const type::ConfigDetail configKilnSupervisorInformation{
    configKilnArea,
    QStringLiteral("Supervisor"),
    QStringLiteral("KILN_SUPERVISOR_INFORMATION"),
    QStringLiteral("Supervisor information"),
    QString(),
    QVariant(QVariantMap()),
    20,
    true};

const QString supervisorAddress = QStringLiteral("address");
const QString supervisorVersion = QStringLiteral("version");

const QString logLevelVerbose = QStringLiteral("VERBOSE");
const QString logLevelInfo = QStringLiteral("INFO");
const QString logLevelWarning = QStringLiteral("WARNING");
const QString logLevelError = QStringLiteral("ERROR");
const QString logLevelCritical = QStringLiteral("CRITICAL");
const QString logLevelFatal = QStringLiteral("FATAL");

const QString stringPlatformMacOS = QStringLiteral("macOS");
const QString stringPlatformWindows = QStringLiteral("Windows");
const QString stringPlatformLinux = QStringLiteral("Linux");

const QString modelListJob = QStringLiteral("job");
const QString modelListWorker = QStringLiteral("worker");

const QString configInternalKilnUILogPath = QStringLiteral("EBZ_KILNUI_LOG_PATH");
const QString configInternalKilnUILogName = QStringLiteral("kilnUI.log");
const QString supportEmailAddress = QStringLiteral("kiln-support@localhost");

}  // namespace config::constants
