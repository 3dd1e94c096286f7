/*
 * Reads and writes sizes, texts, byte arrays and variants in the layout of Qt's data stream,
 * checking a size against the bytes left before setting memory aside for it. A stream goes through
 * prepare() first, since the size forms and the byte order of texts follow its settings. Failure
 * is kept in the stream's status, so a caller can read several values in a row and test once.
 * Variants call the container readers, which read variants in turn; a depth counter bounds that
 * recursion.
 */
#include "type/stream/DataStream.h"

#include <QIODevice>
#include <QUrl>
#include <QtEndian>
#include <algorithm>
#include <vector>

namespace type::stream {
namespace {

constexpr quint32 kNullSize = 0xFFFFFFFFu;
constexpr quint32 kExtendedSize = 0xFFFFFFFEu;
// readRawData and writeRawData take int lengths.
constexpr qint64 kRawStep = 1 << 30;
// Variants hold lists of variants; a crafted stream must not nest them until the stack ends.
constexpr int kMaxVariantDepth = 32;
// Counts the variants being read around the current one; per thread, so that readers on different
// threads do not use up each other's depth.
thread_local int variantDepth = 0;

bool streamOk(const QDataStream& stream) {
  return stream.status() == QDataStream::Ok;
}

// A size as version 22 writes it; -1 for the null mark. False when nothing could be read.
bool readSize(QDataStream& stream, qint64& size) {
  if (!streamOk(stream)) return false;
  quint32 first = 0;
  stream >> first;
  if (!streamOk(stream)) return false;
  // The first 32 bits decide the form: 6 is a size of 6, 0xFFFFFFFF gives -1, and 0xFFFFFFFE
  // announces a 64-bit size on version 22 but is itself the size on older versions.
  if (first == kNullSize) {
    size = -1;
  } else if (first == kExtendedSize && stream.version() >= version) {
    qint64 extended = 0;
    stream >> extended;
    if (!streamOk(stream)) return false;
    // A negative 64-bit size would otherwise pass for the null mark, which callers recognise by
    // its being below zero.
    if (extended < 0) {
      stream.setStatus(QDataStream::ReadCorruptData);
      return false;
    }
    size = extended;
  } else {
    size = first;
  }
  return true;
}

// Takes 2.5 GiB in steps of 1, 1 and 0.5 GiB. A short step fails the stream when part of the data
// may already be overwritten, so callers that must keep their target read into a fresh buffer.
bool readRaw(QDataStream& stream, char* data, qint64 length) {
  for (qint64 done = 0; done < length;) {
    const int step = int(std::min(kRawStep, length - done));
    if (stream.readRawData(data + done, step) != step) {
      stream.setStatus(QDataStream::ReadPastEnd);
      return false;
    }
    done += step;
  }
  return true;
}

void writeRaw(QDataStream& stream, const char* data, qint64 length) {
  for (qint64 done = 0; done < length;) {
    const int step = int(std::min(kRawStep, length - done));
    if (stream.writeRawData(data + done, step) != step) return;  // the stream says WriteFailed
    done += step;
  }
}

// The byte length of a text or byte array: false (stream failed) when the bytes left are fewer.
bool readLength(QDataStream& stream, qint64& length) {
  if (!readSize(stream, length)) return false;
  // The null mark, -1, passes this test and is left to the caller. Bytes that have not arrived yet
  // count as missing, so a socket reader can roll back and try again.
  if (length > bytesLeft(stream)) {
    stream.setStatus(QDataStream::ReadPastEnd);
    return false;
  }
  return true;
}

// Types whose stream form has a fixed size (or a bounded one, like a date-time's zone name):
// Qt's own readers are safe for them.
bool hasBoundedForm(int typeId) {
  switch (typeId) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::QChar:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QUuid:
    case QMetaType::Nullptr:
      return true;
    default:
      return false;
  }
}

// Texts, byte arrays and containers, read by the readers here.
bool hasOwnReader(int typeId) {
  switch (typeId) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QStringList:
    case QMetaType::QByteArrayList:
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QUrl:
      return true;
    default:
      return false;
  }
}

// Reads the value of a variant of an accepted type into data.
void readVariantValue(QDataStream& stream, int typeId, void* data) {
  switch (typeId) {
    case QMetaType::QString:
      return read(stream, *static_cast<QString*>(data));
    case QMetaType::QByteArray:
      return read(stream, *static_cast<QByteArray*>(data));
    case QMetaType::QStringList:
      return read(stream, *static_cast<QStringList*>(data));
    case QMetaType::QByteArrayList:
      return read(stream, *static_cast<QByteArrayList*>(data));
    case QMetaType::QVariantList:
      return read(stream, *static_cast<QVariantList*>(data));
    case QMetaType::QVariantMap:
      return read(stream, *static_cast<QVariantMap*>(data));
    case QMetaType::QVariantHash:
      return read(stream, *static_cast<QVariantHash*>(data));
    case QMetaType::QUrl: {
      QByteArray encoded;
      read(stream, encoded);
      *static_cast<QUrl*>(data) = QUrl(QString::fromLatin1(encoded));
      return;
    }
    default:
      // Only types with a bounded form get here, as read() turns the others away first. A load
      // that fails without setting a status is recorded as corrupt data, so that the caller
      // notices.
      if (!QMetaType(typeId).load(stream, data) && streamOk(stream))
        stream.setStatus(QDataStream::ReadCorruptData);
  }
}

}  // namespace

