// farmsim-service: the service script of the simulated farm, for the desktop application's
// control of this machine's farm daemons ("scripts"). Called as
//
//   farmsim-service [--port N] supervisor|worker ACTION
//
// it answers through the supervisor named by ZX_SUPERVISOR: "status" of the supervisor (it
// answers a ping) and of the worker named after this machine (it is not down), and "start",
// "stop" and "restart" of that worker, as worker orders reboot (1030) and shutdown (1031);
// "is-enabled" is no for both.
// Exit 0 is yes or done, 1 no; anything the simulated farm cannot do fails with a message.
// The supervisor is not started or stopped from here: the simulator is one process.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZxFilter.h"
#include "ZxHost.h"
#include "ZxHostList.h"
#include "ZxHostname.h"
#include "ZxOrder.h"
#include "ZxQuery.h"
#include "ZxSeams.h"
#include "zxadmin.h"
#include "zxquery.h"

namespace {

constexpr int kWorkerDown = 257;

int refuse(const char* name, const char* action) {
  std::fprintf(stderr, "farmsim-service: %s %s is not supported by the simulated farm\n", name,
               action);
  return 2;
}

std::string machineName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// 0 running, 1 down, 2 not known to the farm or no answer.
int workerStatus(const std::string& name) {
  ZxQuery query;
  query.filters().append(new ZxFilter(ZxString("name"), ZxString(name.c_str())));
  ZxHostList hosts;
  if (!zxhostinfo(query, hosts)) {
    std::fprintf(stderr, "farmsim-service: the supervisor did not answer\n");
    return 2;
  }
  for (int i = 0; i < hosts.length(); ++i) {
    const ZxHost* host = hosts.get(i);
    if (host && host->name() == ZxString(name.c_str()))
      return host->state().integervalue() == kWorkerDown ? 1 : 0;
  }
  std::fprintf(stderr, "farmsim-service: the farm has no worker named %s\n", name.c_str());
  return 2;
}

int workerOrder(const std::string& name, bool start) {
  ZxOrder order;
  order.filters().append(new ZxFilter(ZxString("name"), ZxString(name.c_str())));
  ZxHostnameList hosts;
  const bool done = start ? zxworkerreboot(order, hosts) : zxworkershutdown(order, hosts);
  if (!done || hosts.length() == 0) {
    std::fprintf(stderr, "farmsim-service: the worker %s did not take the order\n", name.c_str());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // --port: a supervisor on a port of its own (farmsim --port), as tests start it.
  if (argc == 5 && std::strcmp(argv[1], "--port") == 0) {
    zxseam::setPorts(std::atoi(argv[2]), 0, 0);
    argc -= 2;
    argv += 2;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: farmsim-service [--port N] supervisor|worker ACTION\n");
    return 2;
  }
  const std::string name = argv[1];
  const std::string action = argv[2];
  if (name == "supervisor") {
    if (action == "is-enabled") return 1;
    if (action != "status") return refuse(argv[1], argv[2]);
    ZxString status;
    return zxping(status) ? 0 : 1;
  }
  if (name != "worker") return refuse(argv[1], argv[2]);
  const std::string worker = machineName();
  if (worker.empty()) {
    std::fprintf(stderr, "farmsim-service: this machine has no name\n");
    return 2;
  }
  if (action == "status") return workerStatus(worker);
  if (action == "start" || action == "restart") return workerOrder(worker, true);
  if (action == "stop") return workerOrder(worker, false);
  // The simulator is started by hand, never at boot.
  if (action == "is-enabled") return 1;
  return refuse(argv[1], argv[2]);
}
