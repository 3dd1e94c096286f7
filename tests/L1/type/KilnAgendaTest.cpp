#include <gtest/gtest.h>

#include <QDataStream>
#include <QDateTime>

#include "QtStreamBytes.h"
#include "type/KilnAgenda.h"
#include "type/KilnItemData.h"
#include "type/KilnJob.h"
#include "type/NetworkMessage.h"
#include "type/SharedTexts.h"
#include "type/stream/DataStream.h"

// A packed agenda against bytes assembled by hand from the item's stream form (name, host, data,
// result, status, start, complete, id, instance, done, complete), and the pool of shared texts.

namespace kiln_agenda_test {

using namespace qtbytes;
using type::KilnAgenda;
using type::KilnWork;
using type::SharedTexts;

// 2024-05-01 (Julian day 2460432) at 12:00 UTC.
constexpr qint64 kMay1 = 2460432;
constexpr quint32 kNoon = 43200000;
const QDateTime kNoonUtc(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// Three items: a rendered frame whose result names a file, a failed one whose result has no
// folder, a pending one with null and empty texts.
const QByteArray kAgendaBytes = join({
    count(3),
    str(u"1"),
    str(u"node01"),
    nullStr(),
    str(u"exit 0 (outputPaths=/out/7/1.exr)"),
    str(u"complete"),
    dateTime(kMay1, kNoon, 1),
    dateTime(kMay1, kNoon, 1),
    i32(0),
    i32(1),
    boolean(true),
    boolean(true),
    str(u"2"),
    str(u"node01"),
    str(u""),
    str(u"exit 3"),
    str(u"failed"),
    dateTime(kMay1, kNoon, 1),
    invalidDateTime(),
    i32(1),
    i32(0),
    boolean(true),
    boolean(false),
    str(u"3"),
    nullStr(),
    nullStr(),
    nullStr(),
    str(u"pending"),
    invalidDateTime(),
    invalidDateTime(),
    i32(2),
    i32(-1),
    boolean(false),
    boolean(false),
});

QDataStream::Status decode(const QByteArray& bytes, KilnAgenda& agenda) {
  QDataStream in(bytes);
  type::stream::prepare(in);
  in >> agenda;
  return in.status();
}

QByteArray encode(const KilnAgenda& agenda) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  type::stream::prepare(out);
  out << agenda;
  return bytes;
}

TEST(KilnAgenda, ReadsHandWrittenBytesPackedAndWritesThemBackByteForByte) {
  KilnAgenda agenda;
  ASSERT_EQ(decode(kAgendaBytes, agenda), QDataStream::Ok);
  EXPECT_TRUE(agenda.isPacked());
  EXPECT_EQ(agenda.size(), 3);
  // Written straight from the packed form, then again from the items once unpacked.
  EXPECT_EQ(encode(agenda), kAgendaBytes);

  const KilnWork& rendered = agenda.at(0);
  EXPECT_EQ(rendered.name, "1");
  EXPECT_EQ(rendered.host, "node01");
  EXPECT_TRUE(rendered.data.isNull());
  EXPECT_EQ(rendered.result, "exit 0 (outputPaths=/out/7/1.exr)");
  EXPECT_EQ(rendered.status, "complete");
  EXPECT_EQ(rendered.timeStart, kNoonUtc);
  EXPECT_EQ(rendered.subId, 1);
  EXPECT_TRUE(rendered.done && rendered.complete);
  const KilnWork& failed = agenda.at(1);
  EXPECT_EQ(failed.result, "exit 3");
  EXPECT_FALSE(failed.data.isNull());
  EXPECT_TRUE(failed.data.isEmpty());
  EXPECT_FALSE(failed.timeComplete.isValid());
  EXPECT_EQ(failed.id, 1);
  const KilnWork& pending = agenda.at(2);
  EXPECT_TRUE(pending.host.isNull());
  EXPECT_TRUE(pending.result.isNull());
  EXPECT_EQ(pending.subId, -1);
  EXPECT_EQ(encode(agenda), kAgendaBytes);
}

TEST(KilnAgenda, CutBytesFailTheStream) {
  for (int keep : {2, 10, int(kAgendaBytes.size()) - 1}) {
    SCOPED_TRACE(keep);
    KilnAgenda agenda;
    EXPECT_NE(decode(kAgendaBytes.first(keep), agenda), QDataStream::Ok);
  }
  // A count far beyond the bytes that follow is refused before anything is made for it.
  KilnAgenda agenda;
  EXPECT_NE(decode(join({count(100000000), str(u"1")}), agenda), QDataStream::Ok);
}

TEST(KilnAgenda, CopiesShareThePackedItemsUntilOneIsChanged) {
  KilnAgenda agenda;
  ASSERT_EQ(decode(kAgendaBytes, agenda), QDataStream::Ok);
  KilnAgenda copy = agenda;
  EXPECT_TRUE(copy.isPacked());
  copy[1].status = QStringLiteral("pending");
  EXPECT_FALSE(copy.isPacked());
  EXPECT_EQ(copy.at(1).status, "pending");
  EXPECT_EQ(agenda.at(1).status, "failed");
  EXPECT_EQ(encode(agenda), kAgendaBytes);

  // Packing a built agenda keeps what the stream carries, and drops what it does not.
  KilnAgenda built;
  KilnWork work = agenda.at(0);
  work.workId = QStringLiteral("7:1");
  built.append(work);
  built.pack();
  EXPECT_TRUE(built.isPacked());
  EXPECT_EQ(built.at(0).result, work.result);
  EXPECT_TRUE(built.at(0).workId.isEmpty());
}

TEST(KilnAgenda, RecordsReadApartShareTheirRepeatedTexts) {
  KilnAgenda a, b;
  ASSERT_EQ(decode(kAgendaBytes, a), QDataStream::Ok);
  ASSERT_EQ(decode(kAgendaBytes, b), QDataStream::Ok);
  // One copy of each text, whichever record and item it came with.
  EXPECT_EQ(a.at(0).status.constData(), b.at(0).status.constData());
  EXPECT_EQ(a.at(0).host.constData(), a.at(1).host.constData());
  EXPECT_EQ(a.at(0).host.constData(), b.at(1).host.constData());
  EXPECT_EQ(a.at(0).name.constData(), b.at(0).name.constData());
}

// The job of a row as a catch-up reply (a list of messages) and a pushed message carry it.
std::shared_ptr<type::KilnJob> jobOf(const type::NetworkMessage& message) {
  if (message.updates.isEmpty()) return nullptr;
  return std::dynamic_pointer_cast<type::KilnJob>(message.updates.first().element);
}

TEST(KilnAgenda, CaughtUpRowsHoldTheirAgendaAsPushedOnesDo) {
  KilnAgenda agenda;
  ASSERT_EQ(decode(kAgendaBytes, agenda), QDataStream::Ok);
  type::NetworkMessage message;
  message.type = type::NetworkMessage::jobUpdates;
  message.serial = 4;
  auto job = std::make_shared<type::KilnJob>();
  job->id = 7;
  job->agenda = agenda.works();
  message.updates.insert(QStringLiteral("7"), type::KilnItemData{{}, job, 0});

  type::NetworkMessage pushed;
  ASSERT_TRUE(type::fromPushed(type::toPushed(message), pushed));
  QByteArray reply;
  {
    QDataStream out(&reply, QIODevice::WriteOnly);
    type::stream::prepare(out);
    type::stream::write(out, QList<type::NetworkMessage>{message});
  }
  QList<type::NetworkMessage> caughtUp;
  QDataStream in(reply);
  type::stream::prepare(in);
  type::stream::read(in, caughtUp);
  ASSERT_EQ(in.status(), QDataStream::Ok);
  ASSERT_EQ(caughtUp.size(), 1);

  const auto fromPush = jobOf(pushed);
  const auto fromCatchUp = jobOf(caughtUp.first());
  ASSERT_TRUE(fromPush && fromCatchUp);
  EXPECT_TRUE(fromPush->agenda.isPacked());
  EXPECT_TRUE(fromCatchUp->agenda.isPacked());
  EXPECT_EQ(fromCatchUp->agenda, agenda);
  EXPECT_EQ(fromCatchUp->agenda.at(0).host.constData(), fromPush->agenda.at(0).host.constData());
}

TEST(SharedTexts, EqualTextsMadeApartShareOneCopy) {
  QString first = QStringLiteral("shared-texts-%1").arg(1);
  QString second = QStringLiteral("shared-texts-%1").arg(1);
  ASSERT_NE(first.constData(), second.constData());
  SharedTexts::shareAll(first, second);
  EXPECT_EQ(first.constData(), second.constData());
  EXPECT_EQ(second, "shared-texts-1");
  // Long texts are seldom repeated: they stay as they are.
  QString longA(300, QLatin1Char('x')), longB(300, QLatin1Char('x'));
  SharedTexts::shareAll(longA, longB);
  EXPECT_NE(longA.constData(), longB.constData());
  // A text over borrowed data gets data of its own before it is shared.
  const char16_t raw[] = u"shared-texts-raw";
  QString borrowed = QString::fromRawData(reinterpret_cast<const QChar*>(raw), 16);
  SharedTexts::share(borrowed);
  EXPECT_NE(static_cast<const void*>(borrowed.constData()), static_cast<const void*>(raw));
  EXPECT_EQ(borrowed, "shared-texts-raw");
}

TEST(SharedTexts, TheSweepDropsOnlyTheTextsNoRecordHolds) {
  QString held = QStringLiteral("shared-texts-held");
  SharedTexts::share(held);
  {
    for (int i = 0; i < 50; ++i) {
      QString dropped = QStringLiteral("shared-texts-dropped-%1").arg(i);
      SharedTexts::share(dropped);
    }
  }
  const qsizetype before = SharedTexts::size();
  SharedTexts::sweep();
  EXPECT_LE(SharedTexts::size(), before - 50);
  QString again = QStringLiteral("shared-texts-held");
  SharedTexts::share(again);
  EXPECT_EQ(again.constData(), held.constData());
}

}  // namespace kiln_agenda_test
