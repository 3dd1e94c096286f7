#pragma once

#include <QLocale>
#include <cstdlib>
#include <ctime>
#include <string>

namespace kilntest {

// Fixes the local time zone and an English locale while it lives, so that time texts are known.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone = "UTC0") {
    if (const char* old = std::getenv("TZ")) {
      _had = true;
      _old = old;
    }
    setenv("TZ", zone, 1);
    tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  ~ScopedTimeZone() {
    if (_had)
      setenv("TZ", _old.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    QLocale::setDefault(QLocale::system());
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool _had = false;
  std::string _old;
};

}  // namespace kilntest
