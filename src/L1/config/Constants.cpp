#include "config/Constants.h"

#include <QVariantMap>

#include "type/ValueTypes.h"

namespace config::constants {

const QString configUIArea = QStringLiteral("UI");
const QString configKilnArea = QStringLiteral("Kiln");
const QString configCustomizationArea = QStringLiteral("Customization");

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

const type::ConfigDetail configUIViewerPathRemapping{
    configCustomizationArea,
    QStringLiteral("Viewing"),
    QStringLiteral("UI_VIEWER_PATH_REMAPPING"),
    QStringLiteral("Viewer path remapping"),
    QStringLiteral("Specify mapping between directory paths."),
    QVariant::fromValue(StringMap()),
    1,
    true};

const type::ConfigDetail configKilnPythonApiPath{
    configKilnArea,
    QStringLiteral("Python"),
    QStringLiteral("KILN_PYTHON_API_PATH"),
    QStringLiteral("Farm Python package folder"),
    QStringLiteral("The folder holding the farm's Python package zx and its companion zxUtils"),
    QVariant(QStringLiteral("/usr/local/ebz/kiln/api/python")),
    100,
    false};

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

const QString stringTrue = QStringLiteral("true");
const QString stringFalse = QStringLiteral("false");
const QString stringPythonTrue = QStringLiteral("True");
const QString stringPythonFalse = QStringLiteral("False");

const QString stringTypeBool = QStringLiteral("bool");
const QString stringTypeBoolean = QStringLiteral("boolean");
const QString stringTypeChoice = QStringLiteral("choice");
const QString stringTypeChoiceValue = QStringLiteral("ChoiceValue");
const QString stringTypeDouble = QStringLiteral("double");
const QString stringTypeFloat = QStringLiteral("float");
const QString stringTypeReal = QStringLiteral("real");
const QString stringTypeInt = QStringLiteral("int");
const QString stringTypeInteger = QStringLiteral("integer");
const QString stringTypeLongLong = QStringLiteral("longlong");
const QString stringTypeText = QStringLiteral("text");
const QString stringTypeString = QStringLiteral("string");
const QString stringTypeQString = QStringLiteral("QString");
const QString stringTypePath = QStringLiteral("type::Path");
const QString stringTypeQByteArray = QStringLiteral("QByteArray");
const QString stringTypeStringList = QStringLiteral("stringlist");
const QString stringTypeQStringList = QStringLiteral("QStringList");
const QString stringTypeQVariantList = QStringLiteral("QVariantList");
const QString stringTypeStringMap = QStringLiteral("stringmap");
const QString stringTypeStringMapCapitals = QStringLiteral("StringMap");
const QString stringTypeQVariantMap = QStringLiteral("QVariantMap");
const QString stringTypeCheckList = QStringLiteral("checklist");
const QString stringTypeTable = QStringLiteral("table");
const QString stringTypeTypeTable = QStringLiteral("type::Table");
const QString stringTypeVectorVectorString = QStringLiteral("QVector<QVector<QString> >");
const QString stringTypeStringMapMap = QStringLiteral("stringmapmap");
const QString stringTypeQVariantMapMap = QStringLiteral("QVariantMapMap");

const QString preferencesInvertedCommasReplacementString = QStringLiteral("||INVERTED_COMMAS||");
const QString preferencesInvertedCommaReplacementString = QStringLiteral("||INVERTED_COMMA||");

const QString configInternalKilnResourcesPath = QStringLiteral("EBZ_KILN_RESOURCES_PATH");

const QString modelListJob = QStringLiteral("job");
const QString modelListWorker = QStringLiteral("worker");

const QString configInternalKilnUILogPath = QStringLiteral("EBZ_KILNUI_LOG_PATH");
const QString configInternalKilnUILogName = QStringLiteral("kilnUI.log");
const QString supportEmailAddress = QStringLiteral("kiln-support@localhost");

}  // namespace config::constants
