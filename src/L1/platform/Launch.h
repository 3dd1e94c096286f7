#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class QUrl;

#include "platform/ILauncher.h"

// The application's launching functions, through the launcher in use (the system's unless a
// test has put its own in place).
namespace platform {

void startProcess(const QString& program, const QStringList& arguments);
void openFolder(const QString& folder);
void openUrl(const QUrl& url);
// The folder that holds the application's settings file.
void openSettingsFolder();
void startProcessInShell(const QString& program, const QStringList& arguments,
                         const QMap<QString, QString>& environment);

std::shared_ptr<ILauncher> launcher();
// Returns the launcher it replaces; null puts the system's back.
std::shared_ptr<ILauncher> setLauncher(std::shared_ptr<ILauncher> launcher);

}  // namespace platform
