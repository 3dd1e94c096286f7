#include <QTcpServer>
#include <QTcpSocket>

#include "ProxyFixture.h"
#include "QtPrinters.h"
#include "QtStreamBytes.h"

// Messages reach the listeners once each and strictly in serial order, whatever order,
// repetition or loss the pushes show; gaps are fetched over the catch-up port, and a gap that
// cannot be filled ends in a reload cue instead of a frozen list.

namespace proxy_serial_order_test {

using namespace proxytest;
using namespace qtbytes;
using Range = QPair<qint64, qint64>;

QStringList jobs(std::initializer_list<int> serials) {
  QStringList out;
  for (int serial : serials) out << QStringLiteral("jobs %1").arg(serial);
  return out;
}

// The pushed bytes of a job update keyed by its serial.
QByteArray pushed(quint64 serial) {
  type::NetworkMessage message = jobUpdate(QString::number(serial));
  message.serial = serial;
  return type::toPushed(message);
}

class SerialOrder : public ProxyTest {
 protected:
  void SetUp() override {
    startService();
    startClient(fastOptions());
  }
};

// The service's own faults: every message has a place in its history, so every gap fills.
TEST_F(SerialOrder, MessagesAreHandedOnInSerialOrderWhateverThePushesDo) {
  struct Case {
    const char* what;
    std::function<void(farmsim::ProxyService&)> fault;
    int messages;
    QStringList handedOn;
    QList<Range> requests;
  };
  const QList<Case> cases{
      {"first serial 500: no catch-up",
       [](auto& s) { s.setNextSerial(500); },
       3,
       jobs({500, 501, 502}),
       {}},
      {"1, 2, 4: 3 fetched",
       [](auto& s) { s.faults().drop = {3}; },
       4,
       jobs({1, 2, 3, 4}),
       {{3, 3}}},
      {"a run of lost serials in one request",
       [](auto& s) {
         s.faults().drop = {2, 3, 4};
       },
       5,
       jobs({1, 2, 3, 4, 5}),
       {{2, 4}}},
      {"duplicates once each",
       [](auto& s) {
         s.faults().duplicate = {1, 2};
       },
       3,
       jobs({1, 2, 3}),
       {}},
      {"3 after 4", [](auto& s) { s.faults().holdBack = {3}; }, 5, jobs({1, 2, 3, 4, 5}), {{3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.fault(*service);
    publishSerials(c.messages);
    ASSERT_TRUE(itemsArrive(c.handedOn.size()));
    ASSERT_TRUE(waitFor([&] { return service->catchUpRequests().size() >= c.requests.size(); }));
    QTest::qWait(50);  // room for anything handed on twice
    EXPECT_EQ(recorder->items, c.handedOn);
    EXPECT_EQ(service->catchUpRequests(), c.requests);
    EXPECT_EQ(recorder->connection, QStringList{"connected"}) << "no reload";
  }
}

// Serials pushed as they come, with no history behind them: old and repeated serials are
// dropped without a catch-up request, where they once asked for inverted ranges and moved the
// last serial backwards.
TEST_F(SerialOrder, OldRepeatedAndNullSerialsAreDroppedWithoutCatchUp) {
  struct Case {
    const char* what;
    QList<quint64> serials;
    QStringList handedOn;
  };
  const QList<Case> cases{
      {"10, 8, 11", {10, 8, 11}, jobs({10, 11})},
      {"the last one again", {10, 10, 11}, jobs({10, 11})},
      {"an emitted one again", {1, 2, 3, 1, 4}, jobs({1, 2, 3, 4})},
      {"serial 0", {1, 0, 2}, jobs({1, 2})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    for (quint64 serial : c.serials) service->sendRaw(pushed(serial));
    ASSERT_TRUE(itemsArrive(c.handedOn.size()));
    QTest::qWait(50);
    EXPECT_EQ(recorder->items, c.handedOn);
    EXPECT_TRUE(service->catchUpRequests().isEmpty());
    EXPECT_EQ(recorder->connection, QStringList{"connected"});
  }
}

TEST_F(SerialOrder, CatchUpReplyInPiecesIsDecodedOnceWhenWhole) {
  // The pieces, not the time-out, are under test: a busy machine may be slow over a dozen of
  // them, and a catch-up tried again would fetch and count them twice.
  TearDown();
  startService();
  KilnSupervisorProxyClient::Options options = fastOptions();
  options.catchUpTimeoutMs = 30000;
  startClient(options);
  QtMessages messages;
  service->faults().drop = {2, 3};
  service->faults().segmentBytes = 64;  // a dozen pieces
  publishSerials(4);
  ASSERT_TRUE(itemsArrive(4));
  EXPECT_EQ(recorder->items, jobs({1, 2, 3, 4}));
  EXPECT_EQ(service->catchUpRequests(), QList<Range>{Range(2, 3)});
  EXPECT_EQ(messages.count("Requesting missing messages 2 3"), 1);
  EXPECT_EQ(messages.count("\tSerial: 2"), 1) << messages.lines().join('\n').toStdString();
  EXPECT_EQ(messages.count("\tSerial: 3"), 1);
}

// A pushed message that does not decode keeps its place and is fetched again.
TEST_F(SerialOrder, UndecodablePushIsFetchedThroughCatchUp) {
  service->faults().drop = {2};
  publishSerials(2);
  service->sendRaw(pushed(2).left(20));
  publishSerials(1);
  ASSERT_TRUE(itemsArrive(3));
  EXPECT_EQ(recorder->items, jobs({1, 2, 3}));
  EXPECT_EQ(service->catchUpRequests(), QList<Range>{Range(2, 2)});
}

TEST_F(SerialOrder, MessageOfUnknownTypeIsConsumedWithoutASignal) {
  publishSerials(1);
  type::NetworkMessage unknown;
  unknown.type = 7;
  service->publish(unknown);
  publishSerials(1);
  ASSERT_TRUE(itemsArrive(2));
  QTest::qWait(50);
  EXPECT_EQ(recorder->items, jobs({1, 3}));
  EXPECT_TRUE(service->catchUpRequests().isEmpty());
}

// A catch-up that hangs up, never answers or lacks the messages is retried, then the gap is
// given up: the listeners get the reload cue and later messages flow again.
TEST_F(SerialOrder, GapThatCannotBeFilledEndsInOneReloadCue) {
  struct Case {
    const char* what;
    std::function<void(farmsim::ProxyService&)> fault;
    farmsim::ProxyOptions options;
  };
  farmsim::ProxyOptions shortHistory;
  shortHistory.history = 1;
  const QList<Case> cases{
      {"hang-up", [](auto& s) { s.faults().catchUp = farmsim::ProxyFaults::CatchUp::hangUp; }, {}},
      {"no answer",
       [](auto& s) { s.faults().catchUp = farmsim::ProxyFaults::CatchUp::ignore; },
       {}},
      {"not in the history", [](auto&) {}, shortHistory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    startService(c.options);
    startClient(fastOptions());
    c.fault(*service);
    service->faults().drop = {2};
    publishSerials(3);
    ASSERT_TRUE(waitFor([&] { return recorder->connection.contains("reconnected"); }));
    publishSerials(1);
    ASSERT_TRUE(itemsArrive(3));
    EXPECT_EQ(recorder->items, jobs({1, 3, 4}));
    EXPECT_EQ(recorder->connection, QStringList({"connected", "reconnected"}));
  }
}

// The request and the reply of a catch-up, against bytes written by hand: a plain TCP peer
// takes the service's place on the catch-up port.
class Wire : public ProxyTest {
 protected:
  void SetUp() override { startService(); }
};

TEST_F(Wire, CatchUpRequestIsSixteenBytesAndTheReplyAListOfMessages) {
  QTcpServer peer;
  ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
  auto options = fastOptions();
  options.catchUpPort = peer.serverPort();
  options.catchUpTimeoutMs = 30000;
  startClient(options);

  service->sendRaw(pushed(0x100000001ull));
  service->sendRaw(pushed(0x100000003ull));
  ASSERT_TRUE(waitFor([&] { return peer.hasPendingConnections(); }));
  QTcpSocket* socket = peer.nextPendingConnection();
  ASSERT_TRUE(waitFor([&] { return socket->bytesAvailable() >= 16; }));
  EXPECT_EQ(socket->readAll(), i64(0x100000002ll) + i64(0x100000002ll));

  // One message: serial, type 1 (job removals), no updates, ids 42 and "x". Sent in two parts.
  const QByteArray reply = join(
      {count(1), i64(0x100000002ll), i32(1), count(0), count(2), variantInt(42), variantStr(u"x")});
  ASSERT_TRUE(waitFor([&] { return recorder->items.size() == 1; }));
  socket->write(reply.left(13));
  socket->flush();
  QTest::qWait(30);
  EXPECT_EQ(recorder->items, QStringList{"jobs 4294967297"}) << "the rest waits";
  socket->write(reply.mid(13));
  socket->flush();
  ASSERT_TRUE(waitFor([&] { return recorder->items.size() == 3; }));
  EXPECT_EQ(recorder->items, QStringList({"jobs 4294967297", "jobs- 42,x", "jobs 4294967299"}));
  ASSERT_TRUE(waitFor([&] { return socket->state() == QAbstractSocket::UnconnectedState; }))
      << "the client closes once it has the reply";
}

// Pushed messages written by hand reach the signal of their type with their contents.
TEST_F(Wire, EachPushedTypeReachesItsSignal) {
  startClient(fastOptions());

  // A row of kind 5 carries no record: kind, no columns.
  const QList<QByteArray> pushes{
      join({i64(1), i32(0), count(2), str(u"12"), str(u"11"), i32(5), count(1), i32(0),
            variantInt(12), i32(5), count(0)}),
      join({i64(2), i32(1), count(1), variantInt(12)}),
      join({i64(3), i32(2), count(1), str(u"w1"), i32(5), count(1), i32(3), variantStr(u"idle")}),
      join({i64(4), i32(3), count(2), variantStr(u"w1"), variantStr(u"w2")}),
  };
  for (const QByteArray& bytes : pushes) service->sendRaw(bytes);
  ASSERT_TRUE(waitFor([&] { return recorder->items.size() == 4; }));
  EXPECT_EQ(recorder->items,
            QStringList({"jobs 11,12", "jobs- 12", "workers w1", "workers- w1,w2"}));
  ASSERT_EQ(recorder->updates.size(), 2);
  EXPECT_EQ(recorder->updates[0]["12"].columns.value(0), QVariant(12));
  EXPECT_TRUE(recorder->updates[0]["11"].columns.isEmpty());
  EXPECT_EQ(recorder->updates[1]["w1"].columns.value(3), QVariant(QStringLiteral("idle")));
}

}  // namespace proxy_serial_order_test
