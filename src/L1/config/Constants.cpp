/*
 * Defines the fixed data of the configuration system: area names, one detail record per setting
 * with its default, the lists that gather those records, and the words used elsewhere for types,
 * log levels, command line arguments, plugins and preferences. The records go through
 * catalogueEntry(), and lists such as configCatalogue then take copies of them. These objects are
 * built at program start in the order they stand here, so a constant must come after those it
 * uses. C++ leaves the order between source files open, so a static object in another file must
 * not read these while it is being built.
 */
#include "config/Constants.h"

#include <QVariantMap>

#include "type/ValueTypes.h"

namespace config::constants {

namespace {

// Builds one setting's record from plain literals, so that an entry below can stay a short call.
// Arguments are matched by position alone. The last two are an int and a bool, which convert into
// each other without an error, so swapping them would still compile: "true, 8" would give order 1
// and shown true. The default arrives as a QVariant, and the literal's own type becomes the stored
// type: 9 is an int, 60.0 a double, false a bool.
type::ConfigDetail catalogueEntry(const QString& area, const char* group, const char* key,
                                  const char* label, const char* description,
                                  const QVariant& defaultValue, int order, bool shown) {
  // QStringLiteral works only on a literal at the place of use, so these const char pointers are
  // converted at run time with fromUtf8. An empty description such as "" becomes an empty string.
  return type::ConfigDetail{area,
                            QString::fromUtf8(group),
                            QString::fromUtf8(key),
                            QString::fromUtf8(label),
                            QString::fromUtf8(description),
                            defaultValue,
                            order,
                            shown};
}

// Typed empty defaults. Each is a valid QVariant that knows it holds a QStringList, QVariantMap or
// QString, whereas a default-constructed QVariant is invalid and tells a reader nothing about the
// type. They must stand above the entries, which copy them during start-up.
const QVariant noTexts = QVariant(QStringList());
const QVariant noMap = QVariant(QVariantMap());
const QVariant noText = QVariant(QString());

// The advice both database-column entries carry.
#define KILN_EXPERT_WARNING \
  "Only change this if you know what you are doing: a wrong entry can empty the job list."

}  // namespace

// The area text is the outer key of ConfigManager's Catalog and the setting's key the inner one.
// Changing an area text, or giving an entry another area, therefore changes where the entry is
// found, even if its key stays the same.
const QString configUIArea = QStringLiteral("UI");
const QString configKilnArea = QStringLiteral("Kiln");
const QString configCustomizationArea = QStringLiteral("Customization");
const QString configPluginArea = QStringLiteral("Plugins");
const QString configFilterArea = QStringLiteral("Filtering");
const QString configSecurityArea = QStringLiteral("Security");
// A QMap iterates in key order, which would put Customization first and UI last, so the wanted
// sequence of areas needs a list of its own. Security is not in it; the one entry of that area is
// also marked as not shown.
const QStringList configAreaOrder{configUIArea, configKilnArea, configCustomizationArea,
                                  configPluginArea, configFilterArea};

// clang-format off
const type::ConfigDetail configUIFontSize = catalogueEntry(configUIArea, "Display", "UI_FONT_SIZE",
    "Font size", "The size of the font to use in the UI", 9, 1, true);
// Order numbers run on through the groups of an area: Display, Parsing, Logs and Tracker share one
// series from 1 to 16 in the UI area. A new shown entry needs a number that no other shown entry
// of the area has; 7 is free here.
const type::ConfigDetail configUIStatusButtonsUseThemeHue = catalogueEntry(configUIArea, "Display",
    "UI_STATUS_BUTTONS_USE_THEME_HUE", "Buttons use theme hue",
    "If true the status buttons will be colored to match the status color from the current theme",
    false, 2, true);
const type::ConfigDetail configUIStatusButtonIconSize = catalogueEntry(configUIArea, "Display",
    "UI_STATUS_BUTTON_ICON_SIZE", "Status button icon size",
    "The size of the status buttons' icons in pixels", 26, 3, true);
const type::ConfigDetail configUIStatusButtonShowLabels = catalogueEntry(configUIArea, "Display",
    "UI_STATUS_BUTTON_SHOW_LABELS", "Show status labels", "Show text labels on the status buttons",
    false, 4, true);
// Icons and labels are two separate flags, so all four combinations can be stored. The defaults,
// true here and false for the labels, give buttons with icons only.
const type::ConfigDetail configUIStatusButtonShowIcons = catalogueEntry(configUIArea, "Display",
    "UI_STATUS_BUTTON_SHOW_ICONS", "Show status icons", "Show icons on the status buttons", true, 5,
    true);
const type::ConfigDetail configUIJobListAsTree = catalogueEntry(configUIArea, "Display",
    "UI_JOB_LIST_AS_TREE", "View job list as a subjob tree", "Organize jobs under their parent jobs",
    false, 6, true);
// A ChoiceValue carries the permitted texts and the chosen one together. The second argument
// repeats one of the listed texts letter for letter, so if "Top" is renamed in the list it must be
// renamed there too. ChoiceValue is not a built-in Qt type, hence QVariant::fromValue.
const type::ConfigDetail configUIPanelTabPosition = catalogueEntry(configUIArea, "Display",
    "UI_PANEL_TAB_POSITION", "Panel tab position",
    "The location of the tabs when two or more panels are grouped together",
    QVariant::fromValue(ChoiceValue({QStringLiteral("Top"), QStringLiteral("Bottom"),
                                     QStringLiteral("Left"), QStringLiteral("Right"),
                                     QStringLiteral("Outer Sides")},
                                    QStringLiteral("Top"))),
    8, true);
// Each list item is a pattern of its own. The four defaults contain no regular expression
// metacharacters, and the slash in "retry/requeue" has no special meaning in a pattern, so they
// match their literal text. An added item such as "file.exr" would need its dot escaped to do the
// same.
const type::ConfigDetail configUIOutputRegexes = catalogueEntry(configUIArea, "Parsing",
    "UI_OUTPUT_REGEXES", "Output log regexes",
    "The regular expressions used to create bookmarks in log text fields",
    QStringList{QStringLiteral("Error"), QStringLiteral("Warning"), QStringLiteral("COMMAND:"),
                QStringLiteral("retry/requeue")},
    9, true);
const type::ConfigDetail configUIOutputRegexesIgnore = catalogueEntry(configUIArea, "Parsing",
    "UI_OUTPUT_REGEXES_IGNORE", "Ignore output log regexes",
    "Regular expressions used to ignore false positive matches of output log regexes",
    QStringList{QStringLiteral("SUMMARY of ERRORS"), QStringLiteral("No errors")}, 10, true);
const type::ConfigDetail configUILogfileCount = catalogueEntry(configUIArea, "Logs", "UI_LOGFILE_COUNT",
    "Log files to keep (requires restart)",
    "The number of kilnUI.log files to keep in your home directory before deleting the oldest", 3,
    11, true);
// This is the one default stored as a float; the other decimal defaults are doubles. The explicit
// f suffix decides that, and dropping it would change the type that readers of the QVariant see.
const type::ConfigDetail configUIMaxLogFileSize = catalogueEntry(configUIArea, "Logs",
    "UI_MAX_LOGFILE_SIZE", "Max log file size (requires restart)",
    "The size in MB of the log file to use before starting a new log file", QVariant(-1.0f), 12,
    true);
const type::ConfigDetail configUIShowLastNLogLines = catalogueEntry(configUIArea, "Logs",
    "UI_LOGFILE_SHOW_LAST_N_LINES", "Display only last N lines of log",
    "The number of lines to show of a file", 250, 13, true);
// The Tracker entries belong to the internal ones that ConfigManager registers on first use, so
// they are present before init() has settled on a back end.
const type::ConfigDetail configUITrackerUrl = catalogueEntry(configUIArea, "Tracker", "UI_TRACKER_URL",
    "Tracker URL", "The URL for the Tracker Database", noText, 14, true);
const type::ConfigDetail configUITrackerScriptName = catalogueEntry(configUIArea, "Tracker",
    "UI_TRACKER_SCRIPT_NAME", "Tracker script name",
    "Name of the Kiln script used in the Tracker Database", noText, 15, true);
const type::ConfigDetail configUITrackerScriptKey = catalogueEntry(configUIArea, "Tracker",
    "UI_TRACKER_SCRIPT_KEY", "Tracker script key", "Key for the Kiln script in the Tracker Database",
    noText, 16, true);
// Not shown, and numbered 0, so it stays clear of the series that starts at 1 for the shown
// entries of this area.
const type::ConfigDetail configUIMiniUIShortcut = catalogueEntry(configUIArea, "UI", "UI_MINIUI_SHORTCUT",
    "Mini Joblist shortcut", "System wide keyboard shortcut to display the mini job list",
    QStringLiteral("CTRL+SHIFT+J"), 0, false);
// Starts as false, so a user does not count as an administrator until something sets the flag. It
// has its own registration step, ConfigManager::kilnSpecificInit(), and reset() repeats that step
// only if it had been run before.
const type::ConfigDetail configKilnIsAdmin = catalogueEntry(configKilnArea, "Admin", "KILN_IS_ADMIN",
    "Is the current user a Kiln admin", "", false, 0, false);
const type::ConfigDetail configPipelineDevelopers = catalogueEntry(configKilnArea, "Admin",
    "KILN_PIPELINE_DEVELOPERS", "Users who have pipeline level access", "", noTexts, 1, false);
// One of the internal entries, so it can be read before init() chooses between central preferences
// and the local settings file. The choice list starts with a single blank text that is also the
// chosen one, which keeps the selection a member of its own list until real choices are filled in.
const type::ConfigDetail configKilnOverrideSupervisor = catalogueEntry(configKilnArea, "Supervisor",
    "KILN_OVERRIDE_SUPERVISOR", "Supervisor override",
    "Override the supervisor to connect to (requires restart)",
    QVariant::fromValue(ChoiceValue({QString()}, QString())), 0, true);
const type::ConfigDetail configKilnSupervisorTimeout = catalogueEntry(configKilnArea, "Supervisor",
    "KILN_SUPERVISOR_TIMEOUT", "Supervisor timeout", "Override the supervisor timeout", 60.0, 10,
    true);
const type::ConfigDetail configKilnSupervisorInformation = catalogueEntry(configKilnArea, "Supervisor",
    "KILN_SUPERVISOR_INFORMATION", "Supervisor information", "", noMap, 20, true);
const type::ConfigDetail configKilnAutoRefreshLogs = catalogueEntry(configKilnArea, "Logs",
    "KILN_AUTO_REFRESH_LOGS", "Automatically refresh logs",
    "Refresh stdout and stderr logs automatically.", false, 30, true);
// Counted in minutes, so the default 1.0 means 60 seconds. The automatic job refresh further down
// is counted in seconds, where 600 means ten minutes; a value cannot be carried from one to the
// other without converting it.
const type::ConfigDetail configKilnAutoRefreshLogInterval = catalogueEntry(configKilnArea, "Logs",
    "KILN_AUTO_REFRESH_LOG_INTERVAL", "Logs refresh interval", "Refresh interval in minutes", 1.0,
    40, true);
const type::ConfigDetail configKilnLimitJobLogSize = catalogueEntry(configKilnArea, "Logs",
    "KILN_LIMIT_JOB_LOG_SIZE", "Limit job log size (MB)",
    "Size in MB to limit the size of the job logs", 0.0, 50, true);
// Named UI but filed in the Kiln area, as are the other job limit entries, so a lookup must use
// the area of the record and not the prefix of its key. The default is a double, while the limit
// by number of jobs below is an int; both start at 0, which the descriptions define as no limit.
const type::ConfigDetail configUIJobLimitNDays = catalogueEntry(configKilnArea, "Updates",
    "UI_JOB_LIMIT_N_DAYS", "Job limit (n days)",
    "Limit the number of jobs to those updated in the past N days.  A value of 0 means no limit.",
    0.0, 60, true);
const type::ConfigDetail configUIJobLimitNJobs = catalogueEntry(configKilnArea, "Updates",
    "UI_JOB_LIMIT_N_JOBS", "Job limit (n jobs)",
    "Limit the number of jobs to the latest N jobs.  A value of 0 means no limit.", 0, 70, true);
// Order numbers in this area go up mostly in tens, which leaves room to insert an entry without
// renumbering: 75 puts this one between 70 and 80.
const type::ConfigDetail configUIJobLimitLastUpdate = catalogueEntry(configKilnArea, "Updates",
    "UI_JOB_LIMIT_LAST_UPDATE", "Limit jobs by last updated",
    "When using the job limits above choose whether to limit whether base the search on last "
    "updated jobs or latest jobs",
    false, 75, true);
// Its number 85 is higher than the 80 of the excluded columns entry that follows. Position in the
// source and order number are independent, so sorting by number places this one after it.
const type::ConfigDetail configUISelectedJobAutoUpdateSeconds = catalogueEntry(configKilnArea, "Updates",
    "UI_JOB_AUTO_UPDATE_SECONDS", "Auto refresh selected job time (seconds)",
    "Automatically refresh the selected job every X seconds", 600, 85, true);
// KILN_EXPERT_WARNING is a macro because the compiler joins only adjacent string literals; a
// constant could not be placed in the middle of this text. Line breaks appear only where a \n is
// written, so "prod_client, " and "prod_dept" end up on the same line of the description.
const type::ConfigDetail configUIExcludeJobColumns = catalogueEntry(configKilnArea, "Advanced",
    "UI_EXCLUDE_JOB_COLUMNS", "Exclude database (job) columns",
    "Exclude job database table columns from being pulled from the supervisor.\n\n"
    KILN_EXPERT_WARNING "\n\n"
    "Columns that can be excluded include:\n"
    "(cluster, priority, name, label, cpus, max_cpus, data, restrictions, requirements,\n"
    "reservations, hosts, omithosts, groups, omitgroups, env, prototype,\n"
    "path, timesubmit, timestart, timecomplete, prod_show, prod_shot, prod_seq, prod_client, "
    "prod_dept,\n"
    "prod_custom1, prod_custom2, prod_custom3, prod_custom4, prod_custom5, dependency)",
    noTexts, 80, true);
// The default is an empty type::Table, so there are no filter rows to begin with. Going through
// fromValue keeps the table type inside the QVariant, and code that reads it back has to ask for
// type::Table.
const type::ConfigDetail configUIJobColumnFilters = catalogueEntry(configKilnArea, "Advanced",
    "UI_JOB_COLUMN_FILTERS", "Filter database (job) columns",
    "Apply server side, global, job database table filters. Provide column,\n"
    "comparator and value fields.\n\n" KILN_EXPERT_WARNING,
    QVariant::fromValue(type::Table()), 90, true);
const type::ConfigDetail configUIExternalViewers = catalogueEntry(configCustomizationArea, "Viewing",
    "UI_EXTERNAL_VIEWERS", "External viewers", "", noMap, 0, false);
// Holds a StringMap and not the QVariantMap of noMap, so the two kinds of map entry have different
// stored types and must be read back as what they are.
const type::ConfigDetail configUIViewerPathRemapping = catalogueEntry(configCustomizationArea, "Viewing",
    "UI_VIEWER_PATH_REMAPPING", "Viewer path remapping", "Specify mapping between directory paths.",
    QVariant::fromValue(StringMap()), 1, true);
const type::ConfigDetail configAdditionalPluginPaths = catalogueEntry(configPluginArea, "General",
    "ADDITIONAL_PLUGIN_PATHS", "Additional plugin hierarchies (requires restart)",
    "A list of directories to read additional plugins from", noTexts, 0, true);
const type::ConfigDetail configSubmissionAdditionalPluginPaths = catalogueEntry(configPluginArea,
    "Submission", "SUBMISSION_ADDITIONAL_PLUGIN_PATHS",
    "Additional submission plugin paths (requires restart)",
    "A list of directories to read additional submission plugins from", noTexts, 1, true);
const type::ConfigDetail configUISubmissionRememberLastJob = catalogueEntry(configPluginArea, "Submission",
    "UI_SUBMISSION_REMEMBER_LAST_JOB", "Remember the values from the last submission",
    "Remember previous values or clear to defaults values in the submission dialog on open", false,
    2, true);
// First of the six maps of enabled plugins, one for each kind. A further kind needs a record here
// and a place in both enabledPluginsDetails and configCatalogue, since neither list picks up new
// records by itself.
const type::ConfigDetail configUIEnabledSubmissionPlugins = catalogueEntry(configPluginArea, "Submission",
    "UI_ENABLED_SUBMISSION_PLUGINS", "Enabled submission plugins",
    "Select the submission plugins to enable", noMap, 3, true);
const type::ConfigDetail configUIEnabledJobPlugins = catalogueEntry(configPluginArea, "Context Menus",
    "UI_ENABLED_JOB_PLUGINS", "Enabled job plugins",
    "Select the plugins to enable for the job list context menu", noMap, 4, true);
const type::ConfigDetail configUIEnabledHostPlugins = catalogueEntry(configPluginArea, "Context Menus",
    "UI_ENABLED_HOST_PLUGINS", "Enabled worker plugins",
    "Select the plugins to enable for the worker list context menu", noMap, 5, true);
const type::ConfigDetail configUIEnabledFramePlugins = catalogueEntry(configPluginArea, "Context Menus",
    "UI_ENABLED_FRAME_PLUGINS", "Enabled frame plugins",
    "Select the plugins to enable for the frame list context menu", noMap, 6, true);
const type::ConfigDetail configUIEnabledInstancePlugins = catalogueEntry(configPluginArea, "Context Menus",
    "UI_ENABLED_INSTANCE_PLUGINS", "Enabled instance plugins",
    "Select the plugins to enable for the instance list context menu", noMap, 7, true);
const type::ConfigDetail configUIEnabledPanelPlugins = catalogueEntry(configPluginArea, "Panels",
    "UI_ENABLED_PANEL_PLUGINS", "Enabled panel plugins", "Select the panel plugins to enable",
    noMap, 8, true);
// The default comparators overlap: ":=" is the start of ":==", ":>" of ":>=" and ":<" of ":<=".
// Code that looks for them in a filter text has to try the longer one first. With ":=" tried
// first, "name:==a" would be split into "name" and "=a" and not into "name" and "a".
const type::ConfigDetail configUIFilterColumnEqualTo = catalogueEntry(configFilterArea, "Filter",
    "UI_FILTER_COLUMN_EQUAL_TO", "Column contains",
    "Comparison string to use in list filters for when a match contains the given value",
    QStringLiteral(":="), 0, true);
const type::ConfigDetail configUIFilterColumnExactEqualTo = catalogueEntry(configFilterArea, "Filter",
    "UI_FILTER_COLUMN_EXACT_EQUAL_TO", "Column is",
    "Comparison string to use in list filters for when a match is the given value",
    QStringLiteral(":=="), 1, true);
const type::ConfigDetail configUIFilterColumnGreaterThan = catalogueEntry(configFilterArea, "Filter",
    "UI_FILTER_COLUMN_GREATER_THAN", "Column greater than",
    "Comparison string to use in list filters for when a match is greater than the given value",
    QStringLiteral(":>"), 2, true);
const type::ConfigDetail configUIFilterColumnGreaterOrEqualTo = catalogueEntry(configFilterArea, "Filter",
    "UI_FILTER_COLUMN_GREATER_OR_EQUAL_TO", "Column greater or equal to",
    "Comparison string to use in list filters for when a match is greater than or equal to the "
    "given value",
    QStringLiteral(":>="), 3, true);
const type::ConfigDetail configUIFilterColumnLessThan = catalogueEntry(configFilterArea, "Filter",
    "UI_FILTER_COLUMN_LESS_THAN", "Column less than",
    "Comparison string to use in list filters for when a match is less than the given value",
    QStringLiteral(":<"), 4, true);
const type::ConfigDetail configUIFilterColumnLessOrEqualTo = catalogueEntry(configFilterArea, "Filter",
    "UI_FILTER_COLUMN_LESS_OR_EQUAL_TO", "Column less or equal to",
    "Comparison string to use in list filters for when a match is less than or equal to the given "
    "value",
    QStringLiteral(":<="), 5, true);
// Neither this separator nor the OR separator below occurs in a default comparator, so splitting
// cannot cut one in two: "user:=ann,status:=done" gives two complete terms. These strings are
// settings, so another choice has to keep clear of the comparators as well.
const type::ConfigDetail configUIFilterTermSeparator = catalogueEntry(configFilterArea, "Filter",
    "UI_FILTER_TERM_SEPARATOR", "Term separator", "String to use to separate filter terms",
    QStringLiteral(","), 6, true);
const type::ConfigDetail configUIFilterORSeparator = catalogueEntry(configFilterArea, "Filter",
    "UI_FILTER_OR_SEPARATOR", "OR separator", "String to use to separate filter OR clauses",
    QStringLiteral(";"), 7, true);
// The only entry of the Security area. It is part of configCatalogue although its area is missing
// from configAreaOrder, so a walk over the areas in that order does not reach it while a walk over
// the catalogue does.
const type::ConfigDetail configSecAutomaticallyAddUnknownUsers = catalogueEntry(configSecurityArea,
    "Security", "SEC_AUTOMATICALLY_ADD_UNKNOWN_USERS",
    "Add new users to the security lib automatically", "", true, 0, false);
// Names the parent folder that contains zx and zxUtils, not the folder of the package itself. That
// is the form Python's module search path expects.
const type::ConfigDetail configKilnPythonApiPath = catalogueEntry(configKilnArea, "Python",
    "KILN_PYTHON_API_PATH", "Farm Python package folder",
    "The folder holding the farm's Python package zx and its companion zxUtils",
    QStringLiteral("/usr/local/ebz/kiln/api/python"), 100, false);
// Two hexadecimal numbers in one text, modulus first. As a toy example of the format, "a1 3"
// stands for modulus 161 and exponent 3; reading the parts as decimal or in reverse order would
// give a different key.
const type::ConfigDetail configKilnPasswordKey = catalogueEntry(configKilnArea, "Admin",
    "KILN_PASSWORD_KEY", "Farm password key",
    "The farm's public password key: modulus and exponent in hexadecimal, separated by a blank",
    noText, 2, false);
const type::ConfigDetail configKilnProxyUseSSL = catalogueEntry(configKilnArea, "Proxy",
    "KILN_PROXY_USE_SSL", "Secure proxy connection",
    "Reach the supervisor proxy service over TLS (wss)", false, 0, false);
// Concerns the TLS connection only, as a plain connection presents no certificate to check. A PEM
// file can hold several certificates one after another, so one path is enough for a whole set.
const type::ConfigDetail configKilnProxyCAFile = catalogueEntry(configKilnArea, "Proxy",
    "KILN_PROXY_CA_FILE", "Proxy CA certificates",
    "PEM file of the certificates the proxy service's certificate must chain to", noText, 1,
    false);
// A flag separate from KILN_PROXY_USE_SSL: that one concerns the connection, this one the content
// of the messages, and the two values can be stored in any combination. It has to agree with the
// service, as one side scrambling alone leaves the other with messages it cannot read.
const type::ConfigDetail configKilnProxyUseEncryption = catalogueEntry(configKilnArea, "Proxy",
    "KILN_PROXY_USE_ENCRYPTION", "Scrambled proxy messages",
    "The proxy service scrambles its messages with the shared key", false, 2, false);
// Shared by both ends, so it has to be changed on the service and here together.
const type::ConfigDetail configKilnProxyEncryptionKey = catalogueEntry(configKilnArea, "Proxy",
    "KILN_PROXY_ENCRYPTION_KEY", "Proxy scrambling key", "Must equal the proxy service's key",
    QStringLiteral("k1Ln"), 3, false);
// clang-format on

const QList<type::ConfigDetail> enabledPluginsDetails{
    configUIEnabledSubmissionPlugins, configUIEnabledJobPlugins,      configUIEnabledHostPlugins,
    configUIEnabledFramePlugins,      configUIEnabledInstancePlugins, configUIEnabledPanelPlugins};

// Holds copies of the records, in the order in which they are defined above. A new record does not
// join by being defined; it has to be added here as well. The Python folder, the password key and
// the four proxy records are not in the list, so code that walks it does not come across them.
const QList<type::ConfigDetail> configCatalogue{configUIFontSize,
                                                configUIStatusButtonsUseThemeHue,
                                                configUIStatusButtonIconSize,
                                                configUIStatusButtonShowLabels,
                                                configUIStatusButtonShowIcons,
                                                configUIJobListAsTree,
                                                configUIPanelTabPosition,
                                                configUIOutputRegexes,
                                                configUIOutputRegexesIgnore,
                                                configUILogfileCount,
                                                configUIMaxLogFileSize,
                                                configUIShowLastNLogLines,
                                                configUITrackerUrl,
                                                configUITrackerScriptName,
                                                configUITrackerScriptKey,
                                                configUIMiniUIShortcut,
                                                configKilnIsAdmin,
                                                configPipelineDevelopers,
                                                configKilnOverrideSupervisor,
                                                configKilnSupervisorTimeout,
                                                configKilnSupervisorInformation,
                                                configKilnAutoRefreshLogs,
                                                configKilnAutoRefreshLogInterval,
                                                configKilnLimitJobLogSize,
                                                configUIJobLimitNDays,
                                                configUIJobLimitNJobs,
                                                configUIJobLimitLastUpdate,
                                                configUISelectedJobAutoUpdateSeconds,
                                                configUIExcludeJobColumns,
                                                configUIJobColumnFilters,
                                                configUIExternalViewers,
                                                configUIViewerPathRemapping,
                                                configAdditionalPluginPaths,
                                                configSubmissionAdditionalPluginPaths,
                                                configUISubmissionRememberLastJob,
                                                configUIEnabledSubmissionPlugins,
                                                configUIEnabledJobPlugins,
                                                configUIEnabledHostPlugins,
                                                configUIEnabledFramePlugins,
                                                configUIEnabledInstancePlugins,
                                                configUIEnabledPanelPlugins,
                                                configUIFilterColumnEqualTo,
                                                configUIFilterColumnExactEqualTo,
                                                configUIFilterColumnGreaterThan,
                                                configUIFilterColumnGreaterOrEqualTo,
                                                configUIFilterColumnLessThan,
                                                configUIFilterColumnLessOrEqualTo,
                                                configUIFilterTermSeparator,
                                                configUIFilterORSeparator,
                                                configSecAutomaticallyAddUnknownUsers};

// Two spellings of the same values. Python source knows only the capitalised True and False and
// treats true as an undefined name, while JSON and QVariant's text form of a bool use lower case.
// The pairs cannot stand in for each other.
const QString stringTrue = QStringLiteral("true");
const QString stringFalse = QStringLiteral("false");
const QString stringPythonTrue = QStringLiteral("True");
const QString stringPythonFalse = QStringLiteral("False");

const QString stringSupervisorConfigSupervisorFlags = QStringLiteral("supervisor_flags");
const QString stringSupervisorConfigDisableCentralizedPreferences =
    QStringLiteral("disable_central_prefs");

// "macOS" is not what the usual system queries return: QSysInfo::kernelType() and Python's
// platform.system() both answer with a form of Darwin. Such a result has to be translated before
// it is compared with these names.
const QString stringPlatformMacOS = QStringLiteral("macOS");
const QString stringPlatformWindows = QStringLiteral("Windows");
const QString stringPlatformLinux = QStringLiteral("Linux");

// One kind of value can have several names here. Words such as "boolean" and "text" stand beside
// C++ and Qt type names such as "bool" and "QString", so code that takes a type name from either
// source has to test for both forms.
const QString stringTypeBoolean = QStringLiteral("boolean");
const QString stringTypeBool = QStringLiteral("bool");
const QString stringTypeChoice = QStringLiteral("choice");
const QString stringTypeChoiceValue = QStringLiteral("ChoiceValue");
const QString stringTypeReal = QStringLiteral("real");
const QString stringTypeDouble = QStringLiteral("double");
const QString stringTypeFloat = QStringLiteral("float");
const QString stringTypeInteger = QStringLiteral("integer");
const QString stringTypeInt = QStringLiteral("int");
// Differs from Qt's own name for the type, which QVariant::typeName() reports as "qlonglong".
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
// Differs from the constant before it only in its capitals, so a comparison that ignores case
// cannot tell the two apart.
const QString stringTypeStringMapCapitals = QStringLiteral("StringMap");
const QString stringTypeQVariantMap = QStringLiteral("QVariantMap");
const QString stringTypeCheckList = QStringLiteral("checklist");
const QString stringTypeTable = QStringLiteral("table");
const QString stringTypeTypeTable = QStringLiteral("type::Table");
// The blank between the closing brackets is part of the text. Removing it as a matter of style
// would make an exact comparison with the spaced form of the type name fail.
const QString stringTypeVectorVectorString = QStringLiteral("QVector<QVector<QString> >");
const QString stringTypeStringMapMap = QStringLiteral("stringmapmap");
const QString stringTypeQVariantMapMap = QStringLiteral("QVariantMapMap");
// Takes one spelling per type. QStringList::contains() compares exactly by default, so "boolean"
// and "integer" are found while "bool" and "int" are not; a C++ type name must be translated
// before it is looked up here.
const QStringList supportedPipelineVariableTypes{stringTypeBoolean,    stringTypeText,
                                                 stringTypeStringList, stringTypeStringMap,
                                                 stringTypeInteger,    stringTypeReal};

// Qt derives the default place of QSettings from the application and organisation names given to
// QCoreApplication. Where these constants are used for that, changing one makes the program look
// in a new place and leaves earlier settings behind.
const QString applicationName = QStringLiteral("Kiln");
const QString safeApplicationName = QStringLiteral("kilnui");
const QString applicationDescription = QStringLiteral("Graphical interface for Kiln");
const QString applicationOrganizationName = QStringLiteral("Emberlane");
const QString applicationOrganizationDomain = QStringLiteral("emberlane.example");

const QString modelListJob = QStringLiteral("job");
const QString modelListWorker = QStringLiteral("worker");
const QString modelJob = QStringLiteral("JobModel");
const QString modelWorker = QStringLiteral("WorkerModel");

// Listed from least to most severe, but the texts do not sort that way: alphabetically "WARNING"
// comes after "FATAL". A threshold test needs a rank for each level and must not compare the
// strings.
const QString logLevelVerbose = QStringLiteral("VERBOSE");
const QString logLevelInfo = QStringLiteral("INFO");
const QString logLevelWarning = QStringLiteral("WARNING");
const QString logLevelError = QStringLiteral("ERROR");
const QString logLevelCritical = QStringLiteral("CRITICAL");
const QString logLevelFatal = QStringLiteral("FATAL");

const QString supervisorAddress = QStringLiteral("address");
const QString supervisorMacAddress = QStringLiteral("macaddress");
const QString supervisorVersion = QStringLiteral("version");
const QString supervisorBuild = QStringLiteral("build");
const QString supervisorOS = QStringLiteral("os");

// The fields are the long name, the short name, the help text and the name of the value. Only the
// first two are typed by the user. In the next argument the option is submitDict, while
// submitDictionary merely labels its value in the help.
const CommandLineArgument argumentSubmitJobType{
    QStringLiteral("submitJobtype"), QStringLiteral("j"),
    QStringLiteral("Open the submit dialog of the named job type."),
    QStringLiteral("submitJobtype")};
const CommandLineArgument argumentSubmitPythonDictionary{
    QStringLiteral("submitDict"), QStringLiteral("d"),
    QStringLiteral("Open the submit dialog pre-filled with data from a Python dictionary."),
    QStringLiteral("submitDictionary")};
const CommandLineArgument argumentSubmitPickledPythonDictionary{
    QStringLiteral("submitPkl"), QStringLiteral("p"),
    QStringLiteral("Open the submit dialog pre-filled with data from a pickled Python dictionary."),
    QStringLiteral("submitPickle")};
// The short name is f because j already belongs to submitJobtype. Short names must be unique, as
// QCommandLineParser refuses an option whose name is taken; h and v are also used up once its
// standard help and version options are added.
const CommandLineArgument argumentSubmitJSONFile{
    QStringLiteral("submitJSON"), QStringLiteral("f"),
    QStringLiteral("Open the submit dialog pre-filled with data from a JSON file."),
    QStringLiteral("submitJSONFile")};
// Has no value name, which marks it as a plain switch that takes no value. Whether state is kept
// also affects ConfigManager::init(), which uses central preferences only when it is.
const CommandLineArgument argumentNoState{
    QStringLiteral("nostate"), QStringLiteral("n"),
    QStringLiteral("Run the Kiln UI without loading or saving preferences"), QString()};
const CommandLineArgument argumentConfig{
    QStringLiteral("config"), QStringLiteral("c"),
    QStringLiteral("Run the Kiln UI with specific preferences"), QStringLiteral("config")};
// An argument defined above is offered by code that loops over this list only if it is entered
// here too.
const QList<CommandLineArgument> argumentCommandLineArguments{argumentSubmitJobType,
                                                              argumentSubmitPythonDictionary,
                                                              argumentSubmitPickledPythonDictionary,
                                                              argumentSubmitJSONFile,
                                                              argumentNoState,
                                                              argumentConfig};

const QString uiLayoutContextNameBuiltIn = QStringLiteral("Built-in");
const QString uiLayoutContextNameUser = QStringLiteral("User");

// None of the records above uses this area, and configAreaOrder does not contain it.
const QString configInternalAreaName = QStringLiteral("Internal");
const QString configCentralizedConfigTypeName = QStringLiteral("CentralizedConfig");
const QString configFunctionConfigTypeName = QStringLiteral("FunctionConfig");
const QString configLocalConfigTypeName = QStringLiteral("LocalConfig");
const QString configMemoryConfigTypeName = QStringLiteral("MemoryConfig");
const QString configSynchedConfigTypeName = QStringLiteral("SynchedConfig");
const QString configInternalKilnUILogPath = QStringLiteral("EBZ_KILNUI_LOG_PATH");
// A file name, unlike the keys around it. The description of configUILogfileCount repeats it as
// plain text, so renaming the file means changing both.
const QString configInternalKilnUILogName = QStringLiteral("kilnUI.log");
const QString configInternalKilnDefaultLogPath = QStringLiteral("EBZ_KILN_DEFAULT_LOG_PATH");
const QString configInternalKilnResourcesPath = QStringLiteral("EBZ_KILN_RESOURCES_PATH");
const QString configInternalPreferencesDatabasePort = QStringLiteral("EBZ_PREFERENCES_DB_PORT");
const QString configInternalPreferencesDatabaseUser = QStringLiteral("EBZ_PREFERENCES_DB_USER");
const QString configInternalPreferencesDatabasePasswordFile =
    QStringLiteral("EBZ_PREFERENCES_DB_PASSWORD_FILE");
const QString configInternalPreferencesDatabaseConnectTimeout =
    QStringLiteral("EBZ_PREFERENCES_DB_CONNECT_TIMEOUT");
// The farm database has the same four keys as the preferences database, for port, user, password
// file and connection timeout, and one for the number of attempts in addition. The prefixes keep
// the two sets apart, so each connection can be configured on its own.
const QString configInternalFarmDatabasePort = QStringLiteral("EBZ_FARM_DB_PORT");
const QString configInternalFarmDatabaseUser = QStringLiteral("EBZ_FARM_DB_USER");
const QString configInternalFarmDatabasePasswordFile = QStringLiteral("EBZ_FARM_DB_PASSWORD_FILE");
const QString configInternalFarmDatabaseConnectTimeout =
    QStringLiteral("EBZ_FARM_DB_CONNECT_TIMEOUT");
const QString configInternalFarmDatabaseAttempts = QStringLiteral("EBZ_FARM_DB_ATTEMPTS");

const QString pluginTypeSubmission = QStringLiteral("submission");
const QString pluginTypeJobContextMenu = QStringLiteral("job");
// The text for workers is "host", whereas modelListWorker is "worker". For jobs both constants
// read "job", so mixing up the two sets goes unnoticed there and fails only for workers.
const QString pluginTypeWorkerContextMenu = QStringLiteral("host");
const QString pluginTypeBannedHostContextMenu = QStringLiteral("bannedHost");
const QString pluginTypeFrameContextMenu = QStringLiteral("frame");
const QString pluginTypeInstanceContextMenu = QStringLiteral("instance");
const QString pluginTypePanel = QStringLiteral("panel");
// Contains five of the seven plugin types, without bannedHost and panel. It does not run parallel
// to enabledPluginsDetails, which does include the panel plugins, so the two lists must not be
// matched by index.
const QStringList configMenuPluginContexts{pluginTypeSubmission, pluginTypeJobContextMenu,
                                           pluginTypeWorkerContextMenu, pluginTypeFrameContextMenu,
                                           pluginTypeInstanceContextMenu};

const QString preferencesFactoryLevelName = QStringLiteral("Factory Defaults");
const QString preferencesStudioLevelName = QStringLiteral("Studio Defaults");
const QString preferencesUserLevelName = QStringLiteral("User Defaults");
// The leading exclamation mark keeps this marker distinct from a user who is actually named "all".
const QString preferencesAllUserString = QStringLiteral("!all");
// The bars on both sides keep the two markers apart. "||INVERTED_COMMA||" does not occur inside
// "||INVERTED_COMMAS||", because an S stands where its closing bars would have to be, so they can
// be replaced in either order. Without the closing bars, replacing the shorter one first would
// damage the longer and leave a stray S.
const QString preferencesInvertedCommaReplacementString = QStringLiteral("||INVERTED_COMMA||");
const QString preferencesInvertedCommasReplacementString = QStringLiteral("||INVERTED_COMMAS||");

const QString imageCategoryDefault = QStringLiteral("Default");
const QString imageCategoryPreviewer = QStringLiteral("Previewer");
const QString imageCategoryThumbnailer = QStringLiteral("Thumbnailer");

// The closing slash matters when a page name is resolved against the address: QUrl::resolved()
// then places the page below the last folder, and without the slash it would replace that folder.
const QString urlDocumentationKilnUI = QStringLiteral("https://docs.emberlane.example/kilnui/");
const QString urlDocumentationKiln = QStringLiteral("https://docs.emberlane.example/kiln/");
const QString supportEmailAddress = QStringLiteral("kiln-support@localhost");

#undef KILN_EXPERT_WARNING

}  // namespace config::constants
