#pragma once

#include <QThreadPool>
#include <functional>

namespace util {

// Starts a task that lives as long as its owner (a loop that waits most of the time) on the
// global pool without holding one of its places: short tasks, Qt's own painting among them,
// still get threads however few cores the machine has.
void startLongPoolTask(std::function<void()> task);

}  // namespace util
