#pragma once

// Points the debug log at a file of a fresh folder while it is alive, and reads the lines back
// without their time-stamp prefix. Afterwards the log writes to standard output again, with the
// verbosity it had before.

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "ZxDebug.h"
#include "ZxTempDir.h"

namespace zxtest {

class LogCapture {
 public:
  explicit LogCapture(int verbosity = zx_debug_verb()) : _saved(zx_debug_verb()) {
    _path = _dir / "debug.log";
    zx_debug_filename(_path.c_str(), ZxDebug::kFile);
    zx_debug_verbosity(verbosity);
  }
  ~LogCapture() {
    zx_debug_filename("", ZxDebug::kFile);
    zx_debug_verbosity(_saved);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::string& path() const { return _path; }
  const std::string& folder() const { return _dir.path(); }
  // The messages written so far, each with its "\n".
  std::vector<std::string> lines() const { return linesOf(_path); }
  // Forgets what was written so far.
  void clear() const { std::ofstream(_path, std::ios::trunc); }

  // The messages of any debug log file. A line without this process's prefix is kept whole, so
  // a test that expects a message shows what was there instead.
  static std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    const std::string tail = "] " + host() + "[" + std::to_string(getpid()) + "]: ";
    for (std::string line; std::getline(in, line);) {
      const size_t at = line.find(tail);
      if (!line.empty() && line[0] == '[' && at != std::string::npos)
        line.erase(0, at + tail.size());
      out.push_back(line + "\n");
    }
    return out;
  }

 private:
  static std::string host() {
    char h[1024];
    if (gethostname(h, sizeof h) != 0) h[0] = 0;
    h[sizeof h - 1] = 0;
    return h;
  }

  ZxTempDir _dir;
  std::string _path;
  int _saved;
};

}  // namespace zxtest
