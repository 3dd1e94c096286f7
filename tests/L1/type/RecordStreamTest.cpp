#include <gtest/gtest.h>

#include <QDateTime>
#include <QMetaType>

#include "QtStreamBytes.h"
#include "type/KilnItemData.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "type/MetaTypes.h"
#include "type/NetworkMessage.h"
#include "type/stream/DataStream.h"

// The records' stream forms against bytes assembled by hand from the field order of each record
// and Qt's version-22 forms of the field types (QtStreamBytes.h).

namespace record_stream_test {

using namespace qtbytes;
using type::KilnItemData;
using type::KilnJob;
using type::KilnWorker;
using type::NetworkMessage;

// 2024-05-01 (Julian day 2460432) at 12:00 and 13:30.
constexpr qint64 kMay1 = 2460432;
constexpr quint32 kNoon = 43200000;
constexpr quint32 kHalfPastOne = 48600000;
const QDateTime kNoonUtc(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
const QDateTime kHalfPastOnePlusOne(QDate(2024, 5, 1), QTime(13, 30), Qt::OffsetFromUTC, 3600);
// Local time in January at noon: no zone skips that hour.
const QDateTime kJanuaryLocal(QDate(2024, 1, 15), QTime(12, 0));
constexpr qint64 kJan15 = 2460325;

template <typename T>
QByteArray encode(const T& value) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  type::stream::prepare(out);
  out << value;
  return bytes;
}

QByteArray tally(std::initializer_list<qint32> counters) {
  QByteArray out;
  for (qint32 c : counters) out += i32(c);
  return out;
}

// A job: id 42, one of each kind of entry, texts null and empty among them.
const QByteArray kJobBytes = join(
    {i32(42),
     // agenda: one item: name, host, data, result, status, start, complete, id, subId, flags
     count(1), str(u"1"), str(u"w1"), nullStr(), str(u"ok"), str(u"done"),
     dateTime(kMay1, kNoon, 1), invalidDateTime(), i32(7), i32(0), boolean(true), boolean(true),
     // subJobs: host, allocations, status, start, complete, id, done, complete
     count(1), str(u"w1"), str(u"a"), str(u"running"), offsetDateTime(kMay1, kHalfPastOne, 3600),
     invalidDateTime(), i32(3), boolean(false), boolean(false),
     // callbacks: ready, triggers, code, language, id, count
     count(1), str(u"r"), str(u"t"), str(u"c"), str(u"py"), i32(1), i32(2),
     // reservations, ascending keys
     count(2), str(u"a"), str(u"1"), str(u"b"), str(u"2"),
     // packages: name, value, object type (children not written)
     count(1), str(u"n"), str(u"v"), i32(3),
     // hosts, groups, omitHosts, omitGroups
     count(1), str(u"h1"), count(0), count(0), count(0),
     // name, user, reason, range, prototype, cluster, status, client, show, sequence, shot,
     // department, custom1..5, requirements, restrictions
     str(u"job"), str(u"anna"), str(u""), str(u"1-10"), str(u"cmdrange"), str(u"/"),
     str(u"running"), nullStr(), nullStr(), nullStr(), nullStr(), nullStr(), str(u"c1"), nullStr(),
     nullStr(), nullStr(), str(u"c5"), str(u"host.processors>=2"), nullStr(),
     // todoTally, cpusTally
     tally({0, 0, 1, 1, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 10}),
     tally({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1}),
     // timeSubmit, lastUpdate, timeStart, timeComplete, eta
     dateTime(kMay1, kNoon, 1), dateTime(kJan15, kNoon, 0), variant(16, dateTime(kMay1, kNoon, 1)),
     variantStr(u"--"), variant(6, be(0x40BC200000000000ull, 8)),
     // pgrp, priority, cpus, maxCpus, todo
     i32(5), i32(50), i32(2), i32(4), i32(10)});

// A worker: subJobs, resources, properties, jobTypes, 18 texts (the reserved one last), five
// numbers, then pointVersion.
const QByteArray kWorkerBytes =
    join({count(0), count(1), str(u"host.memory"), str(u"16000 32000"), count(0), count(1),
          str(u"cmdline"),
          // name, state, os, slot, runningJobs, description, cluster, groups, restrictions, locks,
          // reason, statistics, address, macAddress, flags, version, patchVersion, reserved
          str(u"w1"), str(u"active"), str(u"linux"), str(u"0/8"), nullStr(), str(u""), str(u"/"),
          str(u"render"), nullStr(), nullStr(), nullStr(), nullStr(), str(u"10.0.0.5"),
          str(u"00:11:22:33:44:55"), nullStr(), str(u"8.1"), str(u"2"), str(u"x"),
          // processors, cores, memory, majorVersion, minorVersion, pointVersion
          i32(8), i32(16), i32(32000), i32(8), i32(1), str(u"0")});

void expectJob(const KilnJob& job) {
  EXPECT_EQ(job.id, 42);
  ASSERT_EQ(job.agenda.size(), 1);
  EXPECT_EQ(job.agenda[0].name, QStringLiteral("1"));
  EXPECT_EQ(job.agenda[0].host, QStringLiteral("w1"));
  EXPECT_TRUE(job.agenda[0].data.isNull());
  EXPECT_EQ(job.agenda[0].result, QStringLiteral("ok"));
  EXPECT_EQ(job.agenda[0].timeStart, kNoonUtc);
  EXPECT_FALSE(job.agenda[0].timeComplete.isValid());
  EXPECT_EQ(job.agenda[0].id, 7);
  EXPECT_TRUE(job.agenda[0].done);
  EXPECT_TRUE(job.agenda[0].complete);
  ASSERT_EQ(job.subJobs.size(), 1);
  EXPECT_EQ(job.subJobs[0].status, QStringLiteral("running"));
  EXPECT_EQ(job.subJobs[0].timeStart, kHalfPastOnePlusOne);
  EXPECT_EQ(job.subJobs[0].id, 3);
  ASSERT_EQ(job.callbacks.size(), 1);
  EXPECT_EQ(job.callbacks[0].language, QStringLiteral("py"));
  EXPECT_EQ(job.callbacks[0].count, 2);
  EXPECT_EQ(job.reservations.value(QStringLiteral("b")), QStringLiteral("2"));
  ASSERT_EQ(job.packages.size(), 1);
  EXPECT_EQ(job.packages[0].objectType, 3);
  EXPECT_EQ(job.hosts, QStringList{QStringLiteral("h1")});
  EXPECT_EQ(job.name, QStringLiteral("job"));
  EXPECT_EQ(job.user, QStringLiteral("anna"));
  EXPECT_EQ(job.prototype, QStringLiteral("cmdrange"));
  EXPECT_EQ(job.custom1, QStringLiteral("c1"));
  EXPECT_EQ(job.custom5, QStringLiteral("c5"));
  EXPECT_EQ(job.requirements, QStringLiteral("host.processors>=2"));
  EXPECT_EQ(job.todoTally.pending, 9);
  EXPECT_EQ(job.todoTally.total, 10);
  EXPECT_EQ(job.cpusTally.running, 1);
  EXPECT_EQ(job.timeSubmit, kNoonUtc);
  EXPECT_EQ(job.lastUpdate, kJanuaryLocal);
  EXPECT_EQ(job.timeStart, QVariant(kNoonUtc));
  EXPECT_EQ(job.timeComplete, QVariant(QStringLiteral("--")));
  EXPECT_EQ(job.eta, QVariant(7200.0));
  EXPECT_EQ(job.priority, 50);
  EXPECT_EQ(job.maxCpus, 4);
  EXPECT_EQ(job.todo, 10);
}

TEST(RecordStream, JobFromHandWrittenBytesAndBackByteForByte) {
  KilnJob job;
  ASSERT_EQ(decode(kJobBytes, job), QDataStream::Ok);
  expectJob(job);
  EXPECT_EQ(encode(job), kJobBytes);
}

TEST(RecordStream, WorkerFromHandWrittenBytesAndBackByteForByte) {
  KilnWorker worker;
  ASSERT_EQ(decode(kWorkerBytes, worker), QDataStream::Ok);
  EXPECT_EQ(worker.resources.value(QStringLiteral("host.memory")), QStringLiteral("16000 32000"));
  EXPECT_EQ(worker.jobTypes, QStringList{QStringLiteral("cmdline")});
  EXPECT_EQ(worker.name, QStringLiteral("w1"));
  EXPECT_EQ(worker.state, QStringLiteral("active"));
  EXPECT_EQ(worker.groups, QStringLiteral("render"));
  EXPECT_EQ(worker.address, QStringLiteral("10.0.0.5"));
  EXPECT_EQ(worker.version, QStringLiteral("8.1"));
  EXPECT_EQ(worker.patchVersion, QStringLiteral("2"));
  EXPECT_EQ(worker.reserved, QStringLiteral("x"));
  EXPECT_EQ(worker.processors, 8);
  EXPECT_EQ(worker.memory, 32000);
  EXPECT_EQ(worker.minorVersion, 1);
  EXPECT_EQ(worker.pointVersion, QStringLiteral("0"));
  EXPECT_EQ(worker.uniqueIdentifier(), QVariant(QStringLiteral("w1")));
  EXPECT_EQ(encode(worker), kWorkerBytes);
}

TEST(RecordStream, FieldsOffTheStreamKeepTheTargetsValues) {
  KilnJob job;
  job.env.insert(QStringLiteral("PATH"), QStringLiteral("/bin"));
  job.label = QStringLiteral("label");
  job.averageFrameTime = 90;
  ASSERT_EQ(decode(kJobBytes, job), QDataStream::Ok);
  EXPECT_EQ(job.label, QStringLiteral("label"));
  EXPECT_EQ(job.averageFrameTime, 90);
  EXPECT_EQ(job.env.size(), 1);

  KilnJob source;
  ASSERT_EQ(decode(kJobBytes, source), QDataStream::Ok);
  source.packages[0].packages.append(type::KilnPackage{{}, QStringLiteral("child"), {}, 1});
  source.dependency = QStringLiteral("after 1");
  KilnJob fresh;
  ASSERT_EQ(decode(encode(source), fresh), QDataStream::Ok);
  EXPECT_TRUE(fresh.packages[0].packages.isEmpty());
  EXPECT_TRUE(fresh.dependency.isEmpty());
  EXPECT_EQ(fresh.averageFrameTime, 0);

  KilnWorker worker;
  worker.id = 17;
  worker.memoryFirst = 16000;
  ASSERT_EQ(decode(kWorkerBytes, worker), QDataStream::Ok);
  EXPECT_EQ(worker.id, 17);
  EXPECT_EQ(worker.memoryFirst, 16000);
  EXPECT_FALSE(worker.lastUpdate.isValid());
}

const QByteArray kWorkerRowBytes =
    join({i32(2), count(2), i32(0), variantStr(u"w1"), i32(3), variantInt(8), kWorkerBytes});

TEST(RecordStream, WorkerRowGetsANewWorkerAndWritesItBack) {
  KilnItemData row;
  ASSERT_EQ(decode(kWorkerRowBytes, row), QDataStream::Ok);
  EXPECT_EQ(row.kind, 2);
  EXPECT_EQ(row.columns.value(0), QVariant(QStringLiteral("w1")));
  EXPECT_EQ(row.columns.value(3), QVariant(8));
  ASSERT_TRUE(row.element);
  ASSERT_TRUE(row.element->asWorker());
  EXPECT_FALSE(row.element->asJob());
  EXPECT_EQ(row.element->asWorker()->name, QStringLiteral("w1"));
  EXPECT_EQ(encode(row), kWorkerRowBytes);
}

TEST(RecordStream, RowReadsIntoItsOwnRecordOfTheKind) {
  auto job = std::make_shared<KilnJob>();
  job->label = QStringLiteral("mine");
  KilnItemData row{{}, job, 0};
  ASSERT_EQ(decode(join({i32(0), count(0), kJobBytes}), row), QDataStream::Ok);
  EXPECT_EQ(row.element, job);  // the same record, updated
  EXPECT_EQ(job->name, QStringLiteral("job"));
  EXPECT_EQ(job->label, QStringLiteral("mine"));
}

// A row of another kind carries no record: only kind and columns are read and written.
TEST(RecordStream, RowOfOtherKindCarriesNoRecord) {
  const QByteArray bytes = join({i32(5), count(1), i32(0), variantStr(u"group")});
  KilnItemData row;
  ASSERT_EQ(decode(bytes, row), QDataStream::Ok);
  EXPECT_EQ(row.kind, 5);
  EXPECT_FALSE(row.element);
  row.element = std::make_shared<KilnJob>();
  EXPECT_EQ(encode(row), bytes);
}

// The writer follows the kind, so a row whose record is missing or of the other kind still
// leaves the next row where the reader looks for it.
TEST(RecordStream, RowWhoseRecordDoesNotMatchItsKindStaysReadable) {
  KilnItemData jobRowWithWorker{{}, std::make_shared<KilnWorker>(), 0};
  KilnItemData workerRowWithout{{}, nullptr, 2};
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    type::stream::prepare(out);
    out << jobRowWithWorker << workerRowWithout << KilnItemData{{{0, 1}}, nullptr, 5};
  }
  QDataStream in(bytes);
  type::stream::prepare(in);
  KilnItemData first{{}, std::make_shared<KilnWorker>(), 0};
  KilnItemData second, third;
  in >> first >> second >> third;
  ASSERT_EQ(in.status(), QDataStream::Ok);
  EXPECT_TRUE(in.atEnd());
  ASSERT_TRUE(first.element);
  EXPECT_TRUE(first.element->asJob());  // the stream's job replaced the worker
  ASSERT_TRUE(second.element);
  EXPECT_TRUE(second.element->asWorker());
  EXPECT_EQ(third.kind, 5);
  EXPECT_EQ(third.columns.value(0), QVariant(1));
}

