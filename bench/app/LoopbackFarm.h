#pragma once

// farmsim on free loopback ports for the benchmarks that query it, with the client library
// pointed at it and a private defaults root, so the real "/etc/zx.conf" is never read.

#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

// The farm names a field after a word Qt takes as a keyword.
#pragma push_macro("slots")
#undef slots
#include "Farm.h"
#include "FarmServer.h"
#pragma pop_macro("slots")
#include "ZxSeams.h"
#include "zxsettings.h"

namespace kilnbench {

struct LoopbackFarm {
  explicit LoopbackFarm(const farmsim::FarmOptions& options) {
    char folder[] = "/tmp/kiln_farm_bench_XXXXXX";
    root = mkdtemp(folder) ? folder : "";
    zxseam::setDefaultsRoot(root.c_str());
    farm = std::make_unique<farmsim::Farm>(options, clock);
    farmsim::ServerOptions serverOptions;
    serverOptions.port = serverOptions.subPort = serverOptions.workerPort = 0;
    serverOptions.autoTick = false;
    server = std::make_unique<farmsim::FarmServer>(*farm, serverOptions);
    std::string error;
    started = server->start(error);
    zxseam::setPorts(server->port(), server->subPort(), server->workerPort(0));
    zxsetsupervisor("127.0.0.1");
  }
  ~LoopbackFarm() {
    server->stop();
    zxsetsupervisor(ZxString());
    zxseam::resetClientSeams();
    zxseam::setDefaultsRoot(ZxString());
    if (!root.empty()) rmdir((root + "/tmp").c_str()), rmdir(root.c_str());
  }
  LoopbackFarm(const LoopbackFarm&) = delete;
  LoopbackFarm& operator=(const LoopbackFarm&) = delete;

  std::string root;
  farmsim::ManualClock clock;
  std::unique_ptr<farmsim::Farm> farm;
  std::unique_ptr<farmsim::FarmServer> server;
  bool started = false;
};

}  // namespace kilnbench
