/*
 * Holds the state of one job instance as plain values, which both job and worker records keep in
 * lists. Its stream operators carry only some of the fields.
 */
#pragma once

#include <QDataStream>
#include <QDateTime>
#include <QMetaType>
#include <QString>

namespace type {

// One instance of a job.
class KilnSubJob {
 public:
  // Compares the fields that are not streamed too, so an instance with a pid set differs from a
  // fresh one read back from its bytes.
  bool operator==(const KilnSubJob&) const = default;

  QString host;
  QString allocations;
  QString status;
  QString address;  // decimal text of the worker's 32-bit address
  QString macAddress;
  QString data;
  QString result;
  QDateTime timeStart;
  QDateTime timeComplete;
  QDateTime lastUpdate;
  int id = 0;
  int pid = 0;
  int seq = 0;
  int count = 0;
  int timeCumulative = 0;
  int jobSlots = 0;
  bool done = false;
  bool complete = false;
};

QDataStream& operator<<(QDataStream& stream, const KilnSubJob& subJob);
QDataStream& operator>>(QDataStream& stream, KilnSubJob& subJob);

}  // namespace type

Q_DECLARE_METATYPE(type::KilnSubJob)
