/*
 * Keeps the replaceable inputs in atomics, so one thread may set them while another reads.
 */
#include "ZxSeams.h"

#include <atomic>

namespace zxseam {

namespace {
std::atomic<LocalClock> clock_{nullptr};
}  // namespace

void setLocalClock(LocalClock clock) {
  clock_.store(clock);
}

void localNow(struct tm* out) {
  // Loaded once, so a reset between test and call cannot leave a null pointer to call.
  if (LocalClock c = clock_.load()) return c(out);
  time_t now = time(nullptr);
  localtime_r(&now, out);
}

namespace {
std::atomic<const char*> suPath_{nullptr};
std::atomic<UserCheck> userCheck_{nullptr};
}  // namespace

void setSuPath(const char* path) {
  // Only the pointer is kept, so the text must outlive its use.
  suPath_.store(path);
}
const char* suPath() {
  const char* p = suPath_.load();
  return p ? p : "/bin/su";
}
void setUserCheck(UserCheck check) {
  userCheck_.store(check);
}
UserCheck userCheck() {
  return userCheck_.load();
}

}  // namespace zxseam
