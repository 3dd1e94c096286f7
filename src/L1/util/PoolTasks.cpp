#include "util/PoolTasks.h"

namespace util {

namespace {

// The pool counts the thread again before the task ends, as it expects.
struct ReleasedPlace {
  ReleasedPlace() { QThreadPool::globalInstance()->releaseThread(); }
  ~ReleasedPlace() { QThreadPool::globalInstance()->reserveThread(); }
};

}  // namespace

void startLongPoolTask(std::function<void()> task) {
  QThreadPool::globalInstance()->start([task = std::move(task)] {
    const ReleasedPlace released;
    task();
  });
}

}  // namespace util
