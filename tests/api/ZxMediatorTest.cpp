/*
 * Checks how ZxMediator takes in notifications, both through a real datagram socket on the
 * loopback network and by direct calls to its handlers. The helpers pack a message and Sender
 * frames it and sends it from a chosen address. The test then runs eventloop and looks at the
 * post, the text buffer and the statistics. What is accepted depends on the sender's address, the
 * farm domain and the class of the content, so the refusal tests check that the mediator's state
 * stays at its defaults.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "ZxLogCapture.h"
#include "ZxMediator.h"
#include "ZxSeams.h"
#include "ZxStringList.h"
#include "ZxTempDir.h"

namespace {
using zxtest::LogCapture;

constexpr uint32_t kLoopback = 0x7F000001;

std::string packed(ZxPack& p) {
  // pack() has to run first, since packContents() and packSize() describe its result. The size is
  // passed on because packed bytes contain zeros that would end a C string.
  EXPECT_TRUE(p.pack());
  return std::string(p.packContents(), static_cast<size_t>(p.packSize()));
}

std::string be32(unsigned v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// Start byte 2, the length as four big-endian bytes, then the message: "ab" becomes 02 00 00 00 02
// 61 62.
std::string frame(const std::string& bytes) {
  return std::string(1, '\x02') + be32(static_cast<unsigned>(bytes.size())) + bytes;
}

// Sends datagram frames from a loopback address of the test's choice.
class Sender {
 public:
  explicit Sender(const char* from) {
    _fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, from, &a.sin_addr);
    bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  ~Sender() { ::close(_fd); }
  void send(int port, const std::string& message) const {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(kLoopback);
    to.sin_port = htons(static_cast<uint16_t>(port));
    const std::string f = frame(message);
    sendto(_fd, f.data(), f.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  void send(int port, ZxMessage& m) const { send(port, packed(m)); }

 private:
  int _fd = -1;
};

std::string postNotice(const char* triggers) {
  ZxMessage m(ZxMediator::kPost);
  auto* p = new ZxPost;
  p->triggers(triggers);
  p->port(4000);
  m.content(p);
  return packed(m);
}

std::string textNotice(std::initializer_list<const char*> items) {
  ZxMessage m(ZxMediator::kText);
  auto* l = new ZxStringList;
  for (const char* s : items) l->append(new ZxString(s));
  m.content(l);
  return packed(m);
}

std::string statsNotice() {
  ZxMessage m(ZxMediator::kStats);
  auto* s = new ZxPropertyHash;
  s->set(new ZxProperty(2, "processors", "8"), "host.processors");
  m.content(s);
  return packed(m);
}

class MediatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m.timeout(100);
    ASSERT_TRUE(m.openport(0, 0, 2));
    m.supervisor(ZxAddress(kLoopback));
  }
  // Declared before the mediator, so the capture is in place when the mediator is built and is
  // still there when it is destroyed.
  LogCapture log;
  ZxMediator m;
};

TEST_F(MediatorTest, KeepsPostTextAndStatisticsFromItsSupervisor) {
  Sender supervisor("127.0.0.1");
  supervisor.send(m.port(0), postNotice("job-done"));
  supervisor.send(m.port(0), textNotice({"ab", "ignored"}));
  supervisor.send(m.port(0), textNotice({"cd"}));
  supervisor.send(m.port(0), statsNotice());

  EXPECT_EQ(m.eventloop(4), 4);
  EXPECT_EQ(m.post().triggers(), ZxString("job-done"));
  EXPECT_EQ(m.post().port(), 4000);
  // Each text notice adds its first string to the buffer: "ab" from the first, "cd" from the
  // second, while "ignored" is dropped.
  EXPECT_EQ(m.buffer(), ZxString("abcd"));
  // A copy that outlives the message it came in.
  ASSERT_EQ(m.stats().count(), 1);
  const ZxProperty* kept = m.stats().get("host.processors");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->cls(), 2);
  EXPECT_EQ(kept->name(), ZxString("processors"));
  EXPECT_EQ(kept->value(), ZxString("8"));

  // Nothing more arrives: one short time-out and the loop gives 0.
  EXPECT_EQ(m.eventloop(300), 0);
}

TEST_F(MediatorTest, ForgedSenderIsIgnored) {
  Sender forger("127.0.0.2");
  forger.send(m.port(0), postNotice("forged"));
  forger.send(m.port(0), textNotice({"xx"}));
  forger.send(m.port(0), statsNotice());
  Sender supervisor("127.0.0.1");
  supervisor.send(m.port(0), textNotice({"ok"}));

  // Refused senders still count as handled: three forged messages and one real one give 4. Each
  // forged one leaves one log line and no change of state.
  EXPECT_EQ(m.eventloop(4), 4);
  EXPECT_EQ(m.post().triggers().length(), 0);
  EXPECT_EQ(m.buffer(), ZxString("ok"));
  EXPECT_EQ(m.stats().count(), 0);
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.lines()[0], "WARNING: ignoring notification from 127.0.0.2\n");
}

// The farm-domain rule of the wait comes from the client configuration.
TEST_F(MediatorTest, RestrictDomainInTheClientConfigurationRefusesPostsWithoutDomain) {
  ZxTempDir root;
  mkdir((root / "etc").c_str(), 0755);
  // The stream is a temporary that closes at the end of this statement, so the line is on disk
  // before the mediator can read the configuration.
  std::ofstream(root / "etc/zx.conf") << "client_flags = restrict_domain\n";
  zxseam::setDefaultsRoot(root.path().c_str());
  Sender supervisor("127.0.0.1");
  supervisor.send(m.port(0), postNotice("no-domain"));
  ZxMessage farm(ZxMediator::kPost);
  auto* p = new ZxPost;
  p->triggers("farm-done");
  farm.content(p);
  farm.kilndomain("farm");
  supervisor.send(m.port(0), farm);

  const int handled = m.eventloop(2);
  // Set again before the checks, because a failing ASSERT leaves the test at once and the
  // temporary root would stay in force for later tests.
  zxseam::setDefaultsRoot("");
  // Unlike a message from a wrong address, a post without a domain is not counted: two were sent,
  // one was handled.
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(m.post().triggers(), ZxString("farm-done"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "WARNING: ignoring undefined domain communication - 127.0.0.1\n");
}

TEST_F(MediatorTest, NoRegisteredSupervisorHearsNobody) {
  m.supervisor(ZxAddress());
  Sender supervisor("127.0.0.1");
  supervisor.send(m.port(0), postNotice("done"));
  EXPECT_EQ(m.eventloop(1), 1);
  EXPECT_EQ(m.post().triggers().length(), 0);
}

// The content type announced in the envelope differs from the content's own: nothing changes.
TEST_F(MediatorTest, ContentOfAnotherTypeThanAnnouncedChangesNothing) {
  std::string bytes = postNotice("done");
  const std::string announced = std::string("\x00\x04\x00\x01", 4) + be32(zxtype::ZxPost);
  // The field is tag 4, type code 1 and a four-byte class id. Its replacement has the same size,
  // so the other lengths in the message stay right.
  const size_t at = bytes.find(announced);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, announced.size(),
                std::string("\x00\x04\x00\x01", 4) + be32(zxtype::ZxStringList));
  Sender supervisor("127.0.0.1");
  supervisor.send(m.port(0), bytes);
  EXPECT_EQ(m.eventloop(1), 1);
  EXPECT_EQ(m.post().triggers().length(), 0);
}

// Calls the handlers without a socket. The connection carries the supervisor's address, so the
// sender check passes and the tag and content alone decide the outcome.
class MediatorHandlerTest : public ::testing::Test {
 protected:
  MediatorHandlerTest() {
    m.supervisor(ZxAddress(kLoopback));
    from.address(ZxAddress(kLoopback));
  }
  LogCapture log;
  ZxMediator m;
  ZxConnection from;
};

// A record of the wrong class for its tag is never taken for the right one.
TEST_F(MediatorHandlerTest, EachTagTakesOnlyItsOwnRecordClass) {
  const struct {
    int tag;
    // The lambdas spell out their return type because one returning ZxStringList* would not
    // convert to this pointer type. Each call makes a new record, as the message deletes its
    // content.
    ZxPack* (*make)();
  } cases[] = {
      {ZxMediator::kPost, []() -> ZxPack* { return new ZxStringList; }},
      {ZxMediator::kText, []() -> ZxPack* { return new ZxPost; }},
      {ZxMediator::kStats, []() -> ZxPack* { return new ZxPost; }},
      {ZxMediator::kPost, []() -> ZxPack* { return nullptr; }},
      {ZxMediator::kText, []() -> ZxPack* { return nullptr; }},
  };
  for (const auto& c : cases) {
    ZxMessage msg(c.tag);
    msg.content(c.make());
    m.eventhandler(c.tag, msg, from);
  }
  EXPECT_EQ(m.post().triggers().length(), 0);
  EXPECT_EQ(m.post().port(), -1);
  EXPECT_EQ(m.buffer().length(), 0);
  EXPECT_EQ(m.stats().count(), 0);
}

TEST_F(MediatorHandlerTest, EmptyTextAppendsNothingOtherTagsAreIgnored) {
  ZxMessage empty(ZxMediator::kText);
  empty.content(new ZxStringList);
  m.respondText(empty, from);
  EXPECT_EQ(m.buffer().length(), 0);

  // eventhandler chooses the operation by tag and has none for 1102, while respondPost goes by the
  // content and does not look at the tag.
  ZxMessage other(1102);
  auto* p = new ZxPost;
  p->triggers("x");
  other.content(p);
  m.eventhandler(1102, other, from);
  EXPECT_EQ(m.post().triggers().length(), 0);

  m.respondPost(other, from);  // the operation itself takes it
  EXPECT_EQ(m.post().triggers(), ZxString("x"));
}

TEST(ZxMediatorRecord, NamesAndDefaults) {
  ZxMediator m;
  EXPECT_EQ(m.type(), 200000);
  EXPECT_EQ(m.typeXML(), ZxString("mediator"));
  EXPECT_EQ(m.post().pid(), -1);
  EXPECT_EQ(m.stats().count(), 0);
  EXPECT_TRUE(m.supervisor().blank());
  ZxPost p;
  p.triggers("t");
  m.post(p);
  EXPECT_EQ(m.post().triggers(), ZxString("t"));
}

}  // namespace
