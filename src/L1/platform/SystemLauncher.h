#pragma once

#include <QStringList>

#include "platform/ILauncher.h"

namespace platform {

// Launching on Linux: programs started detached with their argument list, folders, files and
// addresses through the desktop's opener, shell commands as a script run by the terminal.
// Opening is watched until the opener ends, on the calling thread's event loop (the GUI
// thread's): an opener that cannot start or ends with a non-zero status is told with the last
// line it wrote to its error output.
class SystemLauncher : public ILauncher {
 public:
  // The terminal and opener are SystemInfo's; the script of startProcessInShell is removed
  // scriptLifetimeMs after the terminal has ended.
  explicit SystemLauncher(const QStringList& terminal = {}, const QString& opener = {},
                          int scriptLifetimeMs = 5000);

  void startProcess(const QString& program, const QStringList& arguments) override;
  void openFolder(const QString& folder) override;
  void openUrl(const QUrl& url) override;
  void startProcessInShell(const QString& program, const QStringList& arguments,
                           const QMap<QString, QString>& environment) override;

  // A new script "temp_XXXXXX.command" in the temporary folder, created exclusively, readable,
  // writable and runnable by its owner only, that runs program with arguments, each quoted for
  // the shell. Empty when it cannot be written.
  static QString writeShellScript(const QString& program, const QStringList& arguments);
  // The word as one shell word that the shell takes literally.
  static QString shellQuote(const QString& word);

 private:
  void open(const QString& target);

  QStringList _terminal;
  QString _opener;
  int _scriptLifetimeMs;
};

}  // namespace platform