void prepare(QDataStream& stream) {
  stream.setVersion(version);
  stream.setByteOrder(QDataStream::BigEndian);
  stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

qint64 bytesLeft(QDataStream& stream) {
  QIODevice* device = stream.device();
  return device ? device->bytesAvailable() : 0;
}

bool readCount(QDataStream& stream, qint64& count, qint64 minBytes) {
  qint64 size = 0;
  if (!readSize(stream, size)) return false;
  if (size < 0) {
    stream.setStatus(QDataStream::ReadCorruptData);
    return false;
  }
  // Dividing avoids the overflow that size * minBytes could run into. With 100 bytes left and 5
  // bytes an element, 20 elements pass and 21 fail; a minBytes of 0 counts as 1.
  if (size > bytesLeft(stream) / std::max<qint64>(minBytes, 1)) {
    stream.setStatus(QDataStream::ReadPastEnd);
    return false;
  }
  count = size;
  return true;
}

void writeCount(QDataStream& stream, qint64 count) {
  // Sizes up to 0xFFFFFFFD fit the short form, since the two values above are marks. Larger ones
  // take 12 bytes on version 22 and fail the stream on older versions.
  if (count < qint64(kExtendedSize)) {
    stream << quint32(count);
  } else if (stream.version() >= version) {
    stream << kExtendedSize << count;
  } else {
    stream.setStatus(QDataStream::WriteFailed);
  }
}

// The length on the stream is in bytes, two for each UTF-16 unit: 6 gives a text of 3 units, and
// an odd length is corrupt. The text is built aside and moved in last, so a failure at any point
// leaves the target unchanged.
void read(QDataStream& stream, QString& text) {
  qint64 length = 0;
  if (!readLength(stream, length)) return;
  if (length < 0) {
    text = QString();
    return;
  }
  if (length % 2 != 0) {
    stream.setStatus(QDataStream::ReadCorruptData);
    return;
  }
  if (length == 0) {
    static const QChar none;
    text = QString(&none, 0);  // empty, not null
    return;
  }
  const qint64 units = length / 2;
  QString result(units, Qt::Uninitialized);
  char16_t* data = reinterpret_cast<char16_t*>(result.data());
  if (!readRaw(stream, reinterpret_cast<char*>(data), length)) return;
  if (stream.byteOrder() == QDataStream::BigEndian)
    qFromBigEndian<char16_t>(data, units, data);
  else
    qFromLittleEndian<char16_t>(data, units, data);
  text = std::move(result);
}

bool readReusing(QDataStream& stream, QString& text) {
  qint64 length = 0;
  if (!readLength(stream, length)) return false;
  if (length < 0) {
    text = QString();
    return true;
  }
  if (length % 2 != 0) {
    stream.setStatus(QDataStream::ReadCorruptData);
    return false;
  }
  const qint64 units = length / 2;
  if (units == 0) {
    static const QChar none;
    text = QString(&none, 0);  // empty, not null
    return true;
  }
  // Reads straight into the caller's buffer to spare an allocation when its capacity suffices, so
  // unlike read() a failure from here on leaves the text changed.
  text.resize(units);
  char16_t* data = reinterpret_cast<char16_t*>(text.data());
  if (!readRaw(stream, reinterpret_cast<char*>(data), length)) return false;
  if (stream.byteOrder() == QDataStream::BigEndian)
    qFromBigEndian<char16_t>(data, units, data);
  else
    qFromLittleEndian<char16_t>(data, units, data);
  return true;
}

void write(QDataStream& stream, const QString& text) {
  // Null and empty stay distinct: null is the mark alone, empty a length of 0.
  if (text.isNull()) {
    stream << kNullSize;
    return;
  }
  const qint64 units = text.size();
  writeCount(stream, units * 2);
  std::vector<char16_t> ordered(static_cast<size_t>(units));
  if (stream.byteOrder() == QDataStream::BigEndian)
    qToBigEndian<char16_t>(text.utf16(), units, ordered.data());
  else
    qToLittleEndian<char16_t>(text.utf16(), units, ordered.data());
  writeRaw(stream, reinterpret_cast<const char*>(ordered.data()), units * 2);
}

void read(QDataStream& stream, QByteArray& bytes) {
  qint64 length = 0;
  if (!readLength(stream, length)) return;
  if (length < 0) {
    bytes = QByteArray();
    return;
  }
  QByteArray result("", 0);  // empty, not null
  result.resize(length);
  if (!readRaw(stream, result.data(), length)) return;
  bytes = std::move(result);
}

void write(QDataStream& stream, const QByteArray& bytes) {
  if (bytes.isNull()) {
    stream << kNullSize;
    return;
  }
  writeCount(stream, bytes.size());
  writeRaw(stream, bytes.constData(), bytes.size());
}

void read(QDataStream& stream, QVariant& value) {
  if (!streamOk(stream)) return;
  quint32 typeId = 0;
  qint8 isNull = 0;
  stream >> typeId >> isNull;
  if (!streamOk(stream)) return;
  if (typeId == QMetaType::UnknownType) {
    value = QVariant();
    return;
  }
  // The type is checked before the variant is made, so an id from the stream never constructs a
  // type outside the two lists. The 33rd nested level is refused, as the depth is already 32
  // there.
  if (variantDepth >= kMaxVariantDepth ||
      (!hasOwnReader(int(typeId)) && !hasBoundedForm(int(typeId)))) {
    stream.setStatus(QDataStream::ReadCorruptData);
    return;
  }
  // As Qt does: a fresh variant of the type, null, whose value is read in place.
  QVariant result{QMetaType(int(typeId))};
  ++variantDepth;
  // constData() gives the storage without clearing the null flag, which data() would do. Nothing
  // else shares this new variant, so writing through the pointer changes no other value.
  readVariantValue(stream, int(typeId), const_cast<void*>(result.constData()));
  --variantDepth;
  if (!streamOk(stream)) return;
  if (!isNull) result.data();  // marks the variant as holding its value
  value = std::move(result);
}

void write(QDataStream& stream, const QVariant& value) {
  stream << value;
}

}  // namespace type::stream
