/*
 * Streams an agenda item's names, result, times, ids and flags in one fixed order shared by writer
 * and reader. The addresses, dependency, workId, lastUpdate, pid and timeCumulative are not
 * written.
 */
#include "type/KilnWork.h"

#include "type/stream/DataStream.h"

namespace type {

QDataStream& operator<<(QDataStream& stream, const KilnWork& work) {
  stream::writeAll(stream, work.name, work.host, work.data, work.result, work.status,
                   work.timeStart, work.timeComplete, qint32(work.id), qint32(work.subId),
                   work.done, work.complete);
  return stream;
}

QDataStream& operator>>(QDataStream& stream, KilnWork& work) {
  return stream::readWhole(stream, work, [&stream](KilnWork& w) {
    stream::readAll(stream, w.name, w.host, w.data, w.result, w.status, w.timeStart, w.timeComplete,
                    w.id, w.subId, w.done, w.complete);
  });
}

}  // namespace type
