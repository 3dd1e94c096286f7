#pragma once

// Qt data-stream forms written by hand, big-endian, as Qt documents them for stream version 22:
// the pieces from which the tests assemble records field by field.

#include <QByteArray>
#include <QDataStream>
#include <QtGlobal>
#include <initializer_list>
#include <limits>
#include <string>

namespace qtbytes {

inline QByteArray be(quint64 value, int bytes) {
  QByteArray out;
  for (int i = bytes - 1; i >= 0; --i) out.append(char((value >> (8 * i)) & 0xFF));
  return out;
}
inline QByteArray i8(int v) {
  return be(quint8(v), 1);
}
inline QByteArray i32(qint32 v) {
  return be(quint32(v), 4);
}
inline QByteArray u32(quint32 v) {
  return be(v, 4);
}
inline QByteArray i64(qint64 v) {
  return be(quint64(v), 8);
}
inline QByteArray boolean(bool v) {
  return i8(v ? 1 : 0);
}

// QString: byte count, then UTF-16 code units, high byte first; 0xFFFFFFFF for a null text.
inline QByteArray str(const std::u16string& text) {
  QByteArray out = u32(quint32(text.size() * 2));
  for (char16_t unit : text) out.append(char(unit >> 8)).append(char(unit & 0xFF));
  return out;
}
inline QByteArray nullStr() {
  return u32(0xFFFFFFFFu);
}

// A count of elements (lists, maps).
inline QByteArray count(quint32 n) {
  return u32(n);
}
inline QByteArray join(std::initializer_list<QByteArray> parts) {
  QByteArray out;
  for (const QByteArray& part : parts) out += part;
  return out;
}

// QDateTime: QDate (64-bit Julian day), QTime (32-bit milliseconds of the day), 8-bit
// Qt::TimeSpec (0 local, 1 UTC, 2 offset from UTC, then the 32-bit offset in seconds).
inline QByteArray dateTime(qint64 julianDay, quint32 msecs, int timeSpec) {
  return i64(julianDay) + u32(msecs) + i8(timeSpec);
}
inline QByteArray offsetDateTime(qint64 julianDay, quint32 msecs, qint32 offsetSeconds) {
  return dateTime(julianDay, msecs, 2) + i32(offsetSeconds);
}
// A default QDateTime: null day, null time, local.
inline QByteArray invalidDateTime() {
  return i64(std::numeric_limits<qint64>::min()) + u32(0xFFFFFFFFu) + i8(0);
}

// QVariant: 32-bit type id, 8-bit null flag, the value.
inline QByteArray variant(quint32 typeId, const QByteArray& value) {
  return u32(typeId) + i8(0) + value;
}
inline QByteArray variantStr(const std::u16string& text) {
  return variant(10, str(text));  // QMetaType::QString
}
inline QByteArray variantInt(qint32 v) {
  return variant(2, i32(v));  // QMetaType::Int
}
inline QByteArray invalidVariant() {
  return u32(0) + i8(1);
}

// Reads target from the bytes at the version; ReadCorruptData when bytes are left over.
template <typename T>
QDataStream::Status decode(const QByteArray& bytes, T& target, int version = 22) {
  QDataStream in(bytes);
  in.setVersion(version);
  in >> target;
  if (in.status() == QDataStream::Ok && !in.atEnd()) return QDataStream::ReadCorruptData;
  return in.status();
}

}  // namespace qtbytes
