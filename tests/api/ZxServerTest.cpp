/*
 * Drives a ZxServer over real loopback sockets: filling its port table, opening ports, waiting for
 * a taken one, serving datagrams and streams, and closing. Client and server share one thread, so
 * a client sends or connects first and the system holds the data until service() is called. The
 * fixture swaps the server's sleep hook for a recorder, so a ten-second wait passes at once and
 * gives the test a moment to free a held port. The recorder keeps its state in statics, so two of
 * these tests must not run at the same time in one process.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZxLogCapture.h"
#include "ZxServer.h"
#include "ZxTestPeer.h"

namespace {
using zxtest::LogCapture;
using zxtest::UdpPeer;

constexpr uint32_t kLoopback = 0x7F000001;

// Records the sleeps the server asks for instead of sleeping; runs an action on the first one.
struct SleepSpy {
  // sleep() is static and has no object to write to, so the record and the action live in function
  // statics.
  static std::vector<int>& calls() {
    static std::vector<int> c;
    return c;
  }
  static std::function<void()>& onFirst() {
    static std::function<void()> f;
    return f;
  }
  static void sleep(int ms) {
    calls().push_back(ms);
    // The call is recorded before this test, so a size of 1 means the first sleep. An empty
    // std::function would throw if called, hence the second condition.
    if (calls().size() == 1 && onFirst()) onFirst()();
  }
  // Starts a new record and keeps the hook that was in place. A spy made while another is alive
  // takes over the shared record and later hands the hook back, so spies must end in reverse
  // order.
  SleepSpy() {
    calls().clear();
    onFirst() = nullptr;
    _old = ZxServer::_sleeper(&SleepSpy::sleep);
  }
  ~SleepSpy() {
    ZxServer::_sleeper(_old);
    onFirst() = nullptr;
  }
  ZxServer::Sleeper _old;
};

// fcntl() fails on a closed descriptor. The system reuses descriptor numbers, so ask before
// anything else opens a file or socket.
bool isOpen(int fd) {
  return fd >= 0 && fcntl(fd, F_GETFD) != -1;
}

// A listening TCP socket that holds a loopback port.
int holdTcpPort(int* port) {
  int fd = zxtest::boundSocket(SOCK_STREAM, port);
  listen(fd, 1);
  return fd;
}

// Takes ownership of the array from receive(). A null result and an empty message both come out as
// an empty string.
std::string received(ZxConnection& c) {
  int n = 0;
  std::unique_ptr<char[]> b(c.receive(n));
  return b ? std::string(b.get(), static_cast<size_t>(n)) : std::string();
}

// A datagram frame of the bytes.
std::string frame(const std::string& bytes) {
  // A byte 2, then the length in four bytes, high byte first: "hello" becomes 02 00 00 00 05
  // followed by its five letters.
  std::string f(1, '\x02');
  unsigned n = static_cast<unsigned>(bytes.size());
  f += {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
        static_cast<char>(n)};
  return f + bytes;
}

class ServerTest : public ::testing::Test {
 protected:
  SleepSpy spy;
  LogCapture log;
};

TEST_F(ServerTest, DefaultsAndNames) {
  ZxServer s;
  EXPECT_EQ(s.type(), 85);
  EXPECT_EQ(s.timeout(), 30000);
  EXPECT_FALSE(s.active());
  EXPECT_EQ(s.length(), 0);
  EXPECT_EQ(s.status(), 0);
  // One byte more than gethostname() may fill, so the text stays terminated even if the name is
  // cut.
  char name[257] = {};
  gethostname(name, 256);
  EXPECT_STREQ(s.host().value(), name);

  // Naming a port in the constructor fills a table entry but opens nothing, so its socket is still
  // -1.
  ZxServer one(4000);
  ASSERT_EQ(one.length(), 1);
  EXPECT_EQ(one.port(0), 4000);
  EXPECT_EQ(one.address(0), 0u);
  EXPECT_EQ(one.porttype(0), ZxString("tcp"));
  EXPECT_EQ(one.sock(0), -1);
  EXPECT_EQ(one.mask(0), 1);

  const struct {
    int type;
    const char* name;
  } names[] = {{1, "tcp"},         {2, "udp"},     {3, "unknown"},
               {4, "raw_tcp"},     {5, "ssl_tcp"}, {6, "multicast_udp"},
               {7, "ssl_raw_tcp"}, {0, "unknown"}, {8, "unknown"}};
  ZxServer t;
  // Types without a name are accepted too. Entries keep the order of adding, so index i below
  // matches names[i].
  for (const auto& n : names) ASSERT_TRUE(t.addport(0, 0, n.type));
  for (int i = 0; i < t.length(); ++i) EXPECT_EQ(t.porttype(i), ZxString(names[i].name)) << i;
}

TEST_F(ServerTest, TableHoldsAtMost128Ports) {
  ZxServer s;
  for (int i = 0; i < ZxServer::kMaxPorts; ++i) ASSERT_TRUE(s.addport(0, 0, 2));
  EXPECT_FALSE(s.addport(0, 0, 2));
  EXPECT_FALSE(s.openport(kLoopback, 0, 2));
  EXPECT_EQ(s.length(), ZxServer::kMaxPorts);
}

TEST_F(ServerTest, DatagramPortOnSystemChosenPort) {
  ZxServer s;
  ASSERT_TRUE(s.openport(0, 0, 2));
  EXPECT_TRUE(s.active());
  // Port 0 lets the system choose, and the table then shows the port really bound. Other tests
  // depend on this to find where to send.
  EXPECT_GT(s.port(0), 0);
  EXPECT_EQ(s.address(0), 0u);
  EXPECT_TRUE(isOpen(s.sock(0)));

  ZxServer l;
  ASSERT_TRUE(l.openport(kLoopback, 0, 2));
  EXPECT_EQ(l.address(0), kLoopback);
}

TEST_F(ServerTest, ServesAWaitingDatagramThenTimesOut) {
  ZxServer s;
  s.timeout(100);
  ASSERT_TRUE(s.openport(kLoopback, 0, 2));
  UdpPeer sender;
  sender.sendTo(s.port(0), frame("hello"));

  std::unique_ptr<ZxConnection> c(s.service(-1));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(s.status(), 0);
  EXPECT_EQ(c->type(), 2);
  // A datagram connection borrows the server's socket instead of owning one, so destroying it must
  // leave the port open.
  EXPECT_EQ(c->sock(), s.sock(0));
  EXPECT_EQ(received(*c), "hello");
  EXPECT_EQ(c->port(), sender.port());
  c.reset();  // the port stays the server's

  EXPECT_TRUE(isOpen(s.sock(0)));
  // Nothing is waiting, so service() gives up after the 100 ms set above and returns null with
  // status -2.
  EXPECT_EQ(s.service(-1), nullptr);
  EXPECT_EQ(s.status(), -2);

  sender.sendTo(s.port(0), frame("again"));
  c.reset(s.service(-1));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(received(*c), "again");
}

TEST_F(ServerTest, OrdinaryPortsComeFirstSecondRankOnlyOnAsk) {
  ZxServer s;
  s.timeout(100);
  // The last argument is the mask: 3 puts the port in the second rank, 1 in the ordinary one.
  ASSERT_TRUE(s.addport(kLoopback, 0, 0, 2, 3));  // second rank, first in the table
  ASSERT_TRUE(s.addport(kLoopback, 0, 0, 2, 1));
  ASSERT_TRUE(s.openport());
  UdpPeer sender;
  sender.sendTo(s.port(0), frame("second"));
  sender.sendTo(s.port(1), frame("ordinary"));
  for (int i : {0, 1}) {
    // Both datagrams must have arrived before the first service() call, or arrival time instead of
    // rank could decide which port is served.
    pollfd p{s.sock(i), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
  }
  EXPECT_TRUE(s.ready(1));
  EXPECT_TRUE(s.ready(2));

  std::unique_ptr<ZxConnection> c(s.service(-1));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->sock(), s.sock(1));
  c.reset(s.service(2));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->sock(), s.sock(0));
  EXPECT_EQ(received(*c), "second");
  EXPECT_FALSE(s.ready(2));

  // Mode 2 never serves an ordinary port.
  EXPECT_EQ(s.service(2), nullptr);
  EXPECT_EQ(s.status(), -2);
}

TEST_F(ServerTest, ReadyLooksWithoutWaiting) {
  ZxServer s;
  s.timeout(30000);
  ASSERT_TRUE(s.openport(kLoopback, 0, 2));
  // With a 30-second timeout set, a ready() that waited would stall the test here.
  EXPECT_FALSE(s.ready(-1));
  UdpPeer sender;
  sender.sendTo(s.port(0), frame("x"));
  pollfd p{s.sock(0), POLLIN, 0};
  poll(&p, 1, 1000);
  EXPECT_TRUE(s.ready(1));
  EXPECT_FALSE(s.ready(2));
}

TEST_F(ServerTest, EmptyTableSleepsOneSecondAndReportsNothing) {
  ZxServer s;
  // With no ports there is nothing to wait on, so the server asks for a sleep of 1000 ms, which
  // keeps a caller's loop from spinning.
  EXPECT_EQ(s.service(-1), nullptr);
  EXPECT_EQ(s.status(), -2);
  EXPECT_EQ(spy.calls(), std::vector<int>{1000});
}

TEST_F(ServerTest, AcceptsStreamConnectionsWithPeerAddress) {
  for (int type : {1, 4}) {
    ZxServer s;
    s.timeout(2000);
    ASSERT_TRUE(s.openport(kLoopback, 0, type));
    EXPECT_GT(s.port(0), 0);
    // The system completes the connection from the listening socket's queue, so the client can
    // connect before service() accepts it.
    ZxConnection client("127.0.0.1", s.port(0), type, 2000);
    ASSERT_TRUE(client.active());
    std::unique_ptr<ZxConnection> c(s.service(-1));
    ASSERT_NE(c, nullptr) << type;
    EXPECT_EQ(c->type(), type);
    EXPECT_EQ(c->address().value(), kLoopback);
    EXPECT_GT(c->port(), 0);
    ASSERT_GT(client.send("ping", 4), 0);
    EXPECT_EQ(received(*c), "ping");
    const int fd = c->sock();
    c.reset();  // an accepted socket is the connection's own
    EXPECT_FALSE(isOpen(fd));
  }
}

TEST_F(ServerTest, SecondOpenportFailsWithoutOpeningTheNewPort) {
  ZxServer s;
  ASSERT_TRUE(s.openport(kLoopback, 0, 2));
  // Ports are opened once per server. To have several, add them with addport() and open them
  // together with one openport() call.
  EXPECT_FALSE(s.openport(kLoopback, 0, 2));
  EXPECT_EQ(s.error().integervalue(), 1041);
  EXPECT_EQ(s.sock(1), -1);

  ZxServer t;
  ASSERT_TRUE(t.openport(kLoopback, 0));
  EXPECT_FALSE(t.openport(kLoopback, 0));
  EXPECT_EQ(t.sock(1), -1);
}

TEST_F(ServerTest, TakenPortIsWaitedForEveryTenSeconds) {
  struct Case {
    int type;
    int code;
    std::string waitLine;  // after the port number is appended
  };
  const Case cases[] = {
      {1, 1050, "Address already in use: waiting for tcp socket to open up - port: "},
      {5, 1049, "waiting for tcp socket to open up - port: "},
  };
  for (const Case& k : cases) {
    // Clears the record for this round; the fixture's own hook comes back when the round ends.
    SleepSpy local;
    log.clear();
    int port = 0;
    static int holder = -1;
    holder = holdTcpPort(&port);
    // The first bind fails, the server logs one line and asks for its sleep, and the spy closes
    // the holder there. The next try succeeds, hence one sleep and one line.
    SleepSpy::onFirst() = [] { ::close(holder); };
    ZxServer s;
    ASSERT_TRUE(s.openport(kLoopback, port, k.type));
    EXPECT_EQ(s.port(0), port);
    EXPECT_EQ(local.calls(), std::vector<int>{10000});
    // The error of the failed try stays readable although the port did open in the end.
    EXPECT_EQ(s.error().integervalue(), k.code);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], k.waitLine + std::to_string(port) + "\n");
  }
  EXPECT_EQ(ZxServer().error().integervalue(), -1);
}

TEST_F(ServerTest, TakenDatagramPortIsWaitedFor) {
  int port = 0;
  static int holder = -1;
  holder = zxtest::boundSocket(SOCK_DGRAM, &port);
  SleepSpy::onFirst() = [] { ::close(holder); };
  ZxServer s;
  ASSERT_TRUE(s.openport(kLoopback, port, 2));
  EXPECT_EQ(spy.calls(), std::vector<int>{10000});
  EXPECT_EQ(s.error().integervalue(), 1048);
  EXPECT_EQ(s.error().value(), ZxString("udp bind fail: Address already in use"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0],
            "waiting for udp socket to open up - port: " + std::to_string(port) + "\n");
}

// An address that is not this host's never becomes bindable: no endless wait.
TEST_F(ServerTest, UnbindableAddressFailsAtOnceAndGivesItsSocketBack) {
  const uint32_t elsewhere = 0xC0000201;  // 192.0.2.1, a documentation address
  for (int type : {1, 2}) {
    ZxServer s;
    EXPECT_FALSE(s.openport(elsewhere, 0, type));
    // The codes are those of a taken port, so the code alone does not tell whether the server
    // waited or gave up.
    EXPECT_EQ(s.error().integervalue(), type == 1 ? 1050 : 1048);
    EXPECT_EQ(s.sock(0), -1);
    EXPECT_FALSE(s.active());
  }
  EXPECT_TRUE(spy.calls().empty());
}

TEST_F(ServerTest, ReleaseAndCleanupCloseEveryPort) {
  for (bool shut : {false, true}) {
    ZxServer s;
    ASSERT_TRUE(s.addport(kLoopback, 0, 1));
    ASSERT_TRUE(s.addport(kLoopback, 0, 2));
    ASSERT_TRUE(s.openport());
    // Kept aside because sock() answers -1 once the ports are closed.
    const int a = s.sock(0), b = s.sock(1);
    ASSERT_TRUE(isOpen(a) && isOpen(b));
    EXPECT_TRUE(shut ? s.cleanup() : s.release());
    EXPECT_FALSE(s.active());
    EXPECT_FALSE(isOpen(a));
    EXPECT_FALSE(isOpen(b));
    EXPECT_EQ(s.sock(0), -1);
    EXPECT_TRUE(s.release());  // again: nothing to do
  }
}

TEST_F(ServerTest, MulticastPortJoinsItsGroup) {
  ZxServer s;
  s.timeout(100);
  // The second argument is the group to join; the first, 0, leaves the local address open.
  ASSERT_TRUE(s.openport(0, 0xEF000001u, 0, 6));  // 239.0.0.1
  EXPECT_EQ(s.porttype(0), ZxString("multicast_udp"));
  UdpPeer sender;
  sender.sendTo(s.port(0), frame("m"));
  std::unique_ptr<ZxConnection> c(s.service(-1));
  ASSERT_NE(c, nullptr);
  // The port is type 6, but what it serves is a plain datagram connection of type 2.
  EXPECT_EQ(c->type(), 2);
}

TEST(ServerMemory, GivesNoFigures) {
  // Starting from 0 shows that both figures are really written.
  double v = 0, r = 0;
  process_mem_usage(v, r);
  EXPECT_EQ(v, -1);
  EXPECT_EQ(r, -1);
}

}  // namespace
