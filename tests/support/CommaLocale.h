#pragma once

// A locale whose decimal point is a comma, as a German or French desktop has: an installed one
// when the machine has it, else de_DE compiled by localedef into a folder of this process's own
// (reached through LOCPATH), once per process.

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZxTempDir.h"

namespace zxtest {

struct CommaLocaleName {
  std::string name;     // empty when none could be had
  std::string locpath;  // the folder it was compiled into; empty for an installed one
};

// Tried through setlocale and put back: newlocale leaks its search path when LOCPATH is set
// (glibc), which the leak checker reports.
inline bool hasDecimalComma(const char* name) {
  const std::string previous = setlocale(LC_NUMERIC, nullptr);
  const bool comma =
      setlocale(LC_NUMERIC, name) != nullptr && std::strcmp(nl_langinfo(RADIXCHAR), ",") == 0;
  setlocale(LC_NUMERIC, previous.c_str());
  return comma;
}

// The radix character of the locale in force.
inline std::string decimalPoint() {
  return nl_langinfo(RADIXCHAR);
}

inline const CommaLocaleName& commaLocale() {
  static const CommaLocaleName found = [] {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE"})
      if (hasDecimalComma(name)) return CommaLocaleName{name, ""};
    static ZxTempDir dir;
    const std::string command =
        "localedef -i de_DE -f ISO-8859-1 '" + (dir / "de_DE") + "' >/dev/null 2>&1";
    if (dir.path().empty() || std::system(command.c_str()) != 0) return CommaLocaleName{};
    const char* old = getenv("LOCPATH");
    const std::string saved = old ? old : "";
    setenv("LOCPATH", dir.path().c_str(), 1);
    const bool ok = hasDecimalComma("de_DE");
    if (old)
      setenv("LOCPATH", saved.c_str(), 1);
    else
      unsetenv("LOCPATH");
    return ok ? CommaLocaleName{"de_DE", dir.path()} : CommaLocaleName{};
  }();
  return found;
}

// Environment variables set for a scope and put back at its end.
class ScopedEnv {
 public:
  void set(const char* name, const std::string& value) {
    const char* old = getenv(name);
    _saved.push_back({name, old ? old : "", old != nullptr});
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
      if (it->had)
        setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        unsetenv(it->name.c_str());
    }
  }

 private:
  struct Saved {
    std::string name, value;
    bool had;
  };
  std::vector<Saved> _saved;
};

// The comma locale in force for every category, as a program that called setlocale(LC_ALL, "")
// under it has; the previous locale comes back at the end of the scope.
class ScopedCommaLocale {
 public:
  ScopedCommaLocale() : _previous(setlocale(LC_ALL, nullptr)) {
    const CommaLocaleName& l = commaLocale();
    if (l.name.empty()) return;
    if (!l.locpath.empty()) _env.set("LOCPATH", l.locpath);
    _active = setlocale(LC_ALL, l.name.c_str()) != nullptr && decimalPoint() == ",";
  }
  ~ScopedCommaLocale() { setlocale(LC_ALL, _previous.c_str()); }
  ScopedCommaLocale(const ScopedCommaLocale&) = delete;
  ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

  // The locale is in force and its decimal point is a comma.
  bool active() const { return _active; }

 private:
  std::string _previous;
  ScopedEnv _env;
  bool _active = false;
};

}  // namespace zxtest
