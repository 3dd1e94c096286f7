#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace version {

extern const QString applicationVersion;  // "8.1-0"
extern const QString buildNumber;         // "23782"

// The About box's rows (label, value) of what is known about the supervisor in use.
QList<QPair<QString, QString>> versionInformation();
// "8.1-0-23782 [Supervisor <version>: <host>]", for the window title and the fatal-error dialog.
// Looks the supervisor's host name up (the caller keeps handling its events meanwhile) and
// writes host, version and build back into the supervisor information, without a signal.
QString versionString();

}  // namespace version
