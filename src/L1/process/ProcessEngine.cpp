/*
 * Hands tasks to named thread pools held by one shared engine; a pool comes into being with the
 * first task queued under its name.
 */
#include "process/ProcessEngine.h"

#include "exception/EbzAssert.h"
#include "exception/MakeShared.h"

namespace process {

std::shared_ptr<ProcessEngine> ProcessEngine::me() {
  static const std::shared_ptr<ProcessEngine> instance(new ProcessEngine);
  return instance;
}

void ProcessEngine::processTask(const QString& poolName, QRunnable* task) {
  EBZ_ASSERT(task != nullptr, QStringLiteral("Internal task is invalid"));
  // Indexing adds a null entry for an unknown name, and the reference lets the next line fill it
  // in place.
  std::shared_ptr<QThreadPool>& pool = me()->_pools[poolName];
  if (!pool) pool = exception::makeShared<QThreadPool>();
  pool->start(task, 0);
}

void ProcessEngine::clearTasks(const QString& poolName) {
  const std::shared_ptr<ProcessEngine> engine = me();
  const auto at = engine->_pools.constFind(poolName);
  if (at != engine->_pools.constEnd()) (*at)->clear();
}

}  // namespace process
