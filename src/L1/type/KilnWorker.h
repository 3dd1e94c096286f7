#pragma once

#include <QDataStream>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include "type/KilnElement.h"
#include "type/KilnSubJob.h"

namespace type {

// The application's copy of a farm worker. Its id and lastUpdate are not on the stream.
class KilnWorker : public KilnElement {
 public:
  QVariant uniqueIdentifier() const override;
  bool operator==(const KilnWorker&) const = default;

  QList<KilnSubJob> subJobs;
  QMap<QString, QString> resources;   // such as "host.memory"
  QMap<QString, QString> properties;  // such as "host.os"
  QStringList jobTypes;
  QString name;
  QString state;
  QString os;
  QString slot;
  QString runningJobs;
  QString description;
  QString cluster;
  QString groups;
  QString restrictions;
  QString locks;
  QString reason;
  QString statistics;
  QString address;
  QString macAddress;
  QString flags;
  QString version;
  QString pointVersion;
  QString patchVersion;
  QString reserved;  // carried on the stream, unused
  QDateTime lastContact;
  int processors = 0;
  int cores = 0;
  int memory = 0;       // second number of "host.memory"
  int memoryFirst = 0;  // its first number
  int majorVersion = 0;
  int minorVersion = 0;
};

QDataStream& operator<<(QDataStream& stream, const KilnWorker& worker);
QDataStream& operator>>(QDataStream& stream, KilnWorker& worker);

}  // namespace type

Q_DECLARE_METATYPE(type::KilnWorker)
