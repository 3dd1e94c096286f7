#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QUrl;

namespace platform {

// Starts programs for the user: external viewers, the file manager, a terminal. Programs get
// their arguments as a list, never as a command line to split. Failures are told through
// LaunchNotices; nothing else reports a program's result.
class ILauncher {
 public:
  virtual ~ILauncher();

  virtual void startProcess(const QString& program, const QStringList& arguments) = 0;
  virtual void openFolder(const QString& folder) = 0;
  // An address or a file, through the desktop's handler for it.
  virtual void openUrl(const QUrl& url) = 0;
  // Runs program with arguments in a terminal window, the environment entries added to this
  // process's environment.
  virtual void startProcessInShell(const QString& program, const QStringList& arguments,
                                   const QMap<QString, QString>& environment) = 0;
};

}  // namespace platform
