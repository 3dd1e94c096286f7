#pragma once

#include "ZxStringList.h"
#include "ZxValue.h"

// One text per hour of the week; the value reads the text of the current local hour. Cell
// day * 24 + hour, Sunday = day 0, hour 0 = midnight to 1 am.
class ZxWeekCalendar : public ZxValue {
 public:
  static constexpr int kCells = 168;

  ZxWeekCalendar();
  // These two make a calendar without cells: every cell reads empty and none can be set.
  explicit ZxWeekCalendar(const ZxString& text);
  ZxWeekCalendar(const ZxWeekCalendar& o);
  ZxWeekCalendar& operator=(const ZxWeekCalendar&) = delete;

  // Rows of the table text: an hour number, then up to seven cells from Sunday on.
  void parse(const ZxString& argument) override;
  void refresh(ZxStringHash& readings) override;
  ZxString compose() const override;
  ZxString cls() const override { return "weekcalendar"; }

  // Cells outside the week are neither read nor written.
  void set(int day, int hour, const ZxString& text);
  ZxString get(int day, int hour) const;

  // Readable description of the hours whose cell is "1".
  ZxString parse_lock();
  ZxString parse_calendar(int day, int hour);
  static ZxString parse_hour(int hour);

 private:
  // The cell at day * 24 + hour, or null when there is none.
  ZxString* _cell(long long index) const;

  ZxStringList _cells;
  int _daymarks[7] = {};  // the day's header was written
};
