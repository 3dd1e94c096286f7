#pragma once

#include <QObject>
#include <QString>

namespace platform {

// Where the launchers tell that a program the user asked for could not be started, or that a
// folder, file or address could not be opened, so that the main window can say so: the
// launchers themselves report to no one.
class LaunchNotices : public QObject {
  Q_OBJECT

 public:
  static LaunchNotices* me();

  // Logs the failure and emits notStarted; from any thread.
  void reportNotStarted(const QString& program);
  // Logs the failure and emits notOpened; from any thread.
  void reportNotOpened(const QString& target, const QString& reason);

 signals:
  void notStarted(const QString& program);
  // reason: why, in the words of the program that was to open it where it gave any.
  void notOpened(const QString& target, const QString& reason);

 private:
  LaunchNotices() = default;
};

}  // namespace platform
