#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "type/ConfigDetail.h"

// The catalogue of settings and the application's fixed vocabulary: texts several parts must
// spell alike and numbers they share. Built before main runs, never changed.
namespace config::constants {

// ---- areas of the catalogue ----------------------------------------------------------------

extern const QString configUIArea;
extern const QString configKilnArea;
extern const QString configCustomizationArea;
extern const QString configPluginArea;
extern const QString configFilterArea;
extern const QString configSecurityArea;
// The order of the settings view's pages; "Security" is not shown.
extern const QStringList configAreaOrder;

// ---- the catalogue -------------------------------------------------------------------------

extern const type::ConfigDetail configUIFontSize;
extern const type::ConfigDetail configUIStatusButtonsUseThemeHue;
extern const type::ConfigDetail configUIStatusButtonIconSize;
extern const type::ConfigDetail configUIStatusButtonShowLabels;
extern const type::ConfigDetail configUIStatusButtonShowIcons;
extern const type::ConfigDetail configUIJobListAsTree;
extern const type::ConfigDetail configUIPanelTabPosition;
extern const type::ConfigDetail configUIOutputRegexes;
extern const type::ConfigDetail configUIOutputRegexesIgnore;
extern const type::ConfigDetail configUILogfileCount;
// Single precision: the general creation path refuses it, the registry makes it directly.
extern const type::ConfigDetail configUIMaxLogFileSize;
extern const type::ConfigDetail configUIShowLastNLogLines;
extern const type::ConfigDetail configUITrackerUrl;
extern const type::ConfigDetail configUITrackerScriptName;
// A secret: shown masked, never logged, never stored for all users.
extern const type::ConfigDetail configUITrackerScriptKey;
extern const type::ConfigDetail configUIMiniUIShortcut;
extern const type::ConfigDetail configKilnIsAdmin;
extern const type::ConfigDetail configPipelineDevelopers;
extern const type::ConfigDetail configKilnOverrideSupervisor;
extern const type::ConfigDetail configKilnSupervisorTimeout;
extern const type::ConfigDetail configKilnSupervisorInformation;
extern const type::ConfigDetail configKilnAutoRefreshLogs;
extern const type::ConfigDetail configKilnAutoRefreshLogInterval;
extern const type::ConfigDetail configKilnLimitJobLogSize;
extern const type::ConfigDetail configUIJobLimitNDays;
extern const type::ConfigDetail configUIJobLimitNJobs;
extern const type::ConfigDetail configUIJobLimitLastUpdate;
extern const type::ConfigDetail configUISelectedJobAutoUpdateSeconds;
extern const type::ConfigDetail configUIExcludeJobColumns;
extern const type::ConfigDetail configUIJobColumnFilters;
extern const type::ConfigDetail configUIExternalViewers;
extern const type::ConfigDetail configUIViewerPathRemapping;
extern const type::ConfigDetail configAdditionalPluginPaths;
extern const type::ConfigDetail configSubmissionAdditionalPluginPaths;
extern const type::ConfigDetail configUISubmissionRememberLastJob;
extern const type::ConfigDetail configUIEnabledSubmissionPlugins;
extern const type::ConfigDetail configUIEnabledJobPlugins;
extern const type::ConfigDetail configUIEnabledHostPlugins;
extern const type::ConfigDetail configUIEnabledFramePlugins;
extern const type::ConfigDetail configUIEnabledInstancePlugins;
extern const type::ConfigDetail configUIEnabledPanelPlugins;
extern const type::ConfigDetail configUIFilterColumnEqualTo;
extern const type::ConfigDetail configUIFilterColumnExactEqualTo;
extern const type::ConfigDetail configUIFilterColumnGreaterThan;
extern const type::ConfigDetail configUIFilterColumnGreaterOrEqualTo;
extern const type::ConfigDetail configUIFilterColumnLessThan;
extern const type::ConfigDetail configUIFilterColumnLessOrEqualTo;
extern const type::ConfigDetail configUIFilterTermSeparator;
extern const type::ConfigDetail configUIFilterORSeparator;
extern const type::ConfigDetail configSecAutomaticallyAddUnknownUsers;
// Besides the catalogue's table, not shown: the folder of the farm's Python package (zx and
// zxUtils) that every Python context imports.
extern const type::ConfigDetail configKilnPythonApiPath;
// Also not shown: the farm's public password key, handed to the client library at start-up.
// Public, so neither masked nor kept from the settings file.
extern const type::ConfigDetail configKilnPasswordKey;
// Also not shown: the supervisor proxy connection. The key of the optional scrambling must equal
// the proxy service's; with TLS (wss) the service's certificate is checked against the CA file,
// or against the system's certificates while that is empty.
extern const type::ConfigDetail configKilnProxyUseSSL;
extern const type::ConfigDetail configKilnProxyCAFile;
extern const type::ConfigDetail configKilnProxyUseEncryption;
extern const type::ConfigDetail configKilnProxyEncryptionKey;

// The six plug-in enablement entries: submission, job, host, frame, instance, panel.
extern const QList<type::ConfigDetail> enabledPluginsDetails;
// Every entry above, in the order of the catalogue's table.
extern const QList<type::ConfigDetail> configCatalogue;

// ---- texts ---------------------------------------------------------------------------------

extern const QString stringTrue;
extern const QString stringFalse;
extern const QString stringPythonTrue;
extern const QString stringPythonFalse;

// The supervisor configuration option holding its flags, and the flag that turns the central
// preference store off (bit 0x40000 of the option's number).
extern const QString stringSupervisorConfigSupervisorFlags;
extern const QString stringSupervisorConfigDisableCentralizedPreferences;
constexpr int supervisorFlagDisableCentralizedPreferences = 0x40000;

extern const QString stringPlatformMacOS;
extern const QString stringPlatformWindows;
extern const QString stringPlatformLinux;

// Type names of stored values (settings, preferences, submission arguments, variables).
extern const QString stringTypeBoolean;
extern const QString stringTypeBool;
extern const QString stringTypeChoice;
extern const QString stringTypeChoiceValue;
extern const QString stringTypeReal;
extern const QString stringTypeDouble;
extern const QString stringTypeFloat;
extern const QString stringTypeInteger;
extern const QString stringTypeInt;
extern const QString stringTypeLongLong;
extern const QString stringTypeText;
extern const QString stringTypeString;
extern const QString stringTypeQString;
extern const QString stringTypePath;
extern const QString stringTypeQByteArray;
extern const QString stringTypeStringList;
extern const QString stringTypeQStringList;
extern const QString stringTypeQVariantList;
extern const QString stringTypeStringMap;
extern const QString stringTypeStringMapCapitals;
extern const QString stringTypeQVariantMap;
extern const QString stringTypeCheckList;
extern const QString stringTypeTable;
extern const QString stringTypeTypeTable;
extern const QString stringTypeVectorVectorString;
extern const QString stringTypeStringMapMap;
extern const QString stringTypeQVariantMapMap;
// boolean, text, stringlist, stringmap, integer, real.
extern const QStringList supportedPipelineVariableTypes;

extern const QString applicationName;
extern const QString safeApplicationName;
extern const QString applicationDescription;
extern const QString applicationOrganizationName;
extern const QString applicationOrganizationDomain;

extern const QString modelListJob;
extern const QString modelListWorker;
extern const QString modelJob;
extern const QString modelWorker;

extern const QString logLevelVerbose;
extern const QString logLevelInfo;
extern const QString logLevelWarning;
extern const QString logLevelError;
extern const QString logLevelCritical;
extern const QString logLevelFatal;

// Keys of the supervisor information map.
extern const QString supervisorAddress;
extern const QString supervisorMacAddress;
extern const QString supervisorVersion;
extern const QString supervisorBuild;
extern const QString supervisorOS;

// One command-line option; an empty value name makes a flag.
struct CommandLineArgument {
  QString name;
  QString shortName;
  QString description;
  QString valueName;
};
extern const CommandLineArgument argumentSubmitJobType;
extern const CommandLineArgument argumentSubmitPythonDictionary;
extern const CommandLineArgument argumentSubmitPickledPythonDictionary;
extern const CommandLineArgument argumentSubmitJSONFile;
extern const CommandLineArgument argumentNoState;
extern const CommandLineArgument argumentConfig;
extern const QList<CommandLineArgument> argumentCommandLineArguments;

extern const QString uiLayoutContextNameBuiltIn;
extern const QString uiLayoutContextNameUser;

extern const QString configInternalAreaName;
extern const QString configCentralizedConfigTypeName;
extern const QString configFunctionConfigTypeName;
extern const QString configLocalConfigTypeName;
extern const QString configMemoryConfigTypeName;
extern const QString configSynchedConfigTypeName;
// Process setting of the application's log file path, and the file's name.
extern const QString configInternalKilnUILogPath;
extern const QString configInternalKilnUILogName;
// Process setting of the farm's default log folder, set by the start-up.
extern const QString configInternalKilnDefaultLogPath;
// Process setting of the resources folder (the Python package PythonQt, images, plug-ins).
extern const QString configInternalKilnResourcesPath;
// Process settings of the central preferences database, each also read from the environment
// variable of its own name: port (50055), database user ("prefs"; empty for the login name),
// the file holding that user's password (read only when no one but its owner may read it; when
// missing, the driver's own password and service files apply) and the connect time-out in
// seconds.
extern const QString configInternalPreferencesDatabasePort;
extern const QString configInternalPreferencesDatabaseUser;
extern const QString configInternalPreferencesDatabasePasswordFile;
extern const QString configInternalPreferencesDatabaseConnectTimeout;
// Process settings of the farm database (read only), each also read from the environment variable
// of its own name: port (50055), user ("kiln"), the owner-only file holding its password, the
// connect time-out in seconds and the number of attempts to connect or to run a query.
extern const QString configInternalFarmDatabasePort;
extern const QString configInternalFarmDatabaseUser;
extern const QString configInternalFarmDatabasePasswordFile;
extern const QString configInternalFarmDatabaseConnectTimeout;
extern const QString configInternalFarmDatabaseAttempts;

extern const QString pluginTypeSubmission;
extern const QString pluginTypeJobContextMenu;
extern const QString pluginTypeWorkerContextMenu;
extern const QString pluginTypeBannedHostContextMenu;
extern const QString pluginTypeFrameContextMenu;
extern const QString pluginTypeInstanceContextMenu;
extern const QString pluginTypePanel;
// The contexts whose plug-ins the main window loads (neither "bannedHost" nor "panel").
extern const QStringList configMenuPluginContexts;

extern const QString preferencesFactoryLevelName;
extern const QString preferencesStudioLevelName;
extern const QString preferencesUserLevelName;
extern const QString preferencesAllUserString;
extern const QString preferencesInvertedCommaReplacementString;
extern const QString preferencesInvertedCommasReplacementString;

extern const QString imageCategoryDefault;
extern const QString imageCategoryPreviewer;
extern const QString imageCategoryThumbnailer;

extern const QString urlDocumentationKilnUI;
extern const QString urlDocumentationKiln;
// Where users send error reports; a value of the build.
extern const QString supportEmailAddress;

// ---- supervisor proxy connection -------------------------------------------------------------

constexpr int webSocketPort = 50555;
constexpr int proxyCatchUpPort = 50556;
constexpr int proxyClientLastUpdateCheckTimeInSeconds = 60;
constexpr int proxyClientLastUpdateCheckBufferInSeconds = 30;

// ---- times, limits and versions ------------------------------------------------------------

// Milliseconds a cached central setting lives.
constexpr int defaultCacheTimeout = 10000;
// The farm's zero time in seconds since the Unix epoch (2000-01-01 05:00 UTC).
constexpr int kilnEpochOffset = 946702800;
constexpr int advancedLogLineLimit = 10000;
constexpr float minimumSupportedSupervisorVersion = 7.5f;
// Client time-outs in milliseconds.
constexpr int supervisorTimeoutImmediate = 1;
constexpr int supervisorTimeoutVeryShort = 3000;
constexpr int supervisorTimeoutShort = 5000;

// ---- list columns --------------------------------------------------------------------------

constexpr int genericListMainColumn = 0;

constexpr int jobListJobIdColumn = 0;
constexpr int jobListPgrpColumn = 1;
constexpr int jobListProgressColumn = 2;
constexpr int jobListStatusColumn = 3;
constexpr int jobListNameColumn = 4;
constexpr int jobListClusterColumn = 5;
constexpr int jobListPriorityColumn = 6;
constexpr int jobListUserColumn = 7;
constexpr int jobListETAColumn = 8;
constexpr int jobListSubmittedColumn = 9;
constexpr int jobListStartedColumn = 10;
constexpr int jobListAverageColumn = 11;
constexpr int jobListCompleteColumn = 12;
constexpr int jobListSlotsColumn = 13;

constexpr int workerListNameColumn = 0;
constexpr int workerListStateColumn = 1;
constexpr int workerListSlotsColumn = 2;
constexpr int workerListMemoryColumn = 3;
constexpr int workerListOSColumn = 4;
constexpr int workerListClusterColumn = 5;
constexpr int workerListGroupsColumn = 6;
constexpr int workerListVersionColumn = 7;
constexpr int workerListRunningJobsColumn = 8;
constexpr int workerListAddressColumn = 9;
constexpr int workerListMACAddressColumn = 10;
constexpr int workerListDescriptionColumn = 11;

}  // namespace config::constants