// Serial 2^32 + 2, job updates: row "42" with its job; no ids.
const QByteArray kUpdateHead = join({i64(0x100000002ll), i32(0)});
const QByteArray kUpdateRows =
    join({count(1), str(u"42"), i32(0), count(1), i32(0), variantInt(42), kJobBytes});
const QByteArray kUpdateMessage = kUpdateHead + kUpdateRows + count(0);
const QByteArray kRemovalMessage =
    join({i64(7), i32(3), count(0), count(2), variantStr(u"w1"), variantStr(u"w2")});

TEST(RecordStream, NetworkMessagesFromHandWrittenBytesAndBack) {
  NetworkMessage update;
  ASSERT_EQ(decode(kUpdateMessage, update), QDataStream::Ok);
  EXPECT_EQ(update.serial, 0x100000002ull);
  EXPECT_EQ(update.type, NetworkMessage::jobUpdates);
  ASSERT_EQ(update.updates.keys(), QStringList{QStringLiteral("42")});
  const KilnItemData& row = update.updates.first();
  EXPECT_EQ(row.columns.value(0), QVariant(42));
  ASSERT_TRUE(row.element && row.element->asJob());
  expectJob(*row.element->asJob());
  EXPECT_EQ(row.element->uniqueIdentifier(), QVariant(42));
  EXPECT_TRUE(update.ids.isEmpty());
  EXPECT_EQ(encode(update), kUpdateMessage);

  NetworkMessage removal;
  ASSERT_EQ(decode(kRemovalMessage, removal), QDataStream::Ok);
  EXPECT_EQ(removal.serial, 7u);
  EXPECT_EQ(removal.type, NetworkMessage::workerRemovals);
  EXPECT_TRUE(removal.updates.isEmpty());
  EXPECT_EQ(removal.ids, (QList<QVariant>{QStringLiteral("w1"), QStringLiteral("w2")}));
  EXPECT_EQ(encode(removal), kRemovalMessage);
}

