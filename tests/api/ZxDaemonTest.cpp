/*
 * Runs a daemon against real sockets on the loopback address and checks what its loop, rejection,
 * replies, output redirection and log clean-up do. Most tests open port 0, read the assigned
 * number back with port(0), send something, and then call eventloop in the same thread, which
 * works because the kernel queues what arrives before the loop reads it. The Recorder keeps what
 * was handed over, and the LogCapture keeps the lines written. The size limit and the defaults
 * root outlive a daemon object, so the fixture sets them back after each test.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ZxDaemon.h"
#include "ZxGolden.h"
#include "ZxLogCapture.h"
#include "ZxSeams.h"
#include "ZxStringList.h"
#include "ZxTempDir.h"
#include "ZxTestPeer.h"

namespace {
using zxtest::LogCapture;
using zxtest::UdpPeer;

// The first octet sits in the top byte, so 0x7F, 0, 0, 1 reads as 127.0.0.1.
constexpr uint32_t kLoopback = 0x7F000001;

// Holds copies, so a test can look at them after eventloop has returned, when the message and
// connection may be gone.
struct Seen {
  int tag;
  std::string mac;
  int version;
  // Kept apart from the message's version to show that the loop passes that version on to the
  // connection.
  int connectionVersion;
  uint32_t address;
};

// Records what the loop hands over.
class Recorder : public ZxDaemon {
 public:
  std::vector<Seen> seen;
  int raw = 0;

  void eventhandler(int tag, ZxMessage& m, ZxConnection& c) override {
    seen.push_back(
        Seen{tag, m.macaddress().value().value(), m.version(), c.version(), m.address().value()});
  }
  // The buffer from receive belongs to the caller and is an array, hence delete[]; its content
  // does not matter here, only that the call took place.
  void connhandler(ZxConnection& c) override {
    ++raw;
    int n = 0;
    delete[] c.receive(n);
  }
};

std::string packed(ZxPack& p) {
  EXPECT_TRUE(p.pack());
  // The size is passed explicitly because packed bytes can contain zeros, which would end a plain
  // C string early.
  return std::string(p.packContents(), static_cast<size_t>(p.packSize()));
}

// Puts a raw payload into the form the daemon reads: a byte 2, the length in four bytes with the
// highest first, then the payload. The length leaves out these five leading bytes, so 80 bytes of
// payload start with 02 00 00 00 50.
std::string frame(const std::string& bytes) {
  std::string f(1, '\x02');
  unsigned n = static_cast<unsigned>(bytes.size());
  f += {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
        static_cast<char>(n)};
  return f + bytes;
}

// A failed ASSERT here leaves only this helper; the calling test records the failure but carries
// on.
void sendDatagram(int port, ZxMessage& m) {
  ZxConnection c("127.0.0.1", port, ZxConnection::kUdp, 2000);
  ASSERT_TRUE(m.pack());
  ASSERT_GT(c.send(m.packContents(), m.packSize()), 0);
}

// The reply read from a connection, decoded.
std::unique_ptr<ZxMessage> replyOn(ZxConnection& c) {
  int n = 0;
  // Takes over the received array. Without a reply the result is null, so callers assert on it
  // before they read any field.
  std::unique_ptr<char[]> b(c.receive(n));
  if (!b) return nullptr;
  auto m = std::make_unique<ZxMessage>();
  EXPECT_EQ(m->unpack(b.get(), n), ZxPack::kDecoded);
  return m;
}

// The client configuration is "<root>/etc/zx.conf" of the test's own.
class DaemonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keeps the tests that end by a time-out short.
    d.timeout(100);
    ZxDaemon::setSizeLimit(-1);
    // The folder has to exist before conf runs, since an ofstream creates files but no
    // directories.
    mkdir((root / "etc").c_str(), 0755);
    zxseam::setDefaultsRoot(root.path().c_str());
  }
  void TearDown() override {
    ZxDaemon::setSizeLimit(-1);
    zxseam::setDefaultsRoot("");
  }
  // The stream is a temporary, so the file is written and closed when the statement ends. A second
  // call replaces the earlier text.
  void conf(const std::string& text) { std::ofstream(root / "etc/zx.conf") << text; }
  void restrictDomain() { conf("client_flags = restrict_domain\n"); }
  // Members are destroyed in reverse order, so the daemon goes first while the log capture and the
  // folder still exist.
  ZxTempDir root;
  LogCapture log;
  Recorder d;
};

TEST_F(DaemonTest, CountedLoopEndsAtTheFirstTimeOut) {
  ASSERT_TRUE(d.openport(kLoopback, 0, 2));
  // The argument counts messages, not milliseconds. With nothing sent, the first time-out ends the
  // loop long before 300 turns.
  EXPECT_EQ(d.eventloop(300), 0);
  EXPECT_TRUE(d.seen.empty());
  EXPECT_EQ(d.eventloop(0), 0);
}

TEST_F(DaemonTest, HandsEachMessageOverAndCountsThem) {
  ASSERT_TRUE(d.openport(kLoopback, 0, 2));
  ZxMessage plain(100);
  sendDatagram(d.port(0), plain);
  ZxMessage marked(101);
  marked.macaddress(ZxMacAddress("00:11:22:33:44:55"));
  marked.version(600);
  sendDatagram(d.port(0), marked);
  // Hand-written: the default message with tag 102 and without its version field.
  std::string bare = zxtest::kDefaultMessage;
  // Offset 11 is the low byte of the tag. It is patched before the erase, though the cut at 56
  // lies behind it and would not move it.
  bare[11] = 102;
  bare.erase(56, 8);
  UdpPeer raw;
  raw.sendTo(d.port(0), frame(bare));

  EXPECT_EQ(d.eventloop(3), 3);
  ASSERT_EQ(d.seen.size(), 3u);
  EXPECT_EQ(d.seen[0].tag, 100);
  // The last four pairs are 127, 0, 0 and 1 in hexadecimal.
  EXPECT_EQ(d.seen[0].mac, "EE:EE:7F:00:00:01");  // named after the sender's address
  EXPECT_EQ(d.seen[0].version, 530);
  EXPECT_EQ(d.seen[0].connectionVersion, 530);
  EXPECT_EQ(d.seen[0].address, kLoopback);
  EXPECT_EQ(d.seen[1].tag, 101);
  EXPECT_EQ(d.seen[1].mac, "00:11:22:33:44:55");
  EXPECT_EQ(d.seen[1].connectionVersion, 600);
  EXPECT_EQ(d.seen[2].tag, 102);
  // A message without the field counts as version 350, not as the 530 that a new message carries.
  EXPECT_EQ(d.seen[2].version, 350);
  EXPECT_EQ(d.seen[2].connectionVersion, 350);
}

TEST_F(DaemonTest, CountedLoopThatMeetsATimeOutReturnsZero) {
  ASSERT_TRUE(d.openport(kLoopback, 0, 2));
  ZxMessage m(100);
  sendDatagram(d.port(0), m);
  // One message is handled, yet the time-out while waiting for the second makes the result 0
  // rather than 1.
  EXPECT_EQ(d.eventloop(5), 0);
  EXPECT_EQ(d.seen.size(), 1u);
}

TEST_F(DaemonTest, RefusedAndUndecodableMessagesAreNotHandled) {
  ASSERT_TRUE(d.openport(kLoopback, 0, 2));
  ZxMessage zero(0);
  sendDatagram(d.port(0), zero);
  UdpPeer raw;
  raw.sendTo(d.port(0), frame("not a message"));
  std::string cut = zxtest::kDefaultMessage;  // tag 100, cut inside the hardware address
  cut[11] = 100;
  raw.sendTo(d.port(0), frame(cut.substr(0, 40)));
  // A time-out would give 0 as well, so it is the empty list below that proves nothing reached the
  // handler.
  EXPECT_EQ(d.eventloop(3), 0);
  EXPECT_TRUE(d.seen.empty());
}

TEST_F(DaemonTest, RestrictedDomainIgnoresDatagramsWithoutDomain) {
  restrictDomain();
  ASSERT_TRUE(d.openport(kLoopback, 0, 2));
  UdpPeer sender;
  ZxMessage none(100);
  sender.sendTo(d.port(0), frame(packed(none)));
  ZxMessage farm(101);
  farm.kilndomain("farm");
  sender.sendTo(d.port(0), frame(packed(farm)));
  // The ignored datagram uses up one of the two turns but is not counted in the result. If it took
  // no turn, the loop would wait for another message, time out and return 0.
  EXPECT_EQ(d.eventloop(2), 1);
  ASSERT_EQ(d.seen.size(), 1u);
  EXPECT_EQ(d.seen[0].tag, 101);
  // Both datagrams left from this one socket, so an answer to either would arrive here.
  EXPECT_EQ(sender.receive(100), "");  // datagram senders get no answer
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "WARNING: ignoring undefined domain communication - 127.0.0.1\n");
}

TEST_F(DaemonTest, RestrictedDomainAnswersTcpWithTagZero) {
  restrictDomain();
  ASSERT_TRUE(d.openport(kLoopback, 0));
  ZxConnection client("127.0.0.1", d.port(0), ZxConnection::kTcp, 2000);
  ASSERT_TRUE(client.active());
  ZxMessage none(100);
  ASSERT_TRUE(none.pack());
  ASSERT_GT(client.send(none.packContents(), none.packSize()), 0);
  // The message is not handed over, but unlike a datagram sender the TCP client gets an answer,
  // which waits in its socket until it is read below.
  EXPECT_EQ(d.eventloop(1), 0);
  EXPECT_TRUE(d.seen.empty());
  auto answer = replyOn(client);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->tag(), 0);
  EXPECT_EQ(answer->macaddress().value(), ZxConnection::primarymacaddress().value());
}

// The counterpart of the restricted tests: the same message without a domain, but no configuration
// file in the test's root.
TEST_F(DaemonTest, UnrestrictedLoopTakesMessagesWithoutDomain) {
  ASSERT_TRUE(d.openport(kLoopback, 0));
  ZxConnection client("127.0.0.1", d.port(0), ZxConnection::kTcp, 2000);
  ZxMessage none(100);
  ASSERT_TRUE(none.pack());
  ASSERT_GT(client.send(none.packContents(), none.packSize()), 0);
  EXPECT_EQ(d.eventloop(1), 1);
  ASSERT_EQ(d.seen.size(), 1u);
  EXPECT_EQ(d.seen[0].address, kLoopback);
}

TEST_F(DaemonTest, RawPortsGoToTheConnectionHandler) {
  ASSERT_TRUE(d.openport(kLoopback, 0, ZxConnection::kRawTcp));
  ZxConnection client("127.0.0.1", d.port(0), ZxConnection::kRawTcp, 2000);
  // Three bare bytes without the frame's leading byte and length; a raw port passes the connection
  // on without decoding a message.
  ASSERT_EQ(client.send("abc", 3), 3);
  EXPECT_EQ(d.eventloop(1), 1);
  EXPECT_EQ(d.raw, 1);
  EXPECT_TRUE(d.seen.empty());
}

TEST_F(DaemonTest, EndlessLoopOutlivesTimeOutsAndStopsAtTheSizeLimit) {
  ZxDaemon::setSizeLimit(100);
  ASSERT_TRUE(d.openport(kLoopback, 0, 2));
  // Read before the thread starts, so that the thread does not touch the daemon while the loop is
  // using it.
  const int port = d.port(0);
  std::thread sender([port] {
    // Several server time-outs pass before and between the messages.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ZxMessage small(100);  // 80 bytes: under the limit
    sendDatagram(port, small);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ZxMessage big(101);
    // Sixty characters on top of the 80 bytes take this message past the limit of 100.
    big.user(std::string(60, 'u').c_str());
    sendDatagram(port, big);
  });
  // A count of -1 sets no end, so only the big message stops the loop. The result is 2 because
  // that message is still handled before the loop ends.
  EXPECT_EQ(d.eventloop(-1), 2);
  sender.join();
  ASSERT_EQ(d.seen.size(), 2u);
  EXPECT_EQ(d.seen[1].tag, 101);
}

TEST_F(DaemonTest, RejectAnswersASecondRankConnectionWithTagFive) {
  ASSERT_TRUE(d.addport(kLoopback, 0, 0, ZxConnection::kTcp, 3));
  ASSERT_TRUE(d.openport());
  ZxAddress from;
  EXPECT_FALSE(d.reject(from));  // nobody waiting

  ZxConnection client("127.0.0.1", d.port(0), ZxConnection::kTcp, 2000);
  ZxMessage m(100);
  ASSERT_TRUE(m.pack());
  ASSERT_GT(client.send(m.packContents(), m.packSize()), 0);
  // Waits until the connection shows up at the listening socket, so that reject finds it instead
  // of racing with the client.
  pollfd p{d.sock(0), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_TRUE(d.reject(from));
  EXPECT_EQ(from.value(), kLoopback);
  // Whatever wait reject uses, the time-out set in SetUp must still be in force afterwards.
  EXPECT_EQ(d.timeout(), 100);
  auto answer = replyOn(client);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->tag(), 5);
  EXPECT_EQ(answer->version(), 350);
}

TEST_F(DaemonTest, RejectWithoutSecondRankPortsReturnsAtOnce) {
  Recorder empty;
  ZxAddress from;
  EXPECT_FALSE(empty.reject(from));  // no port: no one-second wait either
  ASSERT_TRUE(d.openport(kLoopback, 0, 2));
  EXPECT_FALSE(d.reject(from));

  Recorder udp;
  ASSERT_TRUE(udp.addport(kLoopback, 0, 0, 2, 3));
  ASSERT_TRUE(udp.openport());
  ZxMessage m(100);
  sendDatagram(udp.port(0), m);
  pollfd p{udp.sock(0), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_FALSE(udp.reject(from));  // datagram senders are not answered
}

// A port that cannot be opened is the caller's to handle: the process goes on.
TEST_F(DaemonTest, FailedOpenportReturnsFalse) {
  EXPECT_FALSE(d.openport(0xC0000201, 0));  // 192.0.2.1: not this host's
  EXPECT_FALSE(d.active());
  ASSERT_FALSE(log.lines().empty());
  // A search backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the rest of the line open.
  EXPECT_EQ(log.lines().back().rfind("ERROR: tcp bind fail: ", 0), 0u);

  Recorder fine;
  EXPECT_TRUE(fine.openport(kLoopback, 0, 2));
}

TEST_F(DaemonTest, ReplyStampsTheHostsHardwareAddress) {
  ASSERT_TRUE(d.openport(kLoopback, 0));
  ZxConnection client("127.0.0.1", d.port(0), ZxConnection::kTcp, 2000);
  // The caller owns the connection that service returns. The client has already connected, so
  // there is one to fetch.
  std::unique_ptr<ZxConnection> c(d.service(-1));
  ASSERT_NE(c, nullptr);
  ZxMessage m(42);
  // An address that differs from the host's, to show that reply overwrites it before sending.
  m.macaddress(ZxMacAddress("12:34:56:78:9A:BC"));
  EXPECT_TRUE(d.reply(m, *c));
  EXPECT_EQ(m.packSize(), 0);  // the packed bytes are let go
  auto answer = replyOn(client);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->tag(), 42);
  EXPECT_EQ(answer->macaddress().value(), ZxConnection::primarymacaddress().value());

  ZxConnection idle;  // not connected
  EXPECT_FALSE(d.reply(m, idle));
  EXPECT_EQ(log.lines().back(), "ERROR: unable to reply - couldn't use nonactive connection\n");
}

TEST_F(DaemonTest, DisplayNamesEveryPort) {
  ASSERT_TRUE(d.openport(kLoopback, 0, 2));
  // Drops whatever opening the port has written, so the count covers display alone.
  log.clear();
  d.display();
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0],
            "INFO: opened address: 127.0.0.1 port: " + std::to_string(d.port(0)) + " type: udp.\n");
  EXPECT_EQ(log.lines()[1].rfind("INFO: mac address: ", 0), 0u);
}

// Each line is written only when its category is enabled in the verbosity.
TEST_F(DaemonTest, LinesFollowTheirVerbosityBit) {
  ASSERT_TRUE(d.openport(kLoopback, 0, 2));
  restrictDomain();
  UdpPeer sender;
  ZxMessage none(100), m(42);
  ZxConnection idle;
  struct Case {
    const char* what;
    int bit;
    std::function<void()> act;
    size_t lines;
  };
  // The openport case uses a Recorder of its own, so d keeps its port for the domain case that
  // follows.
  const Case cases[] = {
      {"display", ZxDebug::kInfo, [&] { d.display(); }, 2},
      {"pipe", ZxDebug::kInfo, [&] { d.redirectOutput("stdout", 1); }, 1},
      {"reply", ZxDebug::kError, [&] { d.reply(m, idle); }, 1},
      {"openport", ZxDebug::kError, [] { Recorder().openport(0xC0000201, 0); }, 1},
      {"domain", ZxDebug::kWarning,
       [&] {
         sender.sendTo(d.port(0), frame(packed(none)));
         EXPECT_EQ(d.eventloop(1), 0);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // First all bits except the case's own, then that bit alone: the first run must be silent and
    // the second must write. Every action therefore has to work twice in a row.
    zx_debug_verbosity(~c.bit);
    log.clear();
    c.act();
    EXPECT_TRUE(log.lines().empty());
    zx_debug_verbosity(c.bit);
    c.act();
    EXPECT_EQ(log.lines().size(), c.lines);
  }
}

// A folder of its own under the system's temporary folder, removed afterwards.
class LogFolder {
 public:
  LogFolder() {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char t[] = "/tmp/zxdaemon-XXXXXX";
    _path = mkdtemp(t);
  }
  ~LogFolder() { std::filesystem::remove_all(_path); }
  std::string path(const std::string& name) const { return _path + "/" + name; }

 private:
  std::string _path;
};

void touch(const std::string& path, time_t mtime) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  ::close(fd);
  // Access and modification time in whole seconds. They are set after the file is created, since
  // creating it stamps the current time.
  timespec t[2] = {{mtime, 0}, {mtime, 0}};
  utimensat(AT_FDCWD, path.c_str(), t, 0);
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

TEST_F(DaemonTest, StandardStreamsStayWhereTheyAre) {
  d.redirectOutput("stderr", 5);
  d.redirectOutput("", 5);
  EXPECT_EQ(d.outputpath().length(), 0);
  d.manageLogs();  // nothing stored: nothing to do
  // Three calls but a single line: only one of the two redirections reports, and manageLogs adds
  // nothing.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "INFO: pipe output to STDOUT\n");
}

TEST_F(DaemonTest, RedirectsOutputAndErrorsToTheLogFile) {
  LogFolder dir;
  const std::string file = dir.path("daemon.log");
  // Text still in the stdio buffers would otherwise end up in the log file once the descriptors
  // are switched.
  fflush(stdout);
  fflush(stderr);
  // The redirection changes descriptors 1 and 2 for the whole process, so duplicates are kept to
  // restore them.
  const int out = dup(STDOUT_FILENO), err = dup(STDERR_FILENO);
  d.redirectOutput(file.c_str(), 3);
  std::fputs("to out\n", stdout);
  // Flushing after each write fixes the order in the file and gets the text out before the
  // descriptors are switched back.
  fflush(stdout);
  std::fputs("to err\n", stderr);
  fflush(stderr);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  ::close(out);
  ::close(err);
  EXPECT_EQ(d.outputpath(), ZxString(file.c_str()));
  // The capture still receives this line, and the file does not contain it: it is written before
  // the debug log moves.
  EXPECT_EQ(log.lines().back(), "INFO: redirecting output to: '" + file + "'\n");

  // The debug log follows the output into the file.
  ZxDebugLine(ZxDebug::kInfo) << "INFO: after";
  EXPECT_EQ(LogCapture::linesOf(file),
            (std::vector<std::string>{"to out\n", "to err\n", "INFO: after\n"}));
}

TEST_F(DaemonTest, UnopenableOutputLeavesTheStreamsAlone) {
  LogFolder dir;
  d.redirectOutput(dir.path("missing/daemon.log").c_str(), 3);
  // F_GETFD fails with -1 on a closed descriptor, so this shows that standard output is still
  // open.
  EXPECT_NE(fcntl(STDOUT_FILENO, F_GETFD), -1);
  EXPECT_EQ(log.lines().back().rfind("ERROR: couldn't open output file: ", 0), 0u);
}

TEST_F(DaemonTest, ManageLogsKeepsTheNewest) {
  LogFolder dir;
  const std::string base = dir.path("daemon.log");
  // Modification times out of name order: .3 and .1 are the newest.
  const time_t times[] = {1000, 5000, 2000, 6000, 3000};
  // The index is both the suffix and the place in times, so daemon.log.3 gets 6000.
  for (int i = 0; i < 5; ++i) touch(base + "." + std::to_string(i), times[i]);
  const int out = dup(STDOUT_FILENO), err = dup(STDERR_FILENO);
  d.redirectOutput(base.c_str(), 2);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  ::close(out);
  ::close(err);
  // Newest first the order is .3, .1, .4, .2, .0. With a limit of 2 the first two stay and the
  // others go in that order; the current daemon.log is not counted.
  d.manageLogs();
  EXPECT_TRUE(exists(base + ".1"));
  EXPECT_TRUE(exists(base + ".3"));
  for (int i : {0, 2, 4}) EXPECT_FALSE(exists(base + "." + std::to_string(i))) << i;
  // Written to the redirected output, where the debug log now goes.
  EXPECT_EQ(LogCapture::linesOf(base),
            (std::vector<std::string>{"INFO: removing log file: " + base + ".4\n",
                                      "INFO: removing log file: " + base + ".2\n",
                                      "INFO: removing log file: " + base + ".0\n"}));
}

TEST(ZxDaemonFiles, CompareOrdersNewestFirst) {
  LogFolder dir;
  const std::string a = dir.path("a"), b = dir.path("b");
  touch(a, 1000);
  touch(b, 2000);
  ZxString sa(a.c_str()), sb(b.c_str());
  // The result 1 sorts the first argument behind the second: a has time 1000 and b has 2000, so b
  // comes first.
  EXPECT_EQ(zx_daemon_filecmp(&sa, &sb), 1);
  EXPECT_EQ(zx_daemon_filecmp(&sb, &sa), -1);
  EXPECT_EQ(zx_daemon_filecmp(&sa, &sa), 0);
}

}  // namespace
