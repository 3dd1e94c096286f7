/*
 * Gives a worker its identity and its form on the data stream. Writer and reader go through the
 * same three groups in the same order: collections, texts, then numbers. lastContact and
 * memoryFirst are in neither, so a worker read into a fresh record has them at their defaults.
 */
#include "type/KilnWorker.h"

#include "type/SharedTexts.h"
#include "type/stream/DataStream.h"

namespace type {

QVariant KilnWorker::uniqueIdentifier() const {
  // A worker is known by its name, where a job is known by its number.
  return QVariant(name);
}

QDataStream& operator<<(QDataStream& stream, const KilnWorker& w) {
  stream::writeAll(stream, w.subJobs, w.resources, w.properties, w.jobTypes);
  stream::writeAll(stream, w.name, w.state, w.os, w.slot, w.runningJobs, w.description, w.cluster,
                   w.groups, w.restrictions, w.locks, w.reason, w.statistics, w.address,
                   w.macAddress, w.flags, w.version, w.patchVersion, w.reserved);
  // pointVersion is a text among the numbers: it closes this group and not the one before, and the
  // reader has to expect it here.
  stream::writeAll(stream, qint32(w.processors), qint32(w.cores), qint32(w.memory),
                   qint32(w.majorVersion), qint32(w.minorVersion), w.pointVersion);
  return stream;
}

QDataStream& operator>>(QDataStream& stream, KilnWorker& worker) {
  return stream::readWhole(stream, worker, [&stream](KilnWorker& w) {
    stream::readAll(stream, w.subJobs, w.resources, w.properties, w.jobTypes);
    stream::readAll(stream, w.name, w.state, w.os, w.slot, w.runningJobs, w.description, w.cluster,
                    w.groups, w.restrictions, w.locks, w.reason, w.statistics, w.address,
                    w.macAddress, w.flags, w.version, w.patchVersion, w.reserved);
    stream::readAll(stream, w.processors, w.cores, w.memory, w.majorVersion, w.minorVersion,
                    w.pointVersion);
    // What workers have in common, and their names, which jobs' rows repeat.
    SharedTexts::shareAll(w.name, w.state, w.os, w.slot, w.cluster, w.groups, w.restrictions,
                          w.flags, w.version, w.patchVersion, w.pointVersion);
    // The job types are a list of texts, so they are shared entry by entry apart from the single
    // texts above.
    SharedTexts::shareAll(w.jobTypes);
  });
}

}  // namespace type
