#pragma once

#include <QObject>
#include <QString>

namespace platform {

// Where the launchers tell that a program the user asked for could not be started, so that the
// main window can say so: the launchers themselves report to no one.
class LaunchNotices : public QObject {
  Q_OBJECT

 public:
  static LaunchNotices* me();

  // Logs the failure and emits notStarted; from any thread.
  void reportNotStarted(const QString& program);

 signals:
  void notStarted(const QString& program);

 private:
  LaunchNotices() = default;
};

}  // namespace platform
