#pragma once

#include <QMap>
#include <QRunnable>
#include <QString>
#include <QThreadPool>
#include <memory>

#include "type/NonCopyable.h"

namespace process {

// Thread pools by name, each made on first use with Qt's default settings and kept until the
// process ends. Tasks of different pools never share threads. Called on the GUI thread.
class ProcessEngine : public type::NonCopyable {
 public:
  static std::shared_ptr<ProcessEngine> me();

  // The pool deletes the task after it has run unless its auto-delete flag is off.
  static void processTask(const QString& poolName, QRunnable* task);
  // Drops the tasks of the pool that have not started; running ones go on.
  static void clearTasks(const QString& poolName);

 private:
  ProcessEngine() = default;

  QMap<QString, std::shared_ptr<QThreadPool>> _pools;
};

}  // namespace process
