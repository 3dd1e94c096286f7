#pragma once

// What the job list's built-in action tests share: the debug messages written meanwhile, and a
// main window that panels and actions reach through the application's registry and that reads
// as gone once destroyed.

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QtGlobal>

#include "FakeMainWindow.h"

namespace kilntest {

// Records the debug messages while it lives.
class DebugMessages {
 public:
  DebugMessages() {
    QMutexLocker lock(&mutex());
    seen().clear();
    _previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
          QMutexLocker lock(&mutex());
          if (type == QtDebugMsg) seen().append(text);
        });
  }
  ~DebugMessages() { qInstallMessageHandler(_previous); }
  DebugMessages(const DebugMessages&) = delete;
  DebugMessages& operator=(const DebugMessages&) = delete;

  QStringList messages() const {
    QMutexLocker lock(&mutex());
    return seen();
  }

 private:
  static QStringList& seen() {
    static QStringList messages;
    return messages;
  }
  static QMutex& mutex() {
    static QMutex lock;
    return lock;
  }
  QtMessageHandler _previous;
};

// Counts the clears of the job selection.
class ActionWindow : public QObject, public FakeMainWindow {
 public:
  void clearJobSelection() override {
    ++selectionClears;
    FakeMainWindow::clearJobSelection();
  }
  int selectionClears = 0;
};

}  // namespace kilntest
