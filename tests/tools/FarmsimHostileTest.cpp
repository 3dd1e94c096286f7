// Clients that send garbage, cut frames short, stall or vanish never stop the simulated farm.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "FarmsimFixture.h"
#include "ZxCompress.h"
#include "ZxIntro.h"
#include "ZxRecordBytes.h"
#include "ZxSupervisorStandIn.h"
#include "ZxTestPeer.h"

namespace farmtest {
namespace {

using zxtest::SupervisorStandIn;

// Whether the farm closed the connection (end of stream) within ms.
bool closedWithin(int fd, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  char b[256];
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0) {
      ssize_t r = ::read(fd, b, sizeof b);
      if (r <= 0) return true;
    }
  }
  return false;
}

std::string packed(int tag) {
  ZxMessage m(tag);
  return zxtest::packed(m);
}

// Frame header with the given version and lengths, written by hand: version byte, compressed
// length, packed length, big-endian.
std::string header(int version, uint32_t compressed, uint32_t length) {
  return std::string(1, static_cast<char>(version)) +
         SupervisorStandIn::be32(static_cast<int>(compressed)) +
         SupervisorStandIn::be32(static_cast<int>(length));
}

struct Hostile {
  const char* what;
  std::string bytes;
};

std::vector<Hostile> hostileFrames() {
  const std::string ping = SupervisorStandIn::tcpFrame(packed(400), 2);
  std::string notMessage = "\x02\x03\x04 this is not a packed message at all";
  return {
      {"nothing: connects and hangs up", ""},
      {"garbage bytes", std::string("GET / HTTP/1.0\r\nHost: x\r\n\r\n")},
      {"truncated frame", ping.substr(0, 9 + (ping.size() - 9) / 2)},
      {"header only", ping.substr(0, 9)},
      {"wrong version byte", std::string(1, '\x03') + ping.substr(1)},
      {"zero lengths", header(2, 0, 0)},
      {"negative lengths", header(2, 0x80000000u, 0xffffffffu)},
      {"lengths far beyond the cap", header(2, 0x7fffffffu, 0x7fffffffu) + "xxxx"},
      {"data that is not zlib", header(2, 16, 40) + std::string(16, 'z')},
      {"packed length that lies",
       header(2, static_cast<uint32_t>(ping.size() - 9), 3) + ping.substr(9)},
      {"zlib data that is no message", SupervisorStandIn::tcpFrame(notMessage, 2)},
      {"two frames back to back", ping + ping},
  };
}

class FarmsimHostileTest : public FarmsimTest {
 protected:
  // The farm still answers a ping and a job query at once.
  void expectServing() {
    std::unique_ptr<ZxMessage> reply = ask(400);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->tag(), 1);
    reply = ask(100, new ZxQuery);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(as<ZxJobList>(*reply, zxtype::ZxJobList));
  }
};

TEST_F(FarmsimHostileTest, BadFramesAreDroppedAndTheFarmGoesOn) {
  start();
  submit({job("keeps going", 3)});
  const struct {
    int port;
    uint32_t address;
  } daemons[] = {{server->port(), INADDR_LOOPBACK},
                 {server->subPort(), INADDR_LOOPBACK},
                 {server->workerPort(0), server->workerAddress(0).value()}};
  for (const auto& d : daemons) {
    for (const Hostile& h : hostileFrames()) {
      SCOPED_TRACE(std::string(h.what) + " on port " + std::to_string(d.port));
      int fd = connectTo(d.port, d.address);
      ASSERT_GE(fd, 0);
      zxtest::writeAll(fd, h.bytes);
      shutdown(fd, SHUT_WR);  // the client is done sending
      // Bad input ends the connection without an answer the client could mistake for one
      // (two frames back to back get one answer, to the first).
      EXPECT_TRUE(closedWithin(fd, 5000));
      ::close(fd);
      expectServing();
    }
  }
  advance(100);
  EXPECT_EQ(status(1), "complete");
}

// Stallers and tricklers hold a thread each, never the farm, and are cut at their deadline.
TEST_F(FarmsimHostileTest, StallersDoNotHoldUpOthersAndAreCutAtTheirDeadline) {
  serverOptions.deadlineMs = 500;
  start();
  std::vector<int> stallers;
  const std::string ping = SupervisorStandIn::tcpFrame(packed(400), 2);
  for (int i = 0; i < 8; ++i) {
    int fd = connectTo(server->port());
    ASSERT_GE(fd, 0);
    if (i % 2) zxtest::writeAll(fd, ping.substr(0, 5));  // half a header, then nothing
    stallers.push_back(fd);
  }
  expectServing();  // while every staller is still connected
  for (int fd : stallers) {
    EXPECT_TRUE(closedWithin(fd, 10000));
    ::close(fd);
  }
  for (int i = 0; i < 200 && server->active() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(server->active(), 0);
}

// More clients than the farm serves at once are closed unanswered; once the stallers are cut,
// everyone is served again.
TEST_F(FarmsimHostileTest, ConnectionsBeyondTheLimitAreTurnedAway) {
  serverOptions.deadlineMs = 500;
  serverOptions.maxConnections = 3;
  start();
  std::vector<int> stallers;
  for (int i = 0; i < 5; ++i) stallers.push_back(connectTo(server->port()));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(closedWithin(stallers[static_cast<size_t>(i)], 100));
  for (int fd : stallers) {
    EXPECT_TRUE(closedWithin(fd, 10000));
    ::close(fd);
  }
  EXPECT_EQ(server->turnedAway(), 2);
  for (int i = 0; i < 200 && server->active() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  expectServing();
}

TEST_F(FarmsimHostileTest, GarbageDatagramsAreIgnored) {
  start();
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(server->port()));
  const std::string datagrams[] = {
      "",
      "x",
      "\x02\x00\x00\x00\x40short",
      std::string("\x02\xff\xff\xff\xff", 5) + "abc",
      SupervisorStandIn::udpFrame(packed(100), 2),  // a job query has no datagram answer
      SupervisorStandIn::udpFrame("\x01\x02\x03\x04\x05\x06", 2)};
  for (const std::string& d : datagrams)
    sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  pollfd p{fd, POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 300), 0);  // nothing came back
  ::close(fd);
  expectServing();
}

}  // namespace
}  // namespace farmtest
