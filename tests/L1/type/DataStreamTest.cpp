/*
 * Checks the binary stream functions from both ends: a value is written and compared with bytes
 * assembled by hand, and the same bytes are read back and compared with the value. Two helpers
 * carry most round trips; each makes a fresh stream, prepares it, sets the version and then calls
 * the function under test, so no state passes between calls. Read targets often start with a
 * marker text, which shows whether a success replaced it or a failure left it alone. Broken input
 * is judged by its exact status, because data cut short and data that can never be valid have to
 * stay distinguishable.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "QtStreamBytes.h"
#include "type/ValueTypes.h"
#include "type/stream/DataStream.h"

namespace data_stream_test {

using namespace qtbytes;
namespace stream = type::stream;

// Ok from here means that the bytes were used up exactly. A reader that stops early leaves its own
// status at Ok, so leftover bytes are turned into ReadCorruptData.
template <typename T>
QDataStream::Status readBytes(const QByteArray& bytes, T& target, int version = stream::version) {
  QDataStream in(bytes);
  stream::prepare(in);
  // Has to follow prepare, which sets version 22 itself and would undo an older version asked for
  // by the caller.
  in.setVersion(version);
  stream::read(in, target);
  if (in.status() == QDataStream::Ok && !in.atEnd()) return QDataStream::ReadCorruptData;
  return in.status();
}

// Returns whatever was written without looking at the stream's status; a failed write shows only
// as a difference in the bytes.
template <typename T>
QByteArray writeBytes(const T& value, int version = stream::version) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  stream::prepare(out);
  out.setVersion(version);
  stream::write(out, value);
  return bytes;
}

TEST(DataStream, PrepareSetsTheProxyServicesForm) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // Order and precision start at the opposite of what is expected, so the checks below pass only
  // if prepare really sets them.
  out.setByteOrder(QDataStream::LittleEndian);
  out.setFloatingPointPrecision(QDataStream::SinglePrecision);
  stream::prepare(out);
  EXPECT_EQ(out.version(), 22);
  EXPECT_EQ(out.byteOrder(), QDataStream::BigEndian);
  EXPECT_EQ(out.floatingPointPrecision(), QDataStream::DoublePrecision);
  out << 1.5f;  // floats travel as doubles
  EXPECT_EQ(bytes, be(0x3FF8000000000000ull, 8));
}

TEST(DataStream, TextsNullEmptyAndUtf16BothWays) {
  struct Case {
    const char* what;
    QString text;
    QByteArray bytes;
  };
  // The length prefix counts bytes, not characters: "Aé" is two UTF-16 units and so 4. U+1D11E
  // lies outside the 16-bit range and takes the pair D834 DD1E, also 4 bytes. A null text has a
  // mark of its own in place of a length.
  const QList<Case> cases{
      {"null", QString(), nullStr()},
      {"empty", QStringLiteral(""), u32(0)},
      {"latin", QStringLiteral("Aé"), u32(4) + be(0x0041, 2) + be(0x00E9, 2)},
      {"surrogates", QString::fromUtf8("\xF0\x9D\x84\x9E"), u32(4) + be(0xD834DD1E, 4)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writeBytes(c.text), c.bytes) << c.what;
    QString read = QStringLiteral("before");
    ASSERT_EQ(readBytes(c.bytes, read), QDataStream::Ok) << c.what;
    EXPECT_EQ(read, c.text) << c.what;
    // Needed beside the comparison above, since QString treats a null and an empty text as equal.
    EXPECT_EQ(read.isNull(), c.text.isNull()) << c.what;
  }
}

TEST(DataStream, ByteArraysKeepNullAndEmptyApart) {
  QByteArray read("before");
  ASSERT_EQ(readBytes(nullStr(), read), QDataStream::Ok);
  EXPECT_TRUE(read.isNull());
  ASSERT_EQ(readBytes(u32(0), read), QDataStream::Ok);
  EXPECT_TRUE(read.isEmpty());
  EXPECT_FALSE(read.isNull());
  // The explicit length 3 keeps the zero byte and what follows it; without it the literal would
  // end after "a".
  ASSERT_EQ(readBytes(u32(3) + QByteArray("a\0b", 3), read), QDataStream::Ok);
  EXPECT_EQ(read, QByteArray("a\0b", 3));
  EXPECT_EQ(writeBytes(QByteArray("a\0b", 3)), u32(3) + QByteArray("a\0b", 3));
}

// From version 22 a size of 0xFFFFFFFE announces a 64-bit size; before, it is the size itself.
TEST(DataStream, ExtendedSizesAreReadAtVersion22Only) {
  const QByteArray extendedText = u32(0xFFFFFFFEu) + i64(4) + be(0x00610062, 4);
  QString text;
  ASSERT_EQ(readBytes(extendedText, text), QDataStream::Ok);
  EXPECT_EQ(text, QStringLiteral("ab"));
  // Version Qt_6_0 takes 0xFFFFFFFE as a plain length of 4294967294 bytes. That is even, so it is
  // not refused as half a character, but only 12 bytes follow.
  EXPECT_EQ(readBytes(extendedText, text, QDataStream::Qt_6_0), QDataStream::ReadPastEnd);

  QStringList list;
  ASSERT_EQ(readBytes(u32(0xFFFFFFFEu) + i64(1) + str(u"x"), list), QDataStream::Ok);
  EXPECT_EQ(list, QStringList{QStringLiteral("x")});
}

TEST(DataStream, SizesFrom0xFFFFFFFEAreWrittenExtendedAtVersion22) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  stream::prepare(out);
  // This is the smallest count that needs the long form: written plainly it would be read back as
  // the announcement of a 64-bit size. The 5 after it stays at four bytes.
  stream::writeCount(out, 0xFFFFFFFEll);
  stream::writeCount(out, 5);
  EXPECT_EQ(bytes, u32(0xFFFFFFFEu) + i64(0xFFFFFFFEll) + u32(5));

  QDataStream old(&bytes, QIODevice::WriteOnly);
  old.setVersion(QDataStream::Qt_6_0);
  // 2^32 does not fit in 32 bits and this version has no longer form, so the writer must report
  // failure rather than cut the count down.
  stream::writeCount(old, 0x100000000ll);
  EXPECT_EQ(old.status(), QDataStream::WriteFailed);
}

// Crafted sizes fail the stream before anything is allocated for them, and the target keeps its
// value. Under the address sanitizer an allocation for one of these counts would abort the test.
TEST(DataStream, CraftedSizesFailWithoutAllocatingAndLeaveTheTarget) {
  struct Case {
    const char* what;
    QByteArray bytes;
    QDataStream::Status status;
  };
  // The status depends on whether more bytes could help. A length larger than the data, or one cut
  // in half, is ReadPastEnd; a negative or odd length is wrong whatever follows, hence
  // ReadCorruptData.
  const QList<Case> texts{
      {"length beyond the bytes", u32(0x7FFFFFFEu) + be(0x0061, 2), QDataStream::ReadPastEnd},
      {"extended length 2^40", u32(0xFFFFFFFEu) + i64(1ll << 40) + be(0x0061, 2),
       QDataStream::ReadPastEnd},
      {"negative extended length", u32(0xFFFFFFFEu) + i64(-2), QDataStream::ReadCorruptData},
      {"odd length", u32(3) + QByteArray("abc"), QDataStream::ReadCorruptData},
      {"cut in the extended length", u32(0xFFFFFFFEu) + u32(0), QDataStream::ReadPastEnd},
      {"nothing", QByteArray(), QDataStream::ReadPastEnd},
  };
  for (const Case& c : texts) {
    QString text = QStringLiteral("kept");
    EXPECT_EQ(readBytes(c.bytes, text), c.status) << c.what;
    EXPECT_EQ(text, QStringLiteral("kept")) << c.what;
  }
  // Lists have no null form, so the null mark is corrupt here although it is valid for a text.
  // With two announced, the length prefixes alone need 8 bytes and only 6 follow.
  const QList<Case> lists{
      {"count 0xFFFFFFF0", u32(0xFFFFFFF0u) + str(u"a"), QDataStream::ReadPastEnd},
      {"null mark as count", u32(0xFFFFFFFFu), QDataStream::ReadCorruptData},
      {"extended count 2^62", u32(0xFFFFFFFEu) + i64(1ll << 62), QDataStream::ReadPastEnd},
      {"two announced, one there", u32(2) + str(u"a"), QDataStream::ReadPastEnd},
      {"element cut short", u32(1) + u32(8) + be(0x0061, 2), QDataStream::ReadPastEnd},
  };
  for (const Case& c : lists) {
    QStringList list{QStringLiteral("kept")};
    EXPECT_EQ(readBytes(c.bytes, list), c.status) << c.what;
    EXPECT_EQ(list, QStringList{QStringLiteral("kept")}) << c.what;
  }
  // A map entry takes at least a key and a value: 3 entries cannot fit in 16 bytes of 8 + 5.
  QVariantMap map{{QStringLiteral("k"), 1}};
  EXPECT_EQ(readBytes(u32(3) + QByteArray(16, '\0'), map), QDataStream::ReadPastEnd);
  EXPECT_EQ(map, (QVariantMap{{QStringLiteral("k"), 1}}));
  QList<QVariant> variants{1};
  // A variant takes at least 5 bytes, a four-byte type id and the null flag, so 64 bytes hold 12
  // at most.
  EXPECT_EQ(readBytes(u32(0x40000000u) + QByteArray(64, '\0'), variants), QDataStream::ReadPastEnd);
  EXPECT_EQ(variants, QList<QVariant>{1});
}

TEST(DataStream, ReadersLeaveTheirTargetWhenTheStreamHasFailedBefore) {
  // The bytes are a well-formed text, so only the status set beforehand can keep the reader from
  // storing it.
  QDataStream in(str(u"new"));
  stream::prepare(in);
  in.setStatus(QDataStream::ReadCorruptData);
  QString text = QStringLiteral("kept");
  QVariant value = 7;
  stream::read(in, text);
  stream::read(in, value);
  EXPECT_EQ(text, QStringLiteral("kept"));
  EXPECT_EQ(value, QVariant(7));
}

// Variants as Qt 6 writes them at any version from 20: type id, null flag, value. Qt 6.4's own
// writer gives the version-22 bytes; the reader is ours.
TEST(DataStream, VariantsOfTheRowAndSettingTypesBothWays) {
  struct Case {
    const char* what;
    QVariant value;
    QByteArray bytes;
  };
  const QDateTime noon(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
  // The null-flagged text still has its value written after the flag. The map is built with "b"
  // first, but QMap sorts its keys, so "a" leads in the bytes.
  const QList<Case> cases{
      {"invalid", QVariant(), invalidVariant()},
      {"bool", QVariant(true), variant(1, i8(1))},
      {"int", QVariant(-2), variant(2, i32(-2))},
      {"long long", QVariant(qlonglong(1) << 40), variant(4, i64(1ll << 40))},
      {"double", QVariant(7200.0), variant(6, be(0x40BC200000000000ull, 8))},
      {"text", QVariant(QStringLiteral("--")), variantStr(u"--")},
      {"null-flagged text", QVariant(QMetaType::fromType<QString>()), u32(10) + i8(1) + nullStr()},
      {"date-time", QVariant(noon), variant(16, dateTime(2460432, 43200000, 1))},
      {"text list", QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}),
       variant(11, count(2) + str(u"a") + str(u"b"))},
      {"variant list", QVariant(QVariantList{1, QStringLiteral("x"), QVariantList{}}),
       variant(9, count(3) + variantInt(1) + variantStr(u"x") + variant(9, count(0)))},
      {"variant map", QVariant(QVariantMap{{QStringLiteral("b"), 2}, {QStringLiteral("a"), 1}}),
       variant(8, count(2) + str(u"a") + variantInt(1) + str(u"b") + variantInt(2))},
      {"byte array", QVariant(QByteArray("z")), variant(12, u32(1) + QByteArray("z"))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writeBytes(c.value), c.bytes) << c.what;
    QVariant read = QStringLiteral("before");
    ASSERT_EQ(readBytes(c.bytes, read), QDataStream::Ok) << c.what;
    // Variant equality can hold across numeric types, such as an int 1 and a double 1.0, so the
    // type is compared separately.
    EXPECT_EQ(read.metaType(), c.value.metaType()) << c.what;
    EXPECT_EQ(read.isNull(), c.value.isNull()) << c.what;
    EXPECT_EQ(read, c.value) << c.what;
    EXPECT_EQ(writeBytes(read), c.bytes) << c.what;
  }
}

// Only types with a bounded form are read: Qt's readers of other types may allocate what a
// crafted count asks for, or decode images.
TEST(DataStream, VariantsOfOtherTypesFailTheStream) {
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // The expected status is ReadCorruptData even for the huge point count: ReadPastEnd would mean
  // that the count had been considered instead of the type being refused. The name's length 14
  // includes its closing zero byte.
  const QList<Case> cases{
      {"image", variant(QMetaType::QImage, u32(0))},
      {"user type by name",
       u32(QMetaType::User) + i8(0) + u32(14) + QByteArray("type::KilnJob\0", 14)},
      {"unknown id", variant(9999, QByteArray())},
      {"list of points", variant(QMetaType::QPolygon, u32(0x7FFFFFFF))},
  };
  for (const Case& c : cases) {
    QVariant value = QStringLiteral("kept");
    EXPECT_EQ(readBytes(c.bytes, value), QDataStream::ReadCorruptData) << c.what;
    EXPECT_EQ(value, QVariant(QStringLiteral("kept"))) << c.what;
  }
}

TEST(DataStream, VariantListsNestAtMost32Deep) {
  // Builds from the inside out: depth 1 is an empty list, and each pass wraps it once more, so
  // depth 32 takes 31 passes.
  const auto nested = [](int depth) {
    QByteArray bytes = variant(9, count(0));
    for (int i = 1; i < depth; ++i) bytes = variant(9, count(1) + bytes);
    return bytes;
  };
  QVariant value;
  EXPECT_EQ(readBytes(nested(32), value), QDataStream::Ok);
  EXPECT_EQ(readBytes(nested(33), value), QDataStream::ReadCorruptData);
  // Far past the limit, this input would drive a reader without a depth check into thousands of
  // nested calls.
  EXPECT_EQ(readBytes(nested(5000), value), QDataStream::ReadCorruptData);
}

// The stored form of a map of maps: count, then name and map in name order; each map count,
// then key and variant.
TEST(DataStream, VariantMapMapBothWays) {
  const QVariantMapMap maps{
      {QStringLiteral("viewer"), {{QStringLiteral("path"), QStringLiteral("/usr/bin/v")}}},
      {QStringLiteral("empty"), {}}};
  const QByteArray bytes = join({count(2), str(u"empty"), count(0), str(u"viewer"), count(1),
                                 str(u"path"), variantStr(u"/usr/bin/v")});
  EXPECT_EQ(writeBytes(maps), bytes);
  QVariantMapMap read;
  ASSERT_EQ(readBytes(bytes, read), QDataStream::Ok);
  EXPECT_EQ(read, maps);
  // Only the last byte of the last text is missing, so the failure comes after nearly everything
  // has been read; the target must still hold the earlier maps.
  EXPECT_EQ(readBytes(bytes.left(bytes.size() - 1), read), QDataStream::ReadPastEnd);
  EXPECT_EQ(read, maps);
}

// A map key given twice keeps the later value, as Qt's reader does.
TEST(DataStream, RepeatedMapKeyKeepsTheLaterValue) {
  QMap<QString, QString> map;
  ASSERT_EQ(readBytes(join({count(2), str(u"k"), str(u"1"), str(u"k"), str(u"2")}), map),
            QDataStream::Ok);
  EXPECT_EQ(map, (QMap<QString, QString>{{QStringLiteral("k"), QStringLiteral("2")}}));
}

// A socket's stream in a transaction: a count the bytes so far cannot hold is "more to come".
TEST(DataStream, ShortDataInATransactionRollsBackAndReadsOnceComplete) {
  const QByteArray whole = count(2) + str(u"a") + str(u"b");
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  // Seven of the 16 bytes: the whole count and three bytes of the first text's length.
  buffer.write(whole.left(7));
  buffer.seek(0);
  QDataStream in(&buffer);
  stream::prepare(in);
  QStringList list;
  in.startTransaction();
  stream::read(in, list);
  EXPECT_FALSE(in.commitTransaction());
  EXPECT_EQ(in.status(), QDataStream::ReadPastEnd);  // rolled back: more to come
  const qint64 at = buffer.pos();
  EXPECT_EQ(at, 0);
  // The buffer has one position for reading and writing, so the rest is appended at the end and
  // the position then returns to where the rollback left it.
  buffer.seek(buffer.size());
  buffer.write(whole.mid(7));
  buffer.seek(at);
  // Starting an outermost transaction also resets the status, which is what lets the same stream
  // read again after ReadPastEnd.
  in.startTransaction();
  stream::read(in, list);
  EXPECT_TRUE(in.commitTransaction());
  EXPECT_EQ(list, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

}  // namespace data_stream_test
