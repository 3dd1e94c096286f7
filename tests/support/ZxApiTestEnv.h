#pragma once

// Fixture of the request function tests: a supervisor stand-in on the supervisor port, a second
// one on the sub-port and a third playing the worker daemon on the worker port, all on 127.0.0.1;
// the process-wide settings point at them and are put back after each test.

#include <gtest/gtest.h>

#include <string>

#include "ZxClientTestEnv.h"
#include "ZxSupervisorStandIn.h"
#include "zxsettings.h"

namespace zxtest {

// What a call returned and wrote.
struct Output {
  long long result = 0;
  std::string out, err;
};

template <class F>
Output captured(F&& f) {
  Output o;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  o.result = static_cast<long long>(f());
  o.err = ::testing::internal::GetCapturedStderr();
  o.out = ::testing::internal::GetCapturedStdout();
  return o;
}

class ApiTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    ASSERT_TRUE(supe.ok() && sub.ok() && worker.ok());
    zxseam::setPorts(supe.port(), sub.port(), worker.port());
    zxsetsupervisor("127.0.0.1");
    // Each wait of a conversation is a fifth of this: 4 s, which a stand-in starved by a loaded
    // machine (sanitized binaries run in parallel) still answers within.
    zxsettimeout(20000);
    zxsetclientlogpath(ZxString());
    _zx_api_error(ZxError());
  }
  void TearDown() override {
    zxsetsupervisor(ZxString());
    zxsettimeout(0);
    zxsetclientlogpath(ZxString());
    zx_debug(ZxString());
    _zx_api_error(ZxError());
    ClientTest::TearDown();
  }

  // Points the supervisor port at a port where nothing listens.
  void supervisorDown() { zxseam::setPorts(closedPort(), sub.port(), worker.port()); }
  void workerDown() { zxseam::setPorts(supe.port(), sub.port(), closedPort()); }

  static int errorCode() { return zxerror().integervalue(); }
  static std::string errorText() { return zxerror().value().value(); }

  SupervisorStandIn supe;
  SupervisorStandIn sub;
  SupervisorStandIn worker;
};

}  // namespace zxtest
