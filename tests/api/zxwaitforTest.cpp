// Event posts and the wait for one: registration (1100), the supervisor's datagram (1101) to the
// announced port, and the acknowledgement (1102).

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "ZxApiTestEnv.h"
#include "ZxAssignment.h"
#include "ZxPost.h"
#include "ZxSeams.h"
#include "zxassign.h"
#include "zxsubmit.h"

using namespace zxtest;

namespace {

// Sends a 1101 notification holding a fired post to 127.0.0.1:port, from 127.0.0.1.
void notify(int port, const char* triggers) {
  ZxMessage m(1101);
  auto* post = new ZxPost;
  post->triggers(triggers);
  post->id(5);
  m.content(post);
  m.pack();
  // The packed bytes go in with an explicit length because they may hold zero bytes, at which a
  // plain C string would end.
  std::string frame = SupervisorStandIn::udpFrame(
      std::string(m.packContents(), static_cast<size_t>(m.packSize())), 2);
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<uint16_t>(port));
  sendto(fd, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  ::close(fd);
}

// Gives null unless the request holds a ZxPostList with exactly one post. A request with no
// content also gives null, since dynamic_cast passes null through. The caller does not own the
// post.
const ZxPost* firstPost(const Request& r) {
  auto* l = dynamic_cast<ZxPostList*>(r.content.get());
  return l && l->length() == 1 ? l->get(0) : nullptr;
}

class WaitTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    zxseam::setReceiveTimeout(100);
  }
};

// Each read of the clock is 11 seconds after the one before.
std::atomic<long long> g_ticks{0};
// The post-increment makes the first read after a reset 1700000000 and the second 1700000011. Any
// two reads are thus more than 10 seconds apart, so a wait limited to 10 expires without real time
// passing. The counter is atomic, so reads from different threads still get distinct times.
time_t steppingClock() {
  return static_cast<time_t>(1700000000 + 11 * g_ticks++);
}

}  // namespace

TEST_F(WaitTest, ReturnsWhenTheSupervisorFiresThePost) {
  // The registration itself triggers the notification: the hook reads the port out of the recorded
  // post and sends the datagram there.
  supe.onRecord([](const Request& r) {
    if (r.tag != 1100) return;
    if (const ZxPost* p = firstPost(r)) notify(p->port(), "done-job7");
  });
  ZxString triggers("done-job7");
  EXPECT_TRUE(zxwaitfor(triggers, 0));

  // These two stop the test early, so front() and back() below are not called on an empty list.
  ASSERT_EQ(supe.count(1100, false), 1);
  ASSERT_EQ(supe.count(1102, false), 1);
  const Request reg = supe.requests().front();
  EXPECT_EQ(reg.contenttype, zxtype::ZxPostList);
  const ZxPost* sent = firstPost(reg);
  ASSERT_NE(sent, nullptr);
  EXPECT_STREQ(sent->triggers().value(), "done-job7");
  EXPECT_EQ(sent->pid(), -1);  // no current assignment
  EXPECT_GT(sent->port(), 0);

  const Request ack = supe.requests().back();
  EXPECT_EQ(ack.tag, 1102);
  // The acknowledgement carries a bare ZxPost, not a list as the registration does, so firstPost()
  // would give null here.
  auto* fired = dynamic_cast<ZxPost*>(ack.content.get());
  ASSERT_NE(fired, nullptr);
  EXPECT_STREQ(fired->triggers().value(), "done-job7");
  // Only notify() sets the id 5, so this shows that the acknowledged post came from the datagram
  // and not from the registration.
  EXPECT_EQ(fired->id(), 5);
}

TEST_F(WaitTest, ExpiredWaitIsAcknowledgedButNotReportedAsFired) {
  // The counter is shared by the tests, so it is reset to give the same times in whichever order
  // they run.
  g_ticks = 0;
  zxseam::setClock(&steppingClock);
  ZxString triggers("never");
  EXPECT_FALSE(zxwaitfor(triggers, 10));
  ASSERT_EQ(supe.count(1102, false), 1);
  auto* post = dynamic_cast<ZxPost*>(supe.requests().back().content.get());
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(post->triggers().length(), 0);  // a post with default fields
  EXPECT_EQ(post->pid(), -1);
}

