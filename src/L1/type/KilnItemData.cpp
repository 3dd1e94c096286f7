#include "type/KilnItemData.h"

#include "exception/MakeShared.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "type/SharedTexts.h"
#include "type/stream/DataStream.h"

namespace type {
namespace {

// The row's record as Kind (its own or a default one), read from or written to the stream.
template <typename Kind>
Kind* recordAs(const std::shared_ptr<KilnElement>& element) {
  return element ? dynamic_cast<Kind*>(element.get()) : nullptr;
}

template <typename Kind>
void writeRecord(QDataStream& stream, const std::shared_ptr<KilnElement>& element) {
  const Kind* record = recordAs<Kind>(element);
  stream << (record ? *record : Kind());
}

// Reads into a copy of the row's record of that kind, or a new record; the row takes it only
// once the whole stream so far has been read.
template <typename Kind>
std::shared_ptr<KilnElement> readRecord(QDataStream& stream,
                                        const std::shared_ptr<KilnElement>& element) {
  Kind* own = recordAs<Kind>(element);
  Kind record = own ? *own : Kind();
  stream >> record;
  if (stream.status() != QDataStream::Ok) return nullptr;
  if (own) {
    *own = std::move(record);
    return element;
  }
  return exception::makeShared<Kind>(std::move(record));
}

}  // namespace

QDataStream& operator<<(QDataStream& stream, const KilnItemData& item) {
  stream << qint32(item.kind);
  stream::write(stream, item.columns);
  if (item.kind == KilnItemData::jobKind)
    writeRecord<KilnJob>(stream, item.element);
  else if (item.kind == KilnItemData::workerKind)
    writeRecord<KilnWorker>(stream, item.element);
  return stream;
}

QDataStream& operator>>(QDataStream& stream, KilnItemData& item) {
  if (stream.status() != QDataStream::Ok) return stream;
  qint32 kind = 0;
  QMap<int, QVariant> columns;
  stream >> kind;
  stream::read(stream, columns);
  if (stream.status() != QDataStream::Ok) return stream;
  // The texts of the columns repeat the record's and other rows' (statuses, owners, "--").
  for (QVariant& value : columns) {
    if (value.typeId() == QMetaType::QString)
      SharedTexts::share(*static_cast<QString*>(value.data()));
  }
  std::shared_ptr<KilnElement> element = item.element;
  if (kind == KilnItemData::jobKind)
    element = readRecord<KilnJob>(stream, item.element);
  else if (kind == KilnItemData::workerKind)
    element = readRecord<KilnWorker>(stream, item.element);
  if (stream.status() != QDataStream::Ok) return stream;
  item.kind = kind;
  item.columns = std::move(columns);
  item.element = std::move(element);
  return stream;
}

}  // namespace type
