#pragma once

#include <string>

namespace farmsim {

class Farm;

// Writes a hosts file (the /etc/hosts form) naming every worker at its own loopback address, and
// localhost, so that a client run under nss_wrapper (NSS_WRAPPER_HOSTS) reaches the workers by
// name. Replaced whole, by renaming, so a reader never sees half of it. False with a reason.
bool writeHostsFile(const Farm& farm, const std::string& path, std::string& error);

}  // namespace farmsim
