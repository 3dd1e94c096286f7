/*
 * Streams the part of an instance that both operators list, in the same order. The address,
 * result, process id and other unlisted fields do not travel.
 */
#include "type/KilnSubJob.h"

#include "type/SharedTexts.h"
#include "type/stream/DataStream.h"

namespace type {

QDataStream& operator<<(QDataStream& stream, const KilnSubJob& subJob) {
  stream::writeAll(stream, subJob.host, subJob.allocations, subJob.status, subJob.timeStart,
                   subJob.timeComplete, qint32(subJob.id), subJob.done, subJob.complete);
  return stream;
}

QDataStream& operator>>(QDataStream& stream, KilnSubJob& subJob) {
  return stream::readWhole(stream, subJob, [&stream](KilnSubJob& s) {
    stream::readAll(stream, s.host, s.allocations, s.status, s.timeStart, s.timeComplete, s.id,
                    s.done, s.complete);
    // Instances tend to repeat these texts, so equal ones can use one copy.
    SharedTexts::shareAll(s.host, s.allocations, s.status);
  });
}

}  // namespace type
