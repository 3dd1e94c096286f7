#pragma once

#include <QDataStream>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>

#include "type/KilnElement.h"

namespace type {

// One row of the job or worker list as pushed or queried: its column values and the record.
class KilnItemData {
 public:
  static constexpr int jobKind = 0;
  static constexpr int workerKind = 2;

  QMap<int, QVariant> columns;
  std::shared_ptr<KilnElement> element;  // may be null
  int kind = 0;  // jobKind or workerKind; rows of other kinds carry no record
};

// After the kind and the columns comes the record the kind names: a job for kind 0, a worker
// for kind 2, nothing for any other kind. The writer follows the kind (a missing or mismatched
// record is written as a default one) and the reader reads into the row's record of that kind
// or a new one, so both always agree on where the next row begins.
QDataStream& operator<<(QDataStream& stream, const KilnItemData& item);
QDataStream& operator>>(QDataStream& stream, KilnItemData& item);

// Rows by key: the job id or the worker name, as text.
using KilnItemModelData = QMap<QString, KilnItemData>;

}  // namespace type

Q_DECLARE_METATYPE(type::KilnItemData)
