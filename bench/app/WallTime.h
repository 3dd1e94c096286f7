#pragma once

#include <QElapsedTimer>
#include <functional>

namespace kilnbench {

// Milliseconds of wall time that work takes on the calling thread.
inline double msOf(const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace kilnbench
