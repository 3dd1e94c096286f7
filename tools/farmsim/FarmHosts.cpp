/*
 * Writes the farm's worker names and addresses as a hosts file, first to a temporary file beside
 * the target and then by rename. The process id in the temporary name keeps two processes apart.
 */
#include "FarmHosts.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "Farm.h"
#include "FarmText.h"

namespace farmsim {

bool writeHostsFile(const Farm& farm, const std::string& path, std::string& error) {
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::trunc);
    // No comment line: nss_wrapper takes every line for an entry.
    out << "127.0.0.1 localhost\n";
    for (int i = 0; i < farm.workerCount(); ++i)
      out << str(farm.workerAddress(i).stringvalue()) << ' ' << str(farm.workerName(i)) << '\n';
    // Closing flushes the buffer, so a full disk shows in the stream's state before the rename.
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      error = "cannot write the hosts file " + path;
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    error = "cannot write the hosts file " + path;
    return false;
  }
  return true;
}

}  // namespace farmsim