// Cut anywhere, a message fails whole: the message read into keeps what it held.
TEST(RecordStream, TruncatedMessageIsDroppedWhole) {
  for (const QByteArray& whole : {kUpdateMessage, kRemovalMessage}) {
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
      NetworkMessage message;
      message.serial = 99;
      message.ids = {QStringLiteral("kept")};
      ASSERT_NE(decode(whole.left(cut), message), QDataStream::Ok) << cut;
      ASSERT_EQ(message.serial, 99u) << cut;
      ASSERT_EQ(message.ids, QList<QVariant>{QStringLiteral("kept")}) << cut;
      ASSERT_TRUE(message.updates.isEmpty()) << cut;
    }
  }
}

// Counts that the bytes cannot hold, anywhere in a message, fail it without allocating for them.
TEST(RecordStream, InflatedCountsFailTheMessageWhole) {
  const qsizetype rowsAt = kUpdateHead.size();
  // Offsets inside the job: after id (4) comes the agenda count.
  const qsizetype jobAt = kUpdateHead.size() + kUpdateRows.size() - kJobBytes.size();
  struct Case {
    const char* what;
    qsizetype at;
    QByteArray count;
  };
  const QList<Case> cases{
      {"rows 0x7FFFFFFF", rowsAt, u32(0x7FFFFFFF)},
      {"rows null mark", rowsAt, u32(0xFFFFFFFFu)},
      {"rows extended 2^50", rowsAt, u32(0xFFFFFFFEu) + i64(1ll << 50)},
      {"agenda 0xFFFFFFF0", jobAt + 4, u32(0xFFFFFFF0u)},
      {"agenda 2", jobAt + 4, u32(2)},
      {"first agenda text 2^31", jobAt + 8, u32(0x80000000u)},
  };
  for (const Case& c : cases) {
    const QByteArray crafted = kUpdateMessage.left(c.at) + c.count + kUpdateMessage.mid(c.at + 4);
    NetworkMessage message;
    message.serial = 99;
    EXPECT_NE(decode(crafted, message), QDataStream::Ok) << c.what;
    EXPECT_EQ(message.serial, 99u) << c.what;
    EXPECT_TRUE(message.updates.isEmpty()) << c.what;
  }
}

