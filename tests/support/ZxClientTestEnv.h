#pragma once

// Fixture of the conversation tests: a folder of the test's own for the cache files, broadcasts
// sent to 127.0.0.1, sleeps recorded instead of slept, random draws and the clock under the
// test's control, a pinned hardware address, no supervisor or domain from the environment.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ZxClient.h"
#include "ZxLogCapture.h"
#include "ZxMacProvider.h"
#include "ZxSeams.h"
#include "ZxSupervisorStandIn.h"
#include "ZxTempDir.h"
#include "ZxTestPeer.h"

namespace zxtest {

// The debug log of the running client test.
inline const LogCapture*& clientLog() {
  static const LogCapture* current = nullptr;
  return current;
}

class PinnedMac : public ZxMacProvider {
 public:
  PinnedMac() { _old = install(this); }
  ~PinnedMac() override { install(_old); }
  std::vector<Interface> interfaces() override {
    Interface i;
    i.name = "eth0";
    i.index = 2;
    i.ethernet = true;
    const unsigned char mac[6] = {0x00, 0x1b, 0x63, 0x0a, 0x0b, 0x0c};
    for (int k = 0; k < 6; ++k) i.mac[k] = mac[k];
    return {i};
  }
  ZxString defaultRoute() override { return "eth0"; }
  static constexpr const char* kText = "00:1B:63:0A:0B:0C";

 private:
  ZxMacProvider* _old = nullptr;
};

class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clientLog() = &log;
    ASSERT_FALSE(dir.path().empty());
    sleeps().clear();
    draws() = {};
    drawIndex() = 0;
    clockValue() = 0;
    unsetenv("ZX_SUPERVISOR");
    unsetenv("ZX_DOMAIN");
    // The cache files go to <dir>/tmp, the configuration file is <dir>/etc/zx.conf.
    zxseam::setDefaultsRoot(dir.path().c_str());
    mkdir((dir / "tmp").c_str(), 0700);
    zxseam::setBroadcastHost("127.0.0.1");
    zxseam::setSleeper(&recordSleep);
    zxseam::setRandom(&nextDraw, &ignoreSeed);
    ZxTime::_forget();
  }
  void TearDown() override {
    clientLog() = nullptr;
    zxseam::resetClientSeams();
    zxseam::setDefaultsRoot(ZxString());
    unsetenv("ZX_SUPERVISOR");
    unsetenv("ZX_DOMAIN");
    ZxTime::_forget();
  }

  // Sleeps asked for, in seconds.
  static std::vector<long long>& sleeps() {
    static std::vector<long long> s;
    return s;
  }
  // Random draws handed out in turn; the last one repeats (0 when none was given).
  static std::vector<int>& draws() {
    static std::vector<int> d;
    return d;
  }
  static size_t& drawIndex() {
    static size_t i = 0;
    return i;
  }
  static time_t& clockValue() {
    static time_t t = 0;
    return t;
  }
  // The clock reads `at` from now on.
  static void clockAt(time_t at) {
    clockValue() = at;
    zxseam::setClock([] { return clockValue(); });
  }

  static std::string cacheText(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return "<none>";
    char buf[256];
    size_t n = fread(buf, 1, sizeof buf, f);
    fclose(f);
    return std::string(buf, n);
  }

  std::string cachePath() const { return ZxClient::cachePath().value(); }

  ZxTempDir dir;
  PinnedMac mac;
  LogCapture log{ZxDebug::kError | ZxDebug::kWarning | ZxDebug::kInfo};

 private:
  static void recordSleep(long long ms) { sleeps().push_back(ms / 1000); }
  static int nextDraw() {
    size_t& i = drawIndex();
    std::vector<int>& d = draws();
    if (d.empty()) return 0;
    if (i >= d.size()) i = 0;
    return d[i++];
  }
  static void ignoreSeed(unsigned) {}
};

inline std::vector<std::string> logLines() {
  return clientLog() ? clientLog()->lines() : std::vector<std::string>();
}

inline bool logHas(const std::string& line) {
  for (const std::string& l : logLines())
    if (l == line) return true;
  return false;
}

inline int logCount(const std::string& prefix) {
  int n = 0;
  for (const std::string& l : logLines()) n += l.rfind(prefix, 0) == 0;
  return n;
}

}  // namespace zxtest
