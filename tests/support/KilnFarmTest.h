#pragma once

// The application's code against the simulated farm: a farm on loopback ports, the client
// library pointed at it, its time-out and supervisor put back after the test.

// The farm names a field after a word Qt takes as a keyword.
#pragma push_macro("slots")
#undef slots
#include "FarmsimFixture.h"
#pragma pop_macro("slots")
#include "zxsettings.h"

namespace kilntest {

class FarmTest : public farmtest::FarmsimTest {
 protected:
  void SetUp() override {
    FarmsimTest::SetUp();
    start();
    zxsetsupervisor("127.0.0.1");
    zxsettimeout(20000);  // 4 s a wait: room for a farm starved by a loaded machine
  }
  void TearDown() override {
    zxsetsupervisor(ZxString());
    zxsettimeout(0);
    FarmsimTest::TearDown();
  }

  // Starts the farm again with other options (supervisor flags, version).
  void restart() {
    server.reset();
    start();
  }
};

}  // namespace kilntest
