#include "util/pack/QVariantMapMapStringConverter.h"

#include <QDataStream>
#include "type/ValueTypes.h"
#include "type/stream/DataStream.h"

namespace util::pack {

QString QVariantMapMapStringConverter::variantToString_(const QVariant& value) const {
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  stream << value.value<QVariantMapMap>();
  return QString::fromLatin1(bytes.toBase64());
}

QVariant QVariantMapMapStringConverter::stringToVariant_(const QString& text) const {
  const QByteArray bytes = QByteArray::fromBase64(text.toUtf8());
  QDataStream stream(bytes);
  QVariantMapMap map;
  // Counts are bounded by the bytes left, so a damaged text cannot ask for a huge map.
  type::stream::read(stream, map);
  return QVariant::fromValue(stream.status() == QDataStream::Ok ? map : QVariantMapMap());
}

}  // namespace util::pack
