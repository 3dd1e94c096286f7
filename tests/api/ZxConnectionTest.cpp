/*
 * Exercises ZxConnection against real loopback sockets and ZxCompress directly on buffers. On the
 * tcp type a message is compressed and framed as a version byte, two big-endian lengths and a zlib
 * body; on udp it goes uncompressed behind a version byte and one length; the raw type adds
 * nothing. Peers write or capture bytes by hand, so the wire layout is checked apart from the
 * library's own reader and writer. Failure tests check the returned value along with the error
 * code, the text and often the handled() count. Peers that fill a local variable must be joined
 * before it is read.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <zlib.h>
#include <cstring>
#include <future>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <random>
#include <string>

#include "OwnProcess.h"
#include "ZxCompress.h"
#include "ZxConnection.h"
#include "ZxGolden.h"
#include "ZxLogCapture.h"
#include "ZxMessage.h"
#include "ZxStringList.h"
#include "ZxTestPeer.h"

namespace {
using zxtest::TcpPeer;
using zxtest::UdpPeer;

// Generous on purpose in effect: tests that expect data return as soon as it arrives, and only a
// failure waits this long. poll() takes the value as milliseconds.
constexpr int kWait = 5000;

// Writes the high byte first, whatever the machine's own byte order: 1025 becomes 00 00 04 01. The
// braces build a string of exactly four characters, so zero bytes are kept.
std::string be32(unsigned v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// One received message as text (empty when none); its length in n.
std::string take(ZxConnection& c, int& n) {
  // receive() returns an array that the caller must free with delete[], hence the array form of
  // unique_ptr.
  std::unique_ptr<char[]> owned(c.receive(n));
  return owned ? std::string(owned.get(), static_cast<size_t>(n)) : std::string();
}

// n is the exact size expected. If the data inflates to more, uncompress() reports an error
// instead of Z_OK; if to less, the result is shortened to what came out and the caller's
// comparison fails.
std::string inflate(const std::string& data, size_t n) {
  std::string out(n, '\0');
  uLongf got = n;
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &got,
                       reinterpret_cast<const Bytef*>(data.data()), data.size()),
            Z_OK);
  out.resize(got);
  return out;
}

// zlib stream of "hi" written by hand: header 78 01, one stored final block (length 2, its
// complement), the bytes, adler-32 of "hi" (0x013B00D2).
const std::string kHiStream(
    "\x78\x01\x01\x02\x00\xFD\xFF"
    "hi"
    "\x01\x3B\x00\xD2",
    13);

// The content ends with an empty string on purpose, since a trailing empty item is easily lost
// when a list is written or read.
ZxMessage requestWithStrings() {
  ZxMessage m(100);
  m.user("ana");
  m.domain("studio");
  auto* l = new ZxStringList;
  for (const char* s : {"alpha", "beta", ""}) l->append(new ZxString(s));
  m.content(l);
  return m;
}

// The ASSERT checks leave only this helper, so the calling test goes on after a failure here.
void expectSameRequest(const std::string& bytes) {
  ZxMessage back;
  ASSERT_EQ(back.unpack(bytes.data(), static_cast<int>(bytes.size())), ZxPack::kDecoded);
  EXPECT_EQ(back.tag(), 100);
  EXPECT_EQ(std::string(back.user().value()), "ana");
  EXPECT_EQ(std::string(back.domain().value()), "studio");
  // content() gives a more general pointer, so the cast also proves that the decoder rebuilt the
  // right class.
  auto* l = dynamic_cast<ZxStringList*>(back.content());
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->length(), 3);
  // The final separator is the evidence that the empty third string survived.
  EXPECT_EQ(std::string(l->join("|").value()), "alpha|beta|");
}

// Asks for the descriptor's flags, which fails once it is closed. Descriptor numbers are reused,
// so the answer means something only if nothing else was opened in between.
bool isOpen(int fd) {
  return fcntl(fd, F_GETFD) != -1;
}
}  // namespace

// ---- message frames (tcp) ----

TEST(ZxConnectionTcp, MessageGoesThroughLoopbackAndDecodesEqual) {
  TcpPeer echo([](int fd) {
    // The connection works on a duplicate, so whatever it does with its descriptor leaves the
    // peer's own one alone.
    ZxConnection peer(dup(fd), ZxConnection::kTcp, kWait);
    int n = 0;
    std::string got = take(peer, n);
    EXPECT_GT(peer.send(got.data(), static_cast<int>(got.size())), 0);
  });
  ZxConnection c("127.0.0.1", echo.port(), ZxConnection::kTcp, kWait);
  ASSERT_TRUE(c.active()) << c.error().value();
  EXPECT_EQ(std::string(c.address().stringvalue().value()), "127.0.0.1");
  ZxMessage m = requestWithStrings();
  ASSERT_TRUE(m.pack());
  int sent = c.send(m.packContents(), m.packSize());
  ASSERT_GT(sent, 0);
  EXPECT_EQ(c.handled(), static_cast<unsigned>(sent));  // compressed bytes
  int n = 0;
  std::string reply = take(c, n);
  // The reply must have the uncompressed size, although the frame on the wire is compressed.
  // handled() therefore mixes two measures: compressed bytes for sending and inflated bytes for
  // receiving.
  ASSERT_EQ(n, m.packSize()) << c.error().value();
  EXPECT_EQ(c.handled(), static_cast<unsigned>(sent + n));  // plus the inflated length
  expectSameRequest(reply);
}

TEST(ZxConnectionTcp, SentFramesMatchTheHandWrittenLayout) {
  struct Case {
    const char* name;
    std::string payload;
  };
  const Case cases[] = {{"default message", zxtest::kDefaultMessage}, {"small", "abc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string wire;
    // The handler fills wire through a reference, so wire is declared first and outlives it.
    TcpPeer reader([&wire](int fd) { wire = zxtest::readUntilQuiet(fd, kWait); });
    {
      // The inner block destroys the connection and so closes its socket, which lets the reader
      // finish without waiting out its quiet time.
      ZxConnection conn("127.0.0.1", reader.port(), ZxConnection::kTcp, kWait);
      ASSERT_TRUE(conn.active());
      int sent = conn.send(c.payload.data(), static_cast<int>(c.payload.size()));
      ASSERT_GT(sent, 0);
    }
    // Without this join the checks below could read wire while the handler is still writing it.
    reader.join();
    // Nine bytes are the header alone: one for the version and four for each length.
    ASSERT_GT(wire.size(), 9u);
    EXPECT_EQ(wire[0], '\x02');
    // The first length counts the compressed body only, without the nine header bytes; the second
    // is the size after inflating.
    EXPECT_EQ(wire.substr(1, 4), be32(static_cast<unsigned>(wire.size() - 9)));
    EXPECT_EQ(wire.substr(5, 4), be32(static_cast<unsigned>(c.payload.size())));
    EXPECT_EQ(wire.substr(9, 2), std::string("\x78\x9C", 2));  // zlib, default level
    EXPECT_EQ(inflate(wire.substr(9), c.payload.size()), c.payload);
  }
}

TEST(ZxConnectionTcp, ReceivesAHandWrittenFrame) {
  TcpPeer peer([](int fd) {
    // The stream is 13 bytes long and inflates to 2, which are the two lengths announced.
    zxtest::writeAll(fd, std::string("\x02", 1) + be32(13) + be32(2) + kHiStream);
  });
  ZxConnection c("127.0.0.1", peer.port(), ZxConnection::kTcp, kWait);
  int n = 0;
  EXPECT_EQ(take(c, n), "hi");
  EXPECT_EQ(n, 2);
  // Only the 2 inflated bytes are counted, not the 22 bytes of the frame (1 + 4 + 4 + 13).
  EXPECT_EQ(c.handled(), 2u);
}

// A body far beyond the first read buffer, written by zlib itself and trickled in pieces: the
// buffers that grow as it arrives and inflates hand up the same bytes.
TEST(ZxConnectionTcp, LargeFrameArrivingInPiecesReadsWhole) {
  // A fixed seed gives the same payload on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string payload(3 << 20, '\0');
  // One byte in three is fully random and the others are one of four letters. The body thus stays
  // large after compression but still differs in length from the payload, so mixing up the two
  // lengths would show.
  for (size_t i = 0; i < payload.size(); ++i)
    payload[i] = static_cast<char>(i % 3 ? 'a' + rng() % 4 : rng());  // compresses a little
  // compressBound() gives the worst-case size. n goes in as the room available and comes back as
  // the size used, to which the body is then cut.
  std::string body(compressBound(payload.size()), '\0');
  uLongf n = body.size();
  ASSERT_EQ(compress(reinterpret_cast<Bytef*>(body.data()), &n,
                     reinterpret_cast<const Bytef*>(payload.data()), payload.size()),
            Z_OK);
  body.resize(n);
  const std::string frame = std::string("\x02", 1) + be32(static_cast<unsigned>(body.size())) +
                            be32(static_cast<unsigned>(payload.size())) + body;
  TcpPeer peer([&frame](int fd) {
    // substr() shortens the last piece by itself. The odd step keeps the pieces from lining up
    // with round buffer sizes.
    for (size_t at = 0; at < frame.size(); at += 70001)
      zxtest::writeAll(fd, frame.substr(at, 70001));
  });
  ZxConnection c("127.0.0.1", peer.port(), ZxConnection::kTcp, kWait);
  int got = 0;
  std::string back = take(c, got);
  ASSERT_EQ(got, static_cast<int>(payload.size())) << c.error().value();
  // Compared inside EXPECT_TRUE so that a mismatch does not print three megabytes.
  EXPECT_TRUE(back == payload);
}

// Each row breaks the frame at a different point, and the code tells which stage refused it: the
// version byte, a length, the cap, the data or the inflating. The version is printed as a signed
// char, so 0xC8 shows as -56.
TEST(ZxConnectionTcp, HostileFramesGiveExactCodesAndTexts) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t maxlength;
    int code;
    const char* text;
  };
  const std::string v2("\x02", 1);
  const size_t big = ZxConnection::kDefaultMaxLength;
  // A length with its top bit set is refused like a zero length and does not become a huge size.
  // The cap rows announce 1025 against a limit of 1024, one more than allowed, and each of the two
  // lengths is tested against it. The hand-written stream holds 2 bytes, so announcing 3 or 1 must
  // fail as well.
  const Case cases[] = {
      {"first byte 3", "\x03", big, 18, "tcp comm version doesn't match - version: 3"},
      {"first byte 0xC8", "\xC8", big, 18, "tcp comm version doesn't match - version: -56"},
      {"closed before anything", "", big, 16, "blank message"},
      {"zero compressed length", v2 + be32(0), big, 20, "no data in comm"},
      {"top bit in the compressed length", v2 + be32(0x80000000u), big, 20, "no data in comm"},
      {"zero packed length", v2 + be32(13) + be32(0), big, 20, "no data in comm"},
      {"closed inside a length", v2 + "\x00\x00", big, 19,
       "couldn't read tcp comm length: connection closed"},
      {"closed inside the data", v2 + be32(13) + be32(2) + kHiStream.substr(0, 5), big, 41,
       "general error"},
      {"compressed length beyond the cap", v2 + be32(1025), 1024, 14,
       "unable to allocate memory for network connection"},
      {"packed length beyond the cap", v2 + be32(13) + be32(1025), 1024, 14,
       "unable to allocate memory for network connection"},
      {"inflates to less than announced", v2 + be32(13) + be32(3) + kHiStream, big, 21,
       "unable to uncompress data"},
      {"inflates to more than announced", v2 + be32(13) + be32(1) + kHiStream, big, 21,
       "unable to uncompress data"},
      {"not a zlib stream", v2 + be32(4) + be32(2) + "junk", big, 21, "unable to uncompress data"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TcpPeer peer([&k](int fd) { zxtest::writeAll(fd, k.bytes); });
    ZxConnection c("127.0.0.1", peer.port(), ZxConnection::kTcp, kWait);
    ASSERT_TRUE(c.active());
    c.maxlength(k.maxlength);
    // A value that no receive would produce, to show that a refused frame leaves the length
    // argument untouched.
    int n = -7;
    char* got = c.receive(n);
    EXPECT_EQ(got, nullptr);
    // Does nothing for the expected null, but frees the buffer if a broken receive() did return
    // one.
    delete[] got;
    EXPECT_EQ(n, -7);
    EXPECT_EQ(c.error().integervalue(), k.code);
    EXPECT_EQ(std::string(c.error().value().value()), k.text);
    EXPECT_EQ(c.handled(), 0u);
  }
}

// Writing to a closed pipe anywhere in the process fails with EPIPE once the library is set up,
// instead of ending the process.
TEST(ZxConnectionInit, IgnoresSigpipeForTheWholeProcess) {
  kilntest::inOwnProcess([] {
    // Puts the default action back first, so an ignored signal found below must come from creating
    // the connection.
    signal(SIGPIPE, SIG_DFL);
    ZxConnection c;
    struct sigaction now {};
    ASSERT_EQ(sigaction(SIGPIPE, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ::close(fds[0]);
    // With the read end closed, a write has no reader left. errno is cleared so that the EPIPE
    // must stem from this very write.
    errno = 0;
    EXPECT_EQ(::write(fds[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(fds[1]);
  });
}

// The steps must keep their order: the client connects, the peer resets, the reset arrives, and
// only then does the client send. Otherwise the send might succeed into the socket buffer, or the
// connect itself might fail.
TEST(ZxConnectionTcp, FrameCutShortBySendingIsAFailureAndRaisesNoSignal) {
  signal(SIGPIPE, SIG_DFL);  // a send without MSG_NOSIGNAL would end the test binary
  std::promise<void> connected;
  std::shared_future<void> go = connected.get_future().share();
  TcpPeer peer([go](int fd) {
    go.wait();  // reset only once the client has finished connecting
    // Lingering switched on with a time of zero makes close() drop the connection with a reset
    // instead of the normal shutdown.
    linger hard{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);  // close with a reset
  });
  ZxConnection c("127.0.0.1", peer.port(), ZxConnection::kTcp, kWait);
  connected.set_value();
  ASSERT_TRUE(c.active());
  peer.join();
  // Joining the peer shows only that it has finished. The reset is visible on this side once
  // poll() reports the socket, so the test waits for that.
  pollfd p{c.handle(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, kWait), 1);  // the reset has arrived

  // Random bytes hardly compress, so there is about a megabyte to push through the broken
  // connection.
  std::string noise(1 << 20, '\0');
  std::mt19937 rng(7);
  for (char& ch : noise) ch = static_cast<char>(rng());
  EXPECT_EQ(c.send(noise.data(), static_cast<int>(noise.size())), -1);
  EXPECT_EQ(c.error().integervalue(), 6);
  EXPECT_EQ(std::string(c.error().value().value()), "couldn't imprint connection");
  EXPECT_EQ(c.handled(), 0u);
}

TEST(ZxConnectionTcp, ConnectFailures) {
  zxtest::LogCapture log;
  // For tcp an empty host is an error, whereas for udp it means broadcast.
  ZxConnection empty("", 1, ZxConnection::kTcp, kWait);
  EXPECT_FALSE(empty.active());
  EXPECT_EQ(empty.error().integervalue(), 32);
  EXPECT_EQ(std::string(empty.error().value().value()), "host name unspecified");

  int port = zxtest::closedPort();
  ZxConnection refused("127.0.0.1", port, ZxConnection::kTcp, kWait);
  EXPECT_FALSE(refused.active());
  EXPECT_EQ(refused.handle(), -1);
  EXPECT_EQ(std::string(refused.error().value().value()), "unable to connect to host");
  // Exactly one line at this point: the refused connect is logged and the empty host before it is
  // not.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0],
            "connect() host[127.0.0.1] port[" + std::to_string(port) + "] Connection refused\n");

  // The .invalid domain is reserved and never resolves, so this reaches the name lookup failure
  // without depending on a real host.
  ZxConnection unknown("no-such-host.invalid", 1, ZxConnection::kTcp, kWait);
  EXPECT_FALSE(unknown.active());
  EXPECT_EQ(std::string(unknown.error().value().value()), "unable to resolve host name");

  // A connection that was never given a host or a socket refuses both directions with the same
  // nonactive error.
  ZxConnection idle;
  EXPECT_EQ(idle.send("x", 1), -1);
  EXPECT_EQ(std::string(idle.error().value().value()), "couldn't use nonactive connection");
  int n = 0;
  EXPECT_EQ(idle.receive(n), nullptr);
  EXPECT_EQ(idle.error().integervalue(), 3);
}

// ---- datagram frames (udp) ----

TEST(ZxConnectionUdp, MessageGoesThroughLoopbackAndTheReplyFindsTheSender) {
  UdpPeer port;  // the listener's socket, lent to the receiving connection
  ZxConnection receiver(port.fd(), ZxConnection::kUdp, kWait);
  ZxConnection sender("127.0.0.1", port.port(), ZxConnection::kUdp, kWait);
  EXPECT_FALSE(sender.active());  // the socket comes with the first send

  ZxMessage m = requestWithStrings();
  ASSERT_TRUE(m.pack());
  // udp returns the message size as given: nothing is compressed, and the header is not counted.
  EXPECT_EQ(sender.send(m.packContents(), m.packSize()), m.packSize());
  EXPECT_TRUE(sender.active());
  EXPECT_EQ(sender.handled(), static_cast<unsigned>(m.packSize()));
  int n = 0;
  std::string got = take(receiver, n);
  ASSERT_EQ(n, m.packSize()) << receiver.error().value();
  expectSameRequest(got);
  EXPECT_EQ(std::string(receiver.address().stringvalue().value()), "127.0.0.1");

  // The receiver was given no host. It can answer only because receiving the datagram stored the
  // sender's address and port.
  EXPECT_EQ(receiver.send("pong", 4), 4);
  EXPECT_EQ(take(sender, n), "pong");
}

TEST(ZxConnectionUdp, SentDatagramMatchesTheHandWrittenLayout) {
  UdpPeer peer;
  ZxConnection c("127.0.0.1", peer.port(), ZxConnection::kUdp, kWait);
  const std::string& msg = zxtest::kDefaultMessage;
  ASSERT_EQ(c.send(msg.data(), static_cast<int>(msg.size())), 80);
  // The header is one version byte and one length, five bytes in all; 0x50 is the 80 that send()
  // returned. The message follows as it is, so unlike tcp there is no second length.
  EXPECT_EQ(peer.receive(kWait), std::string("\x02\x00\x00\x00\x50", 5) + msg);
}

// The length argument differs by row because the refusals happen at different stages. It keeps -7
// when the datagram is too short or has the wrong version, and is 0 or -1 once a declared length
// has been looked at.
TEST(ZxConnectionUdp, HostileDatagramsGiveExactCodesAndTexts) {
  struct Case {
    const char* name;
    std::string bytes;
    int code;
    const char* text;
    int length;
  };
  const std::string v2("\x02", 1);
  const Case cases[] = {
      {"five bytes", v2 + be32(1), 30, "blank message", -7},
      {"first byte 3", "\x03" + be32(1) + "x", 31, "udp comm version doesn't match - version: 3",
       -7},
      {"declares 65530", v2 + be32(65530) + "x", 29, "general error", -1},
      {"declares 0", v2 + be32(0) + "x", 30, "blank message", 0},
      {"declares more than arrived", v2 + be32(10) + "abc", 30, "blank message", -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Two sockets: one is lent to the connection under test, the other plays the sender.
    UdpPeer port, from;
    ZxConnection c(port.fd(), ZxConnection::kUdp, kWait);
    from.sendTo(port.port(), k.bytes);
    int n = -7;
    char* got = c.receive(n);
    EXPECT_EQ(got, nullptr);
    delete[] got;
    EXPECT_EQ(n, k.length);
    EXPECT_EQ(c.error().integervalue(), k.code);
    EXPECT_EQ(std::string(c.error().value().value()), k.text);
  }
}

TEST(ZxConnectionUdp, BytesBeyondTheDeclaredLengthAreIgnored) {
  UdpPeer port, from;
  ZxConnection c(port.fd(), ZxConnection::kUdp, kWait);
  // Declares 3 bytes but carries 5; the surplus must neither be returned nor treated as an error.
  from.sendTo(port.port(), std::string("\x02\x00\x00\x00\x03", 5) + "abcde");
  int n = 0;
  EXPECT_EQ(take(c, n), "abc");
  // The port now is the sender's, taken from the datagram, which is what makes a reply possible.
  EXPECT_EQ(c.port(), from.port());
}

TEST(ZxConnectionUdp, SilentPortTimesOut) {
  UdpPeer port;
  // The wait is short because here it is meant to run out.
  ZxConnection c(port.fd(), ZxConnection::kUdp, 30);
  int n = 0;
  EXPECT_EQ(c.receive(n), nullptr);
  EXPECT_EQ(std::string(c.error().value().value()), "select read timeout");
}

TEST(ZxConnectionUdp, EmptyHostBroadcastsAndKeepsTheAddress) {
  ZxConnection c("", 9, ZxConnection::kUdp, kWait);
  c.send("x", 1);  // may be refused by the network; the address is settled before sending
  EXPECT_TRUE(c.active());
  EXPECT_EQ(std::string(c.address().stringvalue().value()), "255.255.255.255");
  int on = 0;
  socklen_t len = sizeof on;
  // The system refuses to send to the broadcast address unless this option is set on the socket,
  // so the connection has to switch it on itself.
  getsockopt(c.handle(), SOL_SOCKET, SO_BROADCAST, &on, &len);
  EXPECT_EQ(on, 1);
  c.host("127.0.0.1");
  // A new host must discard the address settled for the old one, or later sends would still go to
  // the broadcast address.
  EXPECT_TRUE(c.address().blank());
}

TEST(ZxConnectionUdp, ReleasingALentSocketLeavesItOpen) {
  UdpPeer port;
  {
    ZxConnection c(port.fd(), ZxConnection::kUdp, kWait);
    EXPECT_TRUE(c.active());
    // release() makes the connection forget the descriptor; the one who lent it still has to close
    // it.
    c.release();
    EXPECT_FALSE(c.active());
  }
  EXPECT_TRUE(isOpen(port.fd()));

  // Kept outside the block so that the descriptor number can be tested after the connection is
  // gone.
  int made = -1;
  {
    ZxConnection own("127.0.0.1", port.port(), ZxConnection::kUdp, kWait);
    own.send("x", 1);
    made = own.handle();
    EXPECT_TRUE(isOpen(made));
  }
  EXPECT_FALSE(isOpen(made));  // a socket the connection made is closed with it
}

// ---- raw bytes ----

TEST(ZxConnectionRaw, BytesGoThroughAsTheyAre) {
  std::string seen;
  TcpPeer echo([&seen](int fd) {
    // The client keeps the connection open while it waits for the answer, so silence has to end
    // this read. The short wait of 200 leaves the client, which waits 5000, ample time to get its
    // reply.
    seen = zxtest::readUntilQuiet(fd, 200);
    zxtest::writeAll(fd, "raw reply");
  });
  ZxConnection c("127.0.0.1", echo.port(), ZxConnection::kRawTcp, kWait);
  ASSERT_TRUE(c.active());
  EXPECT_EQ(c.send("raw request", 11), 11);
  int n = 0;
  EXPECT_EQ(take(c, n), "raw reply");
  // Raw bytes are counted as they are in both directions: 11 sent plus 9 received.
  EXPECT_EQ(c.handled(), 20u);
  echo.join();
  EXPECT_EQ(seen, "raw request");
}

// Raw reading treats silence as an empty result, not a failure. The pointer is not null with a
// length of 0, so a caller must test the length and still free the buffer.
TEST(ZxConnectionRaw, NothingArrivingGivesAnEmptyBuffer) {
  TcpPeer silent([](int fd) { zxtest::readUntilQuiet(fd, kWait); });
  ZxConnection c("127.0.0.1", silent.port(), ZxConnection::kRawTcp, 30);
  int n = -1;
  char* got = c.receive(n);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(n, 0);
  delete[] got;
  c.release();
}

TEST(ZxConnectionRaw, MoreThanTheCapIsRefused) {
  TcpPeer peer([](int fd) { zxtest::writeAll(fd, std::string(5000, 'r')); });
  ZxConnection c("127.0.0.1", peer.port(), ZxConnection::kRawTcp, kWait);
  c.maxlength(1024);
  // Once the peer has finished, the 5000 bytes are written, so the cap of 1024 is exceeded without
  // depending on timing.
  peer.join();  // everything is waiting in the socket
  int n = 0;
  EXPECT_EQ(c.receive(n), nullptr);
  EXPECT_EQ(c.error().integervalue(), 14);
}

// ---- waiting, types, compression ----

TEST(ZxConnectionWait, TimeOutsAndFailingWaits) {
  UdpPeer quiet;
  ZxConnection c(quiet.fd(), ZxConnection::kUdp, 20);
  EXPECT_TRUE(c.checkpoint(quiet.fd(), 20, 1));
  EXPECT_EQ(std::string(c.error().value().value()), "select read timeout");
  EXPECT_FALSE(c.checkpoint(quiet.fd(), 20, 2));  // writable at once
  // A negative result from the wait must not be taken for a ready socket.
  EXPECT_FALSE(c._socket_ready(1, -1));
  EXPECT_EQ(c.error().integervalue(), 42);

  // Duplicating and closing gives a descriptor number that was valid a moment ago and is now
  // closed, so the wait fails at once instead of timing out.
  int gone = dup(quiet.fd());
  ::close(gone);
  EXPECT_TRUE(c.checkpoint(gone, 20, 1));
  EXPECT_EQ(std::string(c.error().value().value()), "select read error: Bad file descriptor");
  EXPECT_TRUE(c.checkpoint(gone, 20, 2));
  EXPECT_EQ(std::string(c.error().value().value()), "select write error: Bad file descriptor");
}

// A timed-out wait says so on standard error only where the Python module asked for it.
TEST(ZxConnectionWait, TimeOutIsPrintedOnlyWhenReportingIsOn) {
  UdpPeer quiet;
  ZxConnection c(quiet.fd(), ZxConnection::kUdp, 20);
  ASSERT_FALSE(ZxConnection::reportTimeouts());  // the application's setting
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(c.checkpoint(quiet.fd(), 20, 1));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  // The switch is static and so shared by all connections. It is turned off again before the
  // results are checked, so later tests find the setting they expect.
  ZxConnection::reportTimeouts(true);
  ::testing::internal::CaptureStderr();
  const bool read = c.checkpoint(quiet.fd(), 20, 1);
  const bool write = c.checkpoint(quiet.fd(), 20, 2);  // writable at once: nothing printed
  const std::string err = ::testing::internal::GetCapturedStderr();
  ZxConnection::reportTimeouts(false);
  EXPECT_TRUE(read);
  EXPECT_FALSE(write);
  // Searching backwards from position 0 can match only at the start, which makes this a test for a
  // prefix.
  EXPECT_EQ(err.rfind("checkpoint(): select() timed out: ", 0), 0u) << err;
  // Two waits ran but only the read timed out, so a single line is expected.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(c.error().integervalue(), 42);
}

// The wait is the timeout divided by the divisor, but at least 1000. 30000 / 5 gives 6000, while
// 3000 / 5 would be 600 and 1500 / 2 would be 750, and both are raised to 1000. A timeout of 0
// gives 1000 as well.
TEST(ZxConnectionWait, StepWaits) {
  struct Case {
    int timeout, divisor, expect;
  };
  for (Case k : {Case{30000, 5, 6000}, Case{3000, 5, 1000}, Case{30000, 2, 15000},
                 Case{1500, 2, 1000}, Case{0, 5, 1000}})
    EXPECT_EQ(ZxConnection::stepwait(k.timeout, k.divisor), k.expect) << k.timeout;
}

// Type numbers without a meaning, inside the range (3 and 6) or just outside it (0 and 8), give a
// name rather than a null pointer.
TEST(ZxConnectionTypes, NamesAndSilentSecureTypes) {
  const std::pair<int, const char*> names[] = {{1, "tcp"},         {2, "udp"},     {3, "unknown"},
                                               {4, "raw_tcp"},     {5, "ssl_tcp"}, {6, "unknown"},
                                               {7, "ssl_raw_tcp"}, {0, "unknown"}, {8, "unknown"}};
  for (auto [type, name] : names) EXPECT_STREQ(ZxConnection::stringtype(type), name) << type;

  UdpPeer port;
  for (int type : {ZxConnection::kSslTcp, ZxConnection::kSslRawTcp}) {
    // Each connection gets its own duplicate, so the original socket can be checked as still open
    // at the end.
    ZxConnection c(dup(port.fd()), type, kWait);
    EXPECT_EQ(c.send("x", 1), 0);
    int n = 0;
    EXPECT_EQ(c.receive(n), nullptr);
    // The secure types transfer nothing here and set no error either: the code and text are those
    // of a connection without an error. Only after release() does the nonactive error appear,
    // which shows that the active check comes first.
    EXPECT_EQ(c.error().integervalue(), -1);
    EXPECT_EQ(std::string(c.error().value().value()), "none");
    c.release();
    EXPECT_EQ(c.receive(n), nullptr);
    EXPECT_EQ(c.error().integervalue(), 3);
  }
  EXPECT_TRUE(isOpen(port.fd()));
}

TEST(ZxCompressTest, RoundTripAndExactSize) {
  std::string text(1000, 'z');
  int n = 0;
  std::unique_ptr<char[]> packed(ZxCompress::compact(n, text.data(), 1000));
  // compact() returns an array for the caller to free and puts its length in n.
  ASSERT_NE(packed, nullptr);
  EXPECT_LT(n, 100);
  std::unique_ptr<char[]> back(ZxCompress::uncompact(1000, packed.get(), static_cast<size_t>(n)));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::string(back.get(), 1000), text);
  // The announced size must be exact: one byte less, one byte more or one missing input byte each
  // give null, not a partial result.
  EXPECT_EQ(ZxCompress::uncompact(999, packed.get(), static_cast<size_t>(n)), nullptr);
  EXPECT_EQ(ZxCompress::uncompact(1001, packed.get(), static_cast<size_t>(n)), nullptr);
  EXPECT_EQ(ZxCompress::uncompact(1000, packed.get(), static_cast<size_t>(n - 1)), nullptr);
}

// Announced lengths are bounded by what deflate can make of the bytes received: the most
// compressible body still inflates, a length beyond the bound is refused before any allocation.
TEST(ZxCompressTest, InflationBoundFollowsDeflatesRatio) {
  // 32 MiB of zeros is about the best case for deflate, so it brings a genuine body close to the
  // bound. A bound set slightly too low would refuse it.
  const std::string zeros(32 << 20, '\0');
  int n = 0;
  std::unique_ptr<char[]> packed(
      ZxCompress::compact(n, zeros.data(), static_cast<int>(zeros.size())));
  ASSERT_NE(packed, nullptr);
  EXPECT_GT(zeros.size() / static_cast<size_t>(n), 1000u);  // near deflate's limit of 1032
  std::unique_ptr<char[]> back(
      ZxCompress::uncompact(static_cast<int>(zeros.size()), packed.get(), static_cast<size_t>(n)));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::memcmp(back.get(), zeros.data(), zeros.size()), 0);
  // Asks for 1025 bytes beyond 1032 times the input length, just past what the bound allows. The
  // product is formed as size_t and still fits an int, since the check above keeps n below about
  // 33600.
  EXPECT_EQ(ZxCompress::uncompact(static_cast<int>(1032 * static_cast<size_t>(n) + 1025),
                                  packed.get(), static_cast<size_t>(n)),
            nullptr);
}

TEST(ZxCompressTest, InflationTakesExactlyTheAnnouncedLength) {
  // Spare bytes after a finished stream are accepted, but a stream without its full check value is
  // not, even though both data bytes are already there. Announcing 200000 for a 13-byte stream is
  // beyond the bound; announcing 0 is refused too.
  const struct {
    const char* what;
    std::string stream;
    int length;
    const char* result;  // null: refused
  } cases[] = {
      {"hand-written stream", kHiStream, 2, "hi"},
      {"bytes after the stream are ignored", kHiStream + "junk", 2, "hi"},
      {"announced far beyond the stream", kHiStream, 200000, nullptr},
      {"announced short of the stream", kHiStream, 1, nullptr},
      {"stream cut in its check value", kHiStream.substr(0, 12), 2, nullptr},
      {"no stream", "not zlib at all", 2, nullptr},
      {"empty input", "", 2, nullptr},
      {"nothing announced", kHiStream, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<char[]> out(ZxCompress::uncompact(c.length, c.stream.data(), c.stream.size()));
    if (!c.result) {
      // The unique_ptr still frees the buffer if one comes back against expectation.
      EXPECT_EQ(out, nullptr);
      continue;
    }
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(out.get(), static_cast<size_t>(c.length)), c.result);
  }
}

// Output that compresses well fills the first buffer many times over and comes back exactly.
TEST(ZxCompressTest, OutputPastTheFirstBufferRoundTrips) {
  std::mt19937 rng(11);
  std::string text(1 << 20, 'x');
  // One random byte in every 64 adds variety, so misplaced or repeated pieces of output would
  // differ; a run of one letter alone would hide them.
  for (size_t i = 0; i < text.size(); i += 64) text[i] = static_cast<char>(rng());
  int n = 0;
  std::unique_ptr<char[]> packed(
      ZxCompress::compact(n, text.data(), static_cast<int>(text.size())));
  ASSERT_NE(packed, nullptr);
  // Inflates with zlib directly first, so a fault in compact() cannot be hidden by a matching one
  // in uncompact().
  EXPECT_EQ(inflate(std::string(packed.get(), static_cast<size_t>(n)), text.size()), text);
  std::unique_ptr<char[]> back(
      ZxCompress::uncompact(static_cast<int>(text.size()), packed.get(), static_cast<size_t>(n)));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(std::string(back.get(), text.size()) == text);
}
