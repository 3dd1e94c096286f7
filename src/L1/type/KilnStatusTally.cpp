/*
 * Streams a tally as fifteen 32-bit counts in a fixed order.
 */
#include "type/KilnStatusTally.h"

#include "type/stream/DataStream.h"

namespace type {

// The counts all have the same type, so swapping two of them here but not in the reader would
// raise no stream error and only mix up the numbers. A new counter has to go into both lists at
// the same place.
QDataStream& operator<<(QDataStream& stream, const KilnStatusTally& t) {
  stream::writeAll(stream, qint32(t.assigned), qint32(t.active), qint32(t.done), qint32(t.complete),
                   qint32(t.failed), qint32(t.killed), qint32(t.blocked), qint32(t.waiting),
                   qint32(t.suspended), qint32(t.pending), qint32(t.running), qint32(t.warning),
                   qint32(t.badlogin), qint32(t.unknown), qint32(t.total));
  return stream;
}

QDataStream& operator>>(QDataStream& stream, KilnStatusTally& tally) {
  return stream::readWhole(stream, tally, [&stream](KilnStatusTally& t) {
    stream::readAll(stream, t.assigned, t.active, t.done, t.complete, t.failed, t.killed, t.blocked,
                    t.waiting, t.suspended, t.pending, t.running, t.warning, t.badlogin, t.unknown,
                    t.total);
  });
}

}  // namespace type
