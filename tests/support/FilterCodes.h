#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

#include "ScopedConfigValue.h"
#include "config/Constants.h"
#include "model/filter/FilterTerms.h"
#include "util/Clock.h"

namespace filtercodes {

// A clock for the filter language's 10 s caches: every step lies past the caches' life, on
// moments later than any earlier use in the process, so a step always makes them read the
// settings again.
class CacheClock {
 public:
  CacheClock() { step(); }
  ~CacheClock() { util::Clock::release(); }
  CacheClock(const CacheClock&) = delete;
  CacheClock& operator=(const CacheClock&) = delete;
  // A moment that many milliseconds after the current one.
  void advance(qint64 ms) {
    now() += ms;
    util::Clock::fix(QDateTime::fromMSecsSinceEpoch(now()));
  }
  void step() { advance(60000); }

 private:
  static qint64& now() {
    static qint64 ms = QDateTime(QDate(2100, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    return ms;
  }
};

// The filter language with some entries set to other texts while alive; the caches are read
// again on entry and on exit, so no other test sees these codes.
class FilterCodes {
 public:
  explicit FilterCodes(const QList<std::pair<const type::ConfigDetail*, QString>>& codes) {
    for (const auto& [detail, text] : codes) {
      _values.push_back(std::make_unique<kilntest::ScopedConfigValue>(*detail, text));
    }
    refresh();
  }
  ~FilterCodes() {
    _values.clear();
    refresh();
  }

 private:
  void refresh() {
    _clock.step();
    model::filter::getComparator(QString());
  }

  CacheClock _clock;
  std::vector<std::unique_ptr<kilntest::ScopedConfigValue>> _values;
};

}  // namespace filtercodes
