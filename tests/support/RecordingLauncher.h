/*
 * Each override turns its request into a Call and appends it to one list, so the order of requests
 * across all four kinds is kept. The scoped holder installs such a recorder through
 * platform::setLauncher, keeps what that call returned and hands it back on destruction. Nested
 * holders must therefore end in reverse order, as block scopes do.
 */
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

#include "platform/ILauncher.h"
#include "platform/Launch.h"

namespace kilntest {

// Records what the application asks to launch instead of launching it.
class RecordingLauncher : public platform::ILauncher {
 public:
  struct Call {
    QString what;  // "startProcess", "openFolder", "openUrl" or "startProcessInShell"
    QString program;
    QStringList arguments;
    QMap<QString, QString> environment;

    // Compares all four members, so an expected Call must also leave empty what the request does
    // not fill: openFolder("/tmp") equals {"openFolder", "/tmp", {}, {}}.
    bool operator==(const Call&) const = default;
  };

  QList<Call> calls;

  void startProcess(const QString& program, const QStringList& arguments) override {
    calls.append({QStringLiteral("startProcess"), program, arguments, {}});
  }
  void openFolder(const QString& folder) override {
    calls.append({QStringLiteral("openFolder"), folder, {}, {}});
  }
  void openUrl(const QUrl& url) override {
    calls.append({QStringLiteral("openUrl"), url.toString(), {}, {}});
  }
  void startProcessInShell(const QString& program, const QStringList& arguments,
                           const QMap<QString, QString>& environment) override {
    calls.append({QStringLiteral("startProcessInShell"), program, arguments, environment});
  }
};

// Puts a recording launcher in place while alive.
class ScopedRecordingLauncher {
 public:
  ScopedRecordingLauncher()
      : _launcher(std::make_shared<RecordingLauncher>()),
        _saved(platform::setLauncher(_launcher)) {}
  ~ScopedRecordingLauncher() { platform::setLauncher(_saved); }
  ScopedRecordingLauncher(const ScopedRecordingLauncher&) = delete;
  ScopedRecordingLauncher& operator=(const ScopedRecordingLauncher&) = delete;

  RecordingLauncher* operator->() const { return _launcher.get(); }

 private:
  // Must stay declared before _saved: members are initialised in this order, and setLauncher needs
  // the recorder to exist already.
  std::shared_ptr<RecordingLauncher> _launcher;
  std::shared_ptr<platform::ILauncher> _saved;
};

}  // namespace kilntest
