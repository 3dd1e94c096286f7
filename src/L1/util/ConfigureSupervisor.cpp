#include "util/ConfigureSupervisor.h"

#include <QApplication>
#include <QSplashScreen>
#include <atomic>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "logging/Tasks.h"
#include "type/ValueTypes.h"
#include "util/Supervisor.h"

namespace util {

namespace {
void showMessage(QSplashScreen& splash, const QString& text) {
  splash.showMessage(text, Qt::AlignBottom, Qt::black);
  QCoreApplication::processEvents();
}
}  // namespace

bool configureSupervisor(const QApplication& application, QSplashScreen& splash) {
  static_cast<void>(application);
  showMessage(splash, QStringLiteral("Connecting to supervisor..."));
  const QString override =
      config::ConfigManager::config(config::constants::configKilnOverrideSupervisor)
          ->value()
          .value<ChoiceValue>()
          .second;
  std::atomic<bool> failed{false};
  std::function<void()> task;
  if (!override.isEmpty()) {
    showMessage(splash, QStringLiteral("Overriding supervisor to %1...").arg(override));
    task = [&failed, override] { failed = !setSupervisor(override); };
  } else {
    task = [&failed] { failed = !updateSupervisorInformation(); };
  }
  logging::runLongTask(
      3000, task,
      [&splash, override] {
        showMessage(splash, QStringLiteral(
                                "It's taking an unusually long time to connect to supervisor %1...")
                                .arg(override));
      },
      [] {});
  // The task hands what it learnt to the registry's thread, this one, by a queued call that may
  // still wait: the version test that follows must see it.
  QCoreApplication::processEvents();
  return failed;
}

}  // namespace util
