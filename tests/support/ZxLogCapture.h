#pragma once

// Collects the lines the transport writes to the debug log while it is alive.

#include <string>
#include <vector>

#include "ZxNetSeams.h"

namespace zxtest {

class LogCapture {
 public:
  LogCapture() { _old = zx_net_log_sink(&LogCapture::sink); }
  ~LogCapture() {
    zx_net_log_sink(_old);
    lines().clear();
  }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }

 private:
  static void sink(const ZxString& line) { lines().emplace_back(line.value(), line.length()); }
  ZxNetLogSink _old = nullptr;
};

}  // namespace zxtest