TEST_F(WaitTest, NotificationFromAnotherAddressDoesNotEndTheWait) {
  // The stand-in answers from 127.0.0.1; a datagram from 127.0.0.2 must not fire the wait.
  supe.onRecord([](const Request& r) {
    if (r.tag != 1100) return;
    const ZxPost* p = firstPost(r);
    if (!p) return;
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.2", &from.sin_addr);
    // The port in from stays zero, so the system picks one; binding is what gives the datagram its
    // foreign source address.
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0) {
      ZxMessage m(1101);
      auto* post = new ZxPost;
      post->triggers("forged");
      m.content(post);
      m.pack();
      std::string frame = SupervisorStandIn::udpFrame(
          std::string(m.packContents(), static_cast<size_t>(m.packSize())), 2);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      to.sin_port = htons(static_cast<uint16_t>(p->port()));
      sendto(fd, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    ::close(fd);
  });
  g_ticks = 0;
  zxseam::setClock(&steppingClock);
  ZxString triggers("x");
  EXPECT_FALSE(zxwaitfor(triggers, 10));
  auto* post = dynamic_cast<ZxPost*>(supe.requests().back().content.get());
  ASSERT_NE(post, nullptr);
  // Had the datagram been accepted, the acknowledgement would carry "forged", of length 6, instead
  // of the empty triggers of an expired wait.
  EXPECT_EQ(post->triggers().length(), 0);
}

TEST_F(WaitTest, FailedRegistrationOrAcknowledgementIsFalse) {
  supervisorDown();
  ZxString triggers("x");
  Output o = captured([&] { return zxwaitfor(triggers, 0); });
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.err + o.out, "");

  // Registered and fired, but the acknowledgement finds no supervisor.
  zxseam::setPorts(supe.port(), sub.port(), worker.port());
  supe.onRecord([](const Request& r) {
    if (r.tag != 1100) return;
    if (const ZxPost* p = firstPost(r)) notify(p->port(), "x");
  });
  // The post has fired by now, yet closing the 1102 conversation is enough to turn the result
  // false.
  supe.on(1102, Answer::of(Answer::kClose));
  EXPECT_FALSE(zxwaitfor(triggers, 0));
}

TEST_F(WaitTest, PostsAreSentAsGivenAndOnlyTheConversationCounts) {
  ZxPostList posts;
  auto* p = new ZxPost;
  p->triggers("a,b");
  p->port(7000);
  posts.append(p);
  // The supervisor answers with an error object, but the call still returns true and errorCode()
  // stays -1, because the exchange itself completed.
  supe.on(1100, Answer::reply(4, [] { return new ZxError(2051); }));
  EXPECT_TRUE(zxsubmitpost(posts));
  EXPECT_EQ(errorCode(), -1);
  const ZxPost* sent = firstPost(supe.requests().back());
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->port(), 7000);
  // The caller's list keeps its post after the call, so the same list can be submitted again
  // below.
  EXPECT_EQ(posts.length(), 1);
  supervisorDown();
  EXPECT_FALSE(zxsubmitpost(posts));
}

TEST_F(WaitTest, WaitFromARunningJobNamesItsJob) {
  ZxAssignment assignment;
  ZxJob job;
  job.id(321);
  assignment.job(job);
  _zx_set_assign(&assignment);
  supe.onRecord([](const Request& r) {
    if (r.tag != 1100) return;
    if (const ZxPost* p = firstPost(r)) notify(p->port(), "x");
  });
  ZxString triggers("x");
  EXPECT_TRUE(zxwaitfor(triggers, 0));
  // The reset comes before the first ASSERT, which on failure would leave the test with this
  // assignment still set.
  _zx_reset_assign_state();
  const ZxPost* sent = firstPost(supe.requests().front());
  ASSERT_NE(sent, nullptr);
  // The job's id is sent as the pid, where a wait without an assignment sends -1.
  EXPECT_EQ(sent->pid(), 321);
}
