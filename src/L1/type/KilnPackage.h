#pragma once

#include <QDataStream>
#include <QList>
#include <QMetaType>
#include <QString>

namespace type {

// One node of a job's package tree.
class KilnPackage {
 public:
  bool operator==(const KilnPackage& other) const;

  QList<KilnPackage> packages;  // the children; not on the stream
  QString name;
  QString value;
  int objectType = 0;  // the farm's package object type
};

QDataStream& operator<<(QDataStream& stream, const KilnPackage& package);
QDataStream& operator>>(QDataStream& stream, KilnPackage& package);

}  // namespace type

Q_DECLARE_METATYPE(type::KilnPackage)
