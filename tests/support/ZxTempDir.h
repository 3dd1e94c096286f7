#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// A fresh folder of the test's own, removed with everything in it at the end of the scope.
class ZxTempDir {
 public:
  ZxTempDir() {
    const char* base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/zxtest.XXXXXX";
    if (mkdtemp(tmpl.data())) _path = tmpl;
  }
  ~ZxTempDir() {
    if (_path.empty()) return;
    nftw(
        _path.c_str(),
        [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
  }
  ZxTempDir(const ZxTempDir&) = delete;
  ZxTempDir& operator=(const ZxTempDir&) = delete;

  const std::string& path() const { return _path; }
  std::string operator/(const std::string& name) const { return _path + "/" + name; }

 private:
  std::string _path;
};
