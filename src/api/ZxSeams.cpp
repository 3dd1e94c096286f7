#include "ZxSeams.h"

#include <atomic>

namespace zxseam {

namespace {
std::atomic<LocalClock> clock_{nullptr};
}

void setLocalClock(LocalClock clock) {
  clock_.store(clock);
}

void localNow(struct tm* out) {
  if (LocalClock c = clock_.load()) return c(out);
  time_t now = time(nullptr);
  localtime_r(&now, out);
}

}  // namespace zxseam
