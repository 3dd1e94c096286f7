#pragma once

#include <string>

#include "Farm.h"

class ZxConfig;

namespace farmsim {

// The configuration daemons answer with (request 111): the options of their configuration
// file, in the file's order, which is not sorted. Each worker's own name and slots show in
// its set, so a client that asked the wrong daemon is caught.
ZxConfig* supervisorConfig(const FarmOptions& options);
ZxConfig* workerConfig(const std::string& name, int slots);

}  // namespace farmsim