// ---- the pushed form -------------------------------------------------------------------------

// Serial 9, worker updates: keys "w2" and "w1", then the rows in the order of the keys with no
// count of their own: "w2" a row of another kind (no record), "w1" the worker.
const QByteArray kPushedWorkers =
    join({i64(9), i32(2), count(2), str(u"w2"), str(u"w1"), i32(5), count(0), i32(2), count(1),
          i32(0), variantStr(u"w1"), kWorkerBytes});
const QByteArray kPushedJobRemovals =
    join({i64(0x100000000ll), i32(1), count(2), variantInt(42), variantInt(43)});

TEST(PushedMessage, UpdatesAreKeysThenOneRowPerKey) {
  NetworkMessage message;
  ASSERT_TRUE(type::fromPushed(kPushedWorkers, message));
  EXPECT_EQ(message.serial, 9u);
  EXPECT_EQ(message.type, NetworkMessage::workerUpdates);
  EXPECT_TRUE(message.ids.isEmpty());
  ASSERT_EQ(message.updates.keys(), QStringList({"w1", "w2"}));
  EXPECT_EQ(message.updates["w2"].kind, 5);
  EXPECT_FALSE(message.updates["w2"].element);
  const KilnItemData& w1 = message.updates["w1"];
  EXPECT_EQ(w1.columns.value(0), QVariant(QStringLiteral("w1")));
  ASSERT_TRUE(w1.element && w1.element->asWorker());
  EXPECT_EQ(w1.element->asWorker()->memory, 32000);

  // Written back, the keys come in the map's order.
  const QByteArray sorted =
      join({i64(9), i32(2), count(2), str(u"w1"), str(u"w2"), i32(2), count(1), i32(0),
            variantStr(u"w1"), kWorkerBytes, i32(5), count(0)});
  EXPECT_EQ(type::toPushed(message), sorted);
}

