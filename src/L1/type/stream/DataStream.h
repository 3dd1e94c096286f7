#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <type_traits>
#include <utility>

// The Qt data-stream form of the application's records, as the supervisor proxy service writes
// it: big-endian, stream version 22 (Qt 6.7), doubles for floating point. Qt 6.4 knows versions
// up to 20, whose forms equal version 22's except for sizes: from version 22 a count or byte
// length of 0xFFFFFFFE or more is written as 0xFFFFFFFE followed by a 64-bit size, and a
// container count of 0xFFFFFFFF is corrupt data. These readers take the version-22 form and,
// unlike Qt's container readers, never allocate for a count the remaining bytes cannot hold.
//
// Every reader leaves its target as it was when the stream has already failed, and every
// reader of a whole record (readWhole) changes its target only when all of it was read.
namespace type::stream {

// The version the proxy service writes; Qt 6.4 has no name for it.
constexpr int version = 22;

// Gives a stream the settings of the application's records.
void prepare(QDataStream& stream);

// Bytes the stream's device can still hand out (0 without a device).
qint64 bytesLeft(QDataStream& stream);

// A count of elements that each take at least minBytes on the stream. False, with the stream
// failed, when none can be read, when it is the null mark, or when the bytes left cannot hold
// that many elements (ReadPastEnd, so a transaction on a socket waits for more data).
bool readCount(QDataStream& stream, qint64& count, qint64 minBytes);
void writeCount(QDataStream& stream, qint64 count);

// The least number of bytes a value of T takes on the stream.
template <typename T>
constexpr qint64 minBytes() {
  if constexpr (std::is_arithmetic_v<T>) return sizeof(T) == 1 ? 1 : qint64(sizeof(T));
  if constexpr (std::is_same_v<T, QVariant>) return 5;    // type id and null flag
  if constexpr (std::is_same_v<T, QDateTime>) return 13;  // day, milliseconds, time spec
  return 4;  // texts, byte arrays, containers, records: a count or a 32-bit field at least
}

void read(QDataStream& stream, QString& text);
// The same into a buffer whose memory is used again for each text (a null text leaves it null);
// false once the stream has failed.
bool readReusing(QDataStream& stream, QString& text);
void write(QDataStream& stream, const QString& text);
void read(QDataStream& stream, QByteArray& bytes);
void write(QDataStream& stream, const QByteArray& bytes);
// Variants of the types a list row or a setting carries (numbers, texts, byte arrays, dates and
// times, lists and maps of these, nested at most 32 deep); any other type fails the stream.
void read(QDataStream& stream, QVariant& value);
void write(QDataStream& stream, const QVariant& value);

template <typename T>
void read(QDataStream& stream, QList<T>& list);
template <typename T>
void write(QDataStream& stream, const QList<T>& list);
template <typename K, typename V>
void read(QDataStream& stream, QMap<K, V>& map);
template <typename K, typename V>
void write(QDataStream& stream, const QMap<K, V>& map);
template <typename K, typename V>
void read(QDataStream& stream, QHash<K, V>& hash);
template <typename K, typename V>
void write(QDataStream& stream, const QHash<K, V>& hash);

// Numbers, flags, date-times and records: their own operators.
template <typename T>
void read(QDataStream& stream, T& value) {
  if (stream.status() == QDataStream::Ok) stream >> value;
}
template <typename T>
void write(QDataStream& stream, const T& value) {
  stream << value;
}

// Reads a record's fields into a copy of target (fields not on the stream keep their values)
// and stores the copy only when the stream is still fine afterwards.
template <typename T, typename ReadFields>
QDataStream& readWhole(QDataStream& stream, T& target, ReadFields readFields) {
  if (stream.status() != QDataStream::Ok) return stream;
  T copy = target;
  readFields(copy);
  if (stream.status() == QDataStream::Ok) target = std::move(copy);
  return stream;
}

// Reads each argument in turn.
template <typename... T>
void readAll(QDataStream& stream, T&... values) {
  (read(stream, values), ...);
}
template <typename... T>
void writeAll(QDataStream& stream, const T&... values) {
  (write(stream, values), ...);
}

template <typename T>
void read(QDataStream& stream, QList<T>& list) {
  qint64 count = 0;
  if (!readCount(stream, count, minBytes<T>())) return;
  QList<T> result;
  for (qint64 i = 0; i < count; ++i) {
    T value{};
    read(stream, value);
    if (stream.status() != QDataStream::Ok) return;
    result.append(std::move(value));
  }
  list = std::move(result);
}

template <typename T>
void write(QDataStream& stream, const QList<T>& list) {
  writeCount(stream, list.size());
  for (const T& value : list) write(stream, value);
}

// Maps: count, then key and value of each entry; a key given twice keeps the later value.
template <typename Map>
void readAssociative(QDataStream& stream, Map& map) {
  qint64 count = 0;
  if (!readCount(stream, count,
                 minBytes<typename Map::key_type>() + minBytes<typename Map::mapped_type>()))
    return;
  Map result;
  for (qint64 i = 0; i < count; ++i) {
    typename Map::key_type key{};
    typename Map::mapped_type value{};
    read(stream, key);
    read(stream, value);
    if (stream.status() != QDataStream::Ok) return;
    result.insert(std::move(key), std::move(value));
  }
  map = std::move(result);
}

// Count, then key and value of each entry, in the container's order (ascending keys for QMap).
template <typename Map>
void writeAssociative(QDataStream& stream, const Map& map) {
  writeCount(stream, map.size());
  for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
    write(stream, entry.key());
    write(stream, entry.value());
  }
}

template <typename K, typename V>
void read(QDataStream& stream, QMap<K, V>& map) {
  readAssociative(stream, map);
}

template <typename K, typename V>
void write(QDataStream& stream, const QMap<K, V>& map) {
  writeAssociative(stream, map);
}

template <typename K, typename V>
void read(QDataStream& stream, QHash<K, V>& hash) {
  readAssociative(stream, hash);
}

template <typename K, typename V>
void write(QDataStream& stream, const QHash<K, V>& hash) {
  writeAssociative(stream, hash);
}

}  // namespace type::stream
