#pragma once

#include <QString>

#include "type/ConfigDetail.h"

// The part of the catalogue and of the fixed vocabulary that the core services read; the
// configuration subsystem completes it.
namespace config::constants {

extern const QString configUIArea;
extern const QString configKilnArea;
extern const QString configCustomizationArea;

extern const type::ConfigDetail configUILogfileCount;
extern const type::ConfigDetail configUIMaxLogFileSize;
extern const type::ConfigDetail configKilnSupervisorInformation;
// Ordered (from, to) pairs of path beginnings applied before a path goes to a viewer.
extern const type::ConfigDetail configUIViewerPathRemapping;
// The folder of the farm's Python package (zx and zxUtils) that every Python context imports.
extern const type::ConfigDetail configKilnPythonApiPath;

// Keys of the supervisor information map.
extern const QString supervisorAddress;
extern const QString supervisorVersion;

extern const QString logLevelVerbose;
extern const QString logLevelInfo;
extern const QString logLevelWarning;
extern const QString logLevelError;
extern const QString logLevelCritical;
extern const QString logLevelFatal;

extern const QString stringPlatformMacOS;
extern const QString stringPlatformWindows;
extern const QString stringPlatformLinux;

// Columns of the list rows: the main column (the row key), a job row's estimate and average.
constexpr int genericListMainColumn = 0;
constexpr int jobListETAColumn = 8;
constexpr int jobListAverageColumn = 11;
// The list columns the grouping keys read.
constexpr int jobListStatusColumn = 3;
constexpr int jobListUserColumn = 7;
constexpr int workerListStateColumn = 1;
constexpr int workerListSlotsColumn = 2;
constexpr int workerListOSColumn = 4;

// The two kinds of list, as levels, docks and presets name them.
extern const QString modelListJob;
extern const QString modelListWorker;

// The boolean texts of stored values and of Python.
extern const QString stringTrue;
extern const QString stringFalse;
extern const QString stringPythonTrue;
extern const QString stringPythonFalse;

// Type names of stored values (settings, preferences, submission arguments).
extern const QString stringTypeBool;
extern const QString stringTypeBoolean;
extern const QString stringTypeChoice;
extern const QString stringTypeChoiceValue;
extern const QString stringTypeDouble;
extern const QString stringTypeFloat;
extern const QString stringTypeReal;
extern const QString stringTypeInt;
extern const QString stringTypeInteger;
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

// What texts kept in the central preferences database carry in place of quotes.
extern const QString preferencesInvertedCommasReplacementString;
extern const QString preferencesInvertedCommaReplacementString;

// Process setting of the resources folder (the Python package PythonQt, images, plug-ins).
extern const QString configInternalKilnResourcesPath;

// Process setting of the application's log file path, and the file's name.
extern const QString configInternalKilnUILogPath;
extern const QString configInternalKilnUILogName;
// Where users send error reports; a value of the build.
extern const QString supportEmailAddress;

// The farm's zero time in seconds since the Unix epoch (2000-01-01 05:00 UTC).
constexpr int kilnEpochOffset = 946702800;

}  // namespace config::constants