TEST(PushedMessage, RemovalsAreTheIdsAlone) {
  NetworkMessage message;
  ASSERT_TRUE(type::fromPushed(kPushedJobRemovals, message));
  EXPECT_EQ(message.serial, 0x100000000ull);
  EXPECT_EQ(message.type, NetworkMessage::jobRemovals);
  EXPECT_EQ(message.ids, (QList<QVariant>{42, 43}));
  EXPECT_TRUE(message.updates.isEmpty());
  EXPECT_EQ(type::toPushed(message), kPushedJobRemovals);
}

TEST(PushedMessage, KeyGivenTwiceKeepsItsLaterRow) {
  const QByteArray twice = join({i64(1), i32(0), count(2), str(u"7"), str(u"7"), i32(1), count(1),
                                 i32(0), variantInt(1), i32(1), count(1), i32(0), variantInt(2)});
  NetworkMessage message;
  ASSERT_TRUE(type::fromPushed(twice, message));
  ASSERT_EQ(message.updates.size(), 1);
  EXPECT_EQ(message.updates["7"].columns.value(0), QVariant(2));
}

// A type outside the four has no known payload: its serial and type are all there is.
TEST(PushedMessage, UnknownTypeReadsAsSerialAndType) {
  NetworkMessage message;
  ASSERT_TRUE(type::fromPushed(join({i64(5), i32(9), QByteArray("whatever")}), message));
  EXPECT_EQ(message.serial, 5u);
  EXPECT_EQ(message.type, 9);
  EXPECT_EQ(type::toPushed(message), join({i64(5), i32(9)}));
}

