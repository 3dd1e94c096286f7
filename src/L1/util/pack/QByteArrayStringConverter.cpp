/*
 * Base64 is plain ASCII, so passing it through Latin-1 and UTF-8 loses no byte, zero bytes
 * included.
 */
#include "util/pack/QByteArrayStringConverter.h"

namespace util::pack {

QString QByteArrayStringConverter::variantToString_(const QVariant& value) const {
  return QString::fromLatin1(value.toByteArray().toBase64());
}

QVariant QByteArrayStringConverter::stringToVariant_(const QString& text) const {
  return QByteArray::fromBase64(text.toUtf8());
}

}  // namespace util::pack
