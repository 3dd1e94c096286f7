#include <QTcpServer>

#include "ProxyFixture.h"
#include "QtPrinters.h"
#include "ScopedConfigValue.h"
#include "config/Constants.h"

// The connection's life: connected, lost, opened again from a timer; a service that starts its
// serials again; stop and destruction at any moment; scrambling and TLS.

namespace proxy_connection_test {

using namespace proxytest;

class Connection : public ProxyTest {
 protected:
  void SetUp() override { startService(); }
};

TEST_F(Connection, ReconnectionEmitsConnectedThenReconnectedAndSerialsGoOn) {
  startClient(fastOptions());
  publishSerials(2);
  ASSERT_TRUE(itemsArrive(2));

  service->restart(service->nextSerial());  // connections closed, serials go on
  ASSERT_TRUE(waitFor([&] { return recorder->connection.size() == 4 && service->clients() == 1; }));
  EXPECT_EQ(recorder->connection,
            QStringList({"connected", "disconnected", "connected", "reconnected"}));
  publishSerials(1);
  ASSERT_TRUE(itemsArrive(3));
  EXPECT_EQ(recorder->items, QStringList({"jobs 1", "jobs 2", "jobs 3"}));
  EXPECT_TRUE(service->catchUpRequests().isEmpty());
}

// Serials from 1 again after a restart of the service: the new ones are handed on, where they
// once were taken for old ones (or asked for as an inverted range) and the lists froze.
TEST_F(Connection, ServiceThatStartsItsSerialsAgainIsFollowed) {
  startClient(fastOptions());
  publishSerials(3);
  ASSERT_TRUE(itemsArrive(3));
  service->restart(1);
  ASSERT_TRUE(waitFor(
      [&] { return recorder->connection.contains("reconnected") && service->clients() == 1; }));
  publishSerials(2);
  ASSERT_TRUE(itemsArrive(5));
  EXPECT_EQ(recorder->items, QStringList({"jobs 1", "jobs 2", "jobs 3", "jobs 1", "jobs 2"}));
  EXPECT_TRUE(service->catchUpRequests().isEmpty());
}

// The loss is reported at once and the new open waits on a timer, not in a nested event loop:
// stopping or destroying the client during the wait returns at once and nothing fires later.
TEST_F(Connection, StopDuringTheReconnectDelayDoesNotWaitItOut) {
  auto options = fastOptions();
  options.reconnectDelayMs = 3600 * 1000;
  startClient(options);
  service.reset();
  ASSERT_TRUE(waitFor([&] { return recorder->connection.contains("disconnected"); }));
  client->stop();
  EXPECT_TRUE(client->isStopped());
  QTest::qWait(50);
  EXPECT_EQ(recorder->connection, QStringList({"connected", "disconnected"}));
  client.reset();
}

// The dispatch task waits for a message, is handing messages on, or has not started yet; the
// connection is up, being opened, or waiting to be opened again. Destroying the client in any
// of these states is clean (the sanitized build checks it).
TEST_F(Connection, DestroyingTheClientAtAnyMomentIsClean) {
  QTcpServer closed;  // a port where nothing answers once the server is gone
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const QUrl nowhere(QStringLiteral("ws://127.0.0.1:%1").arg(closed.serverPort()));
  closed.close();
  auto options = fastOptions();
  options.reconnectDelayMs = 1;
  for (int i = 0; i < 1000; ++i) {
    auto made = std::make_unique<KilnSupervisorProxyClient>(i % 2 ? url() : nowhere, options);
    if (i % 10 == 0) {
      QTest::qWait(2);  // connected, refused or waiting to open again
      service->publish(jobUpdate(QStringLiteral("x")));
      QCoreApplication::processEvents();
    }
    made.reset();
  }
  EXPECT_TRUE(waitFor([&] { return service->clients() == 0; })) << "every connection closed";
}

TEST_F(Connection, ScrambledMessagesAreReadWithTheSharedKey) {
  farmsim::ProxyOptions scrambling;
  scrambling.key = QStringLiteral("k1Ln");
  startService(scrambling);
  auto options = fastOptions();
  options.scramble = true;
  options.key = QStringLiteral("k1Ln");
  startClient(options);
  service->faults().drop = {2};  // catch-up replies are not scrambled
  publishSerials(3);
  ASSERT_TRUE(itemsArrive(3));
  EXPECT_EQ(recorder->items, QStringList({"jobs 1", "jobs 2", "jobs 3"}));
  EXPECT_EQ(recorder->updates[0]["1"].element->asJob()->name, QStringLiteral("1"));
}

// The built-in key moved to a setting of the same value; scrambling stays off unless set.
TEST(ProxySettings, OptionsComeFromTheSettings) {
  const auto defaults = KilnSupervisorProxyClient::Options::fromSettings();
  EXPECT_FALSE(defaults.scramble);
  EXPECT_EQ(defaults.key, QStringLiteral("k1Ln"));
  EXPECT_TRUE(defaults.caFile.isEmpty());
  EXPECT_EQ(defaults.catchUpPort, 50556);
  kilntest::ScopedConfigValue scramble(config::constants::configKilnProxyUseEncryption, true);
  kilntest::ScopedConfigValue key(config::constants::configKilnProxyEncryptionKey, "abcd");
  kilntest::ScopedConfigValue ca(config::constants::configKilnProxyCAFile, "/etc/kiln/ca.pem");
  const auto set = KilnSupervisorProxyClient::Options::fromSettings();
  EXPECT_TRUE(set.scramble);
  EXPECT_EQ(set.key, QStringLiteral("abcd"));
  EXPECT_EQ(set.caFile, QStringLiteral("/etc/kiln/ca.pem"));
}

// With wss the service's certificate must chain to the configured authority; the client shows
// no certificate of its own.
class Tls : public ProxyTest {
 protected:
  void SetUp() override {
    farmsim::ProxyOptions options;
    options.certificateFile = QStringLiteral(KILN_PROXY_TEST_DATA "/service.pem");
    options.keyFile = QStringLiteral(KILN_PROXY_TEST_DATA "/service.key");
    startService(options);
  }
};

TEST_F(Tls, ServiceCertifiedByTheConfiguredAuthorityIsAccepted) {
  auto options = fastOptions();
  options.caFile = QStringLiteral(KILN_PROXY_TEST_DATA "/ca.pem");
  startClient(options, url("wss"));
  publishSerials(1);
  ASSERT_TRUE(itemsArrive(1));
  EXPECT_EQ(recorder->items, QStringList{"jobs 1"});
}

TEST_F(Tls, ServiceTheAuthorityDoesNotCertifyIsRefused) {
  QtMessages messages;
  auto options = fastOptions();
  options.reconnectDelayMs = 3600 * 1000;
  client = std::make_unique<KilnSupervisorProxyClient>(url("wss"), options);
  recorder = std::make_unique<Recorder>(*client);
  ASSERT_TRUE(waitFor([&] { return messages.count("SSL ERROR:") > 0; }));
  ASSERT_TRUE(waitFor([&] { return recorder->connection.contains("disconnected"); }));
  EXPECT_FALSE(recorder->connection.contains("connected"));
  publishSerials(1);
  QTest::qWait(50);
  EXPECT_TRUE(recorder->items.isEmpty());
}

}  // namespace proxy_connection_test