// Cut anywhere or with a count the bytes cannot hold, a message is not read at all.
TEST(PushedMessage, MalformedMessageLeavesTheTargetAlone) {
  QList<QByteArray> malformed;
  for (const QByteArray& whole : {kPushedWorkers, kPushedJobRemovals})
    for (qsizetype cut = 0; cut < whole.size(); ++cut) malformed.append(whole.left(cut));
  malformed.append(join({i64(9), i32(2), count(0x7FFFFFFF), str(u"w1")}));
  malformed.append(join({i64(9), i32(1), u32(0xFFFFFFFFu)}));
  malformed.append(join({i64(9), i32(0), count(3), str(u"1"), str(u"2"), str(u"3"), i32(1),
                         count(0)}));  // three keys, one row
  for (const QByteArray& bytes : malformed) {
    NetworkMessage message;
    message.serial = 77;
    message.ids = {QStringLiteral("kept")};
    ASSERT_FALSE(type::fromPushed(bytes, message)) << bytes.toHex().toStdString();
    ASSERT_EQ(message.serial, 77u);
    ASSERT_EQ(message.ids, QList<QVariant>{QStringLiteral("kept")});
  }
}

TEST(PushedMessage, ScramblingTakesTheKeysLatin1UnitsInTurn) {
  struct Case {
    const char* what;
    QString key;
    QByteArray in;
    QByteArray out;
  };
  const QList<Case> cases{
      {"four-letter key, wrapping", QStringLiteral("k1Ln"),
       QByteArray("\x00\x00\x00\x00\x00\xff", 6), QByteArray("k1Lnk\xce", 6)},
      {"Latin-1 unit", QStringLiteral("\u00e9"), QByteArray("\x01\x02", 2),
       QByteArray("\xe8\xeb", 2)},
      {"unit above U+00FF counts as 0", QStringLiteral("A\u0141"), QByteArray("\x10\x10\x10", 3),
       QByteArray("\x51\x10\x51", 3)},
      {"empty key", QString(), QByteArray("abc"), QByteArray("abc")},
      {"empty message", QStringLiteral("k1Ln"), QByteArray(), QByteArray()},
  };
  for (const Case& c : cases) {
    QByteArray bytes = c.in;
    type::scramble(bytes, c.key);
    EXPECT_EQ(bytes.toHex(), c.out.toHex()) << c.what;
    type::scramble(bytes, c.key);
    EXPECT_EQ(bytes, c.in) << c.what << ": its own inverse";
  }
}

TEST(RecordStream, MetaTypesByNameCarryTheirStreamOperators) {
  type::registerMetaTypes();
  for (const char* name :
       {"type::KilnJob", "type::KilnWorker", "type::KilnWork", "type::KilnSubJob",
        "type::KilnCallback", "type::KilnPackage", "type::KilnStatusTally", "type::KilnItemData",
        "QMap<QString,type::KilnItemData>", "type::KilnItemModelData"}) {
    const QMetaType meta = QMetaType::fromName(name);
    ASSERT_TRUE(meta.isValid()) << name;
    EXPECT_TRUE(meta.hasRegisteredDataStreamOperators()) << name;
  }
  EXPECT_EQ(QMetaType::fromName("type::KilnItemModelData"),
            QMetaType::fromType<type::KilnItemModelData>());
  for (const char* name : {"type::UpdateDetail", "type::Path"}) {
    const QMetaType meta = QMetaType::fromName(name);
    ASSERT_TRUE(meta.isValid()) << name;
    EXPECT_FALSE(meta.hasRegisteredDataStreamOperators()) << name;
  }
  // A job travels in a variant as a copy.
  KilnJob job;
  job.id = 3;
  EXPECT_EQ(QVariant::fromValue(job).value<KilnJob>().id, 3);
}

}  // namespace record_stream_test
