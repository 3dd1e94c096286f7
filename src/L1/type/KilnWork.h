#pragma once

#include <QDataStream>
#include <QDateTime>
#include <QMetaType>
#include <QString>

namespace type {

// One agenda item (frame) of a job.
class KilnWork {
 public:
  bool operator==(const KilnWork&) const = default;

  QString name;
  QString address;  // decimal text of the 32-bit address of the worker that ran it
  QString macAddress;
  QString host;
  QString data;
  QString dependency;
  QString result;
  QString status;
  QString workId;
  QDateTime timeStart;
  QDateTime timeComplete;
  QDateTime lastUpdate;
  int id = 0;
  int pid = 0;
  int subId = 0;  // the instance that ran it
  int timeCumulative = 0;
  bool done = false;
  bool complete = false;
};

QDataStream& operator<<(QDataStream& stream, const KilnWork& work);
QDataStream& operator>>(QDataStream& stream, KilnWork& work);

}  // namespace type

Q_DECLARE_METATYPE(type::KilnWork)
