#include "type/KilnJob.h"

#include "type/SharedTexts.h"
#include "type/stream/DataStream.h"

namespace type {

QVariant KilnJob::uniqueIdentifier() const {
  return QVariant(id);
}

double estimatedSecondsLeft(const KilnJob& job) {
  // With 100 items in total, 40 done, 5 running and an average of 30 seconds, this gives 60 / 5 *
  // 30 = 360 seconds. The check for 0 keeps the division below defined.
  const int running = job.todoTally.running;
  if (running == 0) return 0;
  // The cast comes before the division, so 7 items left over 2 running count as 3.5 rounds and not
  // 3.
  const double seconds =
      double(job.todoTally.total - job.todoTally.done) / running * job.averageFrameTime;
  // A tally with more done than total would give a negative time; it counts as no estimate.
  return seconds > 0 ? seconds : 0;
}

void setListEstimate(KilnJob& job, double averageFrameTime) {
  // A negative or NaN average fails the comparison and is kept as 0, which in turn makes the
  // estimate 0 and the ETA "--".
  job.averageFrameTime = averageFrameTime > 0 ? averageFrameTime : 0;
  const double seconds = estimatedSecondsLeft(job);
  // The ETA changes type here: a double while there is time left, a text otherwise. Code that
  // reads it has to check which one it holds.
  job.eta = seconds > 0 ? QVariant(seconds) : QVariant(QStringLiteral("--"));
  job.hasListEstimate = true;
}

QDataStream& operator<<(QDataStream& stream, const KilnJob& j) {
  stream::writeAll(stream, qint32(j.id), j.agenda, j.subJobs, j.callbacks, j.reservations,
                   j.packages, j.hosts, j.groups, j.omitHosts, j.omitGroups);
  stream::writeAll(stream, j.name, j.user, j.reason, j.range, j.prototype, j.cluster, j.status,
                   j.client, j.show, j.sequence, j.shot, j.department, j.custom1, j.custom2,
                   j.custom3, j.custom4, j.custom5, j.requirements, j.restrictions);
  stream::writeAll(stream, j.todoTally, j.cpusTally, j.timeSubmit, j.lastUpdate, j.timeStart,
                   j.timeComplete, j.eta, qint32(j.pgrp), qint32(j.priority), qint32(j.cpus),
                   qint32(j.maxCpus), qint32(j.todo));
  return stream;
}

QDataStream& operator>>(QDataStream& stream, KilnJob& job) {
  return stream::readWhole(stream, job, [&stream](KilnJob& j) {
    stream::readAll(stream, j.id, j.agenda, j.subJobs, j.callbacks, j.reservations, j.packages,
                    j.hosts, j.groups, j.omitHosts, j.omitGroups);
    stream::readAll(stream, j.name, j.user, j.reason, j.range, j.prototype, j.cluster, j.status,
                    j.client, j.show, j.sequence, j.shot, j.department, j.custom1, j.custom2,
                    j.custom3, j.custom4, j.custom5, j.requirements, j.restrictions);
    stream::readAll(stream, j.todoTally, j.cpusTally, j.timeSubmit, j.lastUpdate, j.timeStart,
                    j.timeComplete, j.eta, j.pgrp, j.priority, j.cpus, j.maxCpus, j.todo);
    // The texts many jobs repeat: owners, statuses, projects and what they run on.
    SharedTexts::shareAll(j.user, j.reason, j.range, j.prototype, j.cluster, j.status, j.client,
                          j.show, j.sequence, j.department, j.requirements, j.restrictions);
    // The entries of the lists are shared one list at a time; the job's name, shot and custom
    // texts are left out of the sharing.
    SharedTexts::shareAll(j.hosts);
    SharedTexts::shareAll(j.groups);
    SharedTexts::shareAll(j.omitHosts);
    SharedTexts::shareAll(j.omitGroups);
  });
}

}  // namespace type
