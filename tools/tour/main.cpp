// kilnui_tour: the whole application, started as the program starts it, with a tour of every
// dock and dialog once the main window shows: one picture per step ("NN-name.png") and an
// index.html in the folder given, and the exit code 0 only when every step passed.
//
//   kilnui_tour --screens DIR [--farm-root DIR] [application options...]
//
// --farm-root reads the client's own files ("/etc/zx.conf", "/tmp/...") under that folder.
// It expects a farm to talk to (./kiln run screens starts one); without one the start-up
// dialogs stay and the tour fails on the window not showing.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <vector>

#include "TourRunner.h"
#include "TourSteps.h"
#include "ZxSeams.h"
#include "app/Startup.h"
#include "config/Constants.h"
#include "logging/ILogger.h"
#include "logging/LogManager.h"
#include "plugin/PluginManager.h"
#include "ui/KilnUIMainWindow.h"

namespace {

constexpr int kWindowWaitMs = 90000;

QString folder;
QPointer<tour::Runner> runner;
QMutex pendingMutex;
QStringList pending;  // failing lines that came before the tour started

// From any thread: the runner lives on the GUI thread.
void failingLine(const QString& line) {
  {
    QMutexLocker lock(&pendingMutex);
    if (!runner) {
      pending.append(line);
      return;
    }
  }
  QMetaObject::invokeMethod(
      qApp,
      [line] {
        if (runner) runner->reportLogLine(line);
      },
      Qt::QueuedConnection);
}

// The log manager also takes Qt's own messages, critical ones at CRITICAL.
class FailingLogger : public logging::ILogger {
 protected:
  void log_(const QString& level, const QString& message, const QString& file, int line) override {
    if (level == config::constants::logLevelCritical ||
        message.contains(QLatin1String("Assert failure")))
      failingLine(QStringLiteral("%1 (%2:%3): %4").arg(level, file).arg(line).arg(message));
  }
};

void startTour(ui::KilnUIMainWindow* window) {
  auto* tour = new tour::Runner(folder, qApp);
  tour->setSteps(tour::applicationSteps(window, tour));
  QObject::connect(tour, &tour::Runner::finished, qApp,
                   [](int failed) { QCoreApplication::exit(failed ? 1 : 0); });
  {
    QMutexLocker lock(&pendingMutex);
    runner = tour;
    for (const QString& line : pending) tour->reportLogLine(line);
    pending.clear();
  }
  tour->start();
}

// Waits for the main window on the program's own event loop, start-up's dialogs gone.
void waitForWindow() {
  const auto logger = std::make_shared<FailingLogger>();
  for (const QString& level :
       {config::constants::logLevelCritical, config::constants::logLevelFatal})
    logging::LogManager::addLogger(level, logger);
  auto* timer = new QTimer(qApp);
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(timer, &QTimer::timeout, qApp, [timer, clock] {
    ui::KilnUIMainWindow* window = plugin::PluginManager::me()->mainWindow();
    const bool settled = window && window->isVisible() && !QApplication::activeModalWidget() &&
                         QThread::currentThread()->loopLevel() == 1;
    if (!settled && clock->elapsed() < kWindowWaitMs) return;
    timer->stop();
    timer->deleteLater();
    delete clock;
    if (settled) {
      startTour(window);
      return;
    }
    QDir().mkpath(folder);
    if (QScreen* screen = QGuiApplication::primaryScreen())
      screen->grabWindow(0).save(QDir(folder).filePath(QStringLiteral("00-start.png")));
    std::fprintf(stdout, "tour: FAIL 00-start.png: the main window did not show in %d s\n",
                 kWindowWaitMs / 1000);
    std::fflush(stdout);
    QCoreApplication::exit(1);
  });
  timer->start(100);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screens") == 0 && i + 1 < argc) {
      folder = QString::fromLocal8Bit(argv[++i]);
    } else if (std::strcmp(argv[i], "--farm-root") == 0 && i + 1 < argc) {
      zxseam::setDefaultsRoot(ZxString(argv[++i]));
    } else {
      arguments.push_back(argv[i]);
    }
  }
  if (folder.isEmpty()) {
    std::fprintf(stderr,
                 "usage: kilnui_tour --screens DIR [--farm-root DIR] [application options...]\n");
    return 2;
  }
  arguments.push_back(nullptr);
  qAddPreRoutine(waitForWindow);
  return app::startKilnUI(static_cast<int>(arguments.size()) - 1, arguments.data());
}
