/*
 * Holds plain counters that start at 0 and travel together through the stream operators. Nothing
 * here keeps them consistent with each other.
 */
#pragma once

#include <QDataStream>
#include <QMetaType>

namespace type {

// A job's agenda items or instances counted by status.
class KilnStatusTally {
 public:
  bool operator==(const KilnStatusTally&) const = default;

  int assigned = 0;
  int active = 0;
  int done = 0;
  int complete = 0;
  int failed = 0;
  int killed = 0;
  int blocked = 0;
  int waiting = 0;
  int suspended = 0;
  int pending = 0;
  int running = 0;
  int warning = 0;
  int badlogin = 0;
  int unknown = 0;
  // Stored like the other counts and not summed from them; a job's time estimate subtracts done
  // from it.
  int total = 0;
};

QDataStream& operator<<(QDataStream& stream, const KilnStatusTally& tally);
QDataStream& operator>>(QDataStream& stream, KilnStatusTally& tally);

}  // namespace type

Q_DECLARE_METATYPE(type::KilnStatusTally)
