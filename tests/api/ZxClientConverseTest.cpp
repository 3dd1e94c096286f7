#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <thread>

#include "ZxClientTestEnv.h"
#include "ZxStringList.h"
#include "ZxTestPeer.h"

using namespace zxtest;

namespace {

// Handed to Answer::reply as a function, not as a list, so each call can build fresh content.
ZxPack* twoTexts() {
  auto* l = new ZxStringList;
  l->append(new ZxString("a"));
  l->append(new ZxString("b"));
  return l;
}

class Converse : public ClientTest {
 protected:
  SupervisorStandIn supe;
  const ZxString host = "127.0.0.1";
};

}  // namespace

TEST_F(Converse, RequestGetsItsReplyStampedWithWhoAsks) {
  setenv("ZX_DOMAIN", "farm", 1);
  supe.on(100, Answer::reply(101, twoTexts));
  ZxClient client;
  ZxMessage request(100), reply;
  ZxStringList arg;
  arg.append(new ZxString("x"));
  request.content(&arg);
  ASSERT_TRUE(client.converse(host, supe.port(), request, reply));
  // The list is declared after the request and is destroyed first, so it is detached here to keep
  // the message from holding a dangling pointer.
  request.content(nullptr);

  EXPECT_EQ(reply.tag(), 101);
  ASSERT_NE(reply.content(), nullptr);
  EXPECT_EQ(reply.content()->type(), reply.contenttype());
  EXPECT_EQ(static_cast<ZxStringList*>(reply.content())->length(), 2);
  EXPECT_EQ(std::string(reply.address().stringvalue().value()), "127.0.0.1");
  EXPECT_EQ(std::string(client.lastcontact().value()), "127.0.0.1");
  EXPECT_FALSE(client.rejected());
  EXPECT_TRUE(sleeps().empty());

  auto got = supe.requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].tag, 100);
  EXPECT_EQ(got[0].contenttype, zxtype::ZxStringList);
  EXPECT_EQ(got[0].user, std::string(ZxClient::currentuser().value()));
  // No host domain is configured here, so a lone dot is sent in its place.
  EXPECT_EQ(got[0].domain, ".");
  EXPECT_EQ(got[0].mac, PinnedMac::kText);
  EXPECT_EQ(got[0].kilndomain, "farm");
  EXPECT_EQ(got[0].version, 530);
  ASSERT_NE(got[0].content, nullptr);
  EXPECT_EQ(std::string(static_cast<ZxStringList*>(got[0].content.get())->get(0)->value()), "x");
}

TEST_F(Converse, RefusedAndRejectedRepliesFailAfterARandomSleep) {
  struct Case {
    int tag;
    int draw;
    long long sleep;
    bool rejected;
  };
  // Tag 5 counts as a rejection and tag 0 as a plain refusal; both sleep 1 to 10 seconds. The draw
  // is scaled over the range, not reduced by a remainder: 0 gives 1, 1073741824 (half of 2^31)
  // gives 6 and 2147483647 gives 10, where a remainder by 10 would give 8.
  const Case cases[] = {
      {5, 0, 1, true},  {5, 2147483647, 10, true},  {5, 1073741824, 6, true},
      {0, 0, 1, false}, {0, 2147483647, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    SCOPED_TRACE(c.draw);
    sleeps().clear();
    clientLog()->clear();
    draws() = {c.draw};
    // The draw list was just replaced by one with a single entry, so reading has to start again at
    // its beginning.
    drawIndex() = 0;
    supe.on(100, Answer::reply(c.tag));
    ZxClient client;
    ZxMessage request(100), reply;
    EXPECT_FALSE(client.converse(host, supe.port(), request, reply));
    EXPECT_EQ(client.rejected(), c.rejected);
    // The call fails, but the reply still carries the tag, so a caller can see which kind of
    // refusal it was.
    EXPECT_EQ(reply.tag(), c.tag);
    EXPECT_EQ(sleeps(), std::vector<long long>{c.sleep});
    EXPECT_EQ(logHas("ERROR: max connections reached for 127.0.0.1 - connection rejected.\n"),
              c.rejected);
  }
}

TEST_F(Converse, EmptyHostFailsAtOnceAndChangesNothing) {
  ZxClient client;
  ZxMessage request(100), reply;
  ASSERT_TRUE(client.converse(host, supe.port(), request, reply));
  // A failing step leaves its error; an empty host must not touch it or the last contact.
  ZxClient failed;
  // Nothing listens on this port, so the failed connection sets the error that the empty host must
  // then leave alone.
  EXPECT_FALSE(failed.converse(host, closedPort(), request, reply));
  const int code = failed.error().integervalue();
  EXPECT_FALSE(failed.converse("", supe.port(), request, reply));
  EXPECT_EQ(failed.error().integervalue(), code);
  EXPECT_EQ(std::string(failed.lastcontact().value()), "127.0.0.1");
  EXPECT_TRUE(sleeps().empty());
  // Only the very first conversation reached the peer; neither the closed port nor the empty host
  // sent it anything.
  EXPECT_EQ(supe.requests().size(), 1u);
}

TEST_F(Converse, TransportFailuresAreLoggedWithThePeerAndKeptInError) {
  struct Case {
    const char* name;
    Answer answer;
    int code;
    std::string line;
  };
  // All three peers accept the connection and then spoil the answer in a different way. Each way
  // has its own error code and its own log text.
  const Case cases[] = {
      {"early close", Answer::of(Answer::kClose), 16,
       "ERROR: unable to receive from 127.0.0.1 - blank message.\n"},
      {"wrong version", Answer::of(Answer::kBadVersion), 18,
       "ERROR: unable to receive from 127.0.0.1 - tcp comm version doesn't match - version: 3.\n"},
      {"truncated", Answer::of(Answer::kTruncated), 41,
       "ERROR: unable to receive from 127.0.0.1 - general error.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clientLog()->clear();
    supe.on(100, c.answer);
    ZxClient client;
    ZxMessage request(100), reply;
    EXPECT_FALSE(client.converse(host, supe.port(), request, reply));
    EXPECT_EQ(client.error().integervalue(), c.code);
    // The first log line is only read when there is one, because the message is built from a log
    // that may be empty.
    EXPECT_TRUE(logHas(c.line)) << (logLines().empty() ? "" : logLines()[0]);
    EXPECT_EQ(reply.tag(), 0);
    // The random sleep belongs to a refusal that was received; a broken transport returns at once.
    EXPECT_TRUE(sleeps().empty());
  }

  clientLog()->clear();
  ZxClient client;
  ZxMessage request(100), reply;
  // This failure comes before anything is sent, so the log line speaks of the connection and not
  // of receiving.
  EXPECT_FALSE(client.converse(host, closedPort(), request, reply));
  EXPECT_EQ(client.error().integervalue(), 35);
  EXPECT_TRUE(logHas(
      "ERROR: unable to establish tcp connection with 127.0.0.1 - unable to connect to host.\n"));
}

TEST_F(Converse, SilentPeerEndsInAReceiveTimeout) {
  supe.on(100, Answer::of(Answer::kSilent));
  ZxClient client;
  // The short timeout, in milliseconds, keeps the wait for the silent peer brief.
  client.conversetimeout(200);
  ZxMessage request(100), reply;
  EXPECT_FALSE(client.converse(host, supe.port(), request, reply));
  EXPECT_EQ(client.error().integervalue(), 42);
  EXPECT_TRUE(logHas("ERROR: unable to receive from 127.0.0.1 - select read timeout.\n"));
}

TEST_F(Converse, OneWaySendsReachThePeerWithoutAReply) {
  // The peer closes without answering. For a conversation that is error 16, but a one-way send
  // does not wait for a reply and succeeds.
  supe.on(120, Answer::of(Answer::kClose));
  ZxClient client;
  ZxMessage m(120);
  EXPECT_TRUE(client.transmit(host, supe.port(), m));
  EXPECT_EQ(std::string(client.lastcontact().value()), "127.0.0.1");
  // A second client is needed because the first one already has a last contact; this one shows
  // that telegrams do not set it.
  ZxClient udp;
  EXPECT_TRUE(udp.telegram(host, supe.port(), m));
  EXPECT_TRUE(udp.lastcontact().length() == 0);
  EXPECT_TRUE(udp.broadcast(supe.port(), m));
  // A send can return before the peer has recorded it, so the counts are only read once all three
  // requests have arrived: one over TCP and two datagrams.
  ASSERT_TRUE(supe.waitFor(3));
  EXPECT_EQ(supe.count(120, false), 1);
  EXPECT_EQ(supe.count(120, true), 2);

  EXPECT_FALSE(client.transmit("", supe.port(), m));
  EXPECT_FALSE(client.telegram("", supe.port(), m));
  EXPECT_FALSE(client.transmit(host, closedPort(), m));
  EXPECT_EQ(client.error().integervalue(), 35);
  EXPECT_EQ(logCount("ERROR:"), 0);  // one-way sends never log
}

TEST_F(Converse, WorkerShortcutsUseTheWorkerPort) {
  SupervisorStandIn worker;
  worker.on(610, Answer::of(Answer::kClose));
  // The supervisor port points at a live peer as well, so a worker request sent to the wrong port
  // would appear there and fail the last check.
  zxseam::setPorts(supe.port(), 0, worker.port());
  ZxClient client;
  ZxMessage request(600), oneway(610), reply;
  EXPECT_TRUE(client.converseWorker(host, request, reply));
  EXPECT_EQ(reply.tag(), 600);
  EXPECT_TRUE(client.transmitWorker(host, oneway));
  EXPECT_TRUE(client.telegramWorker(host, oneway));
  ASSERT_TRUE(worker.waitFor(3));
  EXPECT_EQ(worker.count(600, false), 1);
  EXPECT_EQ(worker.count(610, false), 1);
  EXPECT_EQ(worker.count(610, true), 1);
  EXPECT_TRUE(supe.requests().empty());
}

TEST_F(Converse, WorkerRetriesNumberTheirAttemptsAndSleepBetween) {
  zxseam::setPorts(0, 0, closedPort());
  draws() = {7};  // 7 mod 6 + 5 = 6 seconds
  {
    ZxClient client;
    ZxMessage request(600), reply;
    // The last argument counts retries, not attempts: 2 allows three attempts. The client sleeps
    // only between attempts, so there are two sleeps.
    EXPECT_FALSE(client.converseWorkerWithRetries(host, request, reply, 2));
    for (const char* a : {"1/3", "2/3", "3/3"})
      EXPECT_TRUE(logHas(std::string("WARNING: converseWorker() attempt[") + a +
                         "] to worker[127.0.0.1] failed (worker down?)\n"));
    EXPECT_EQ(logCount("WARNING:: retrying in [6] seconds.\n"), 2);
    EXPECT_EQ(sleeps(), (std::vector<long long>{6, 6}));
  }
  sleeps().clear();
  clientLog()->clear();
  {
    ZxClient client;
    ZxMessage request(600), reply;
    EXPECT_FALSE(client.converseWorkerWithRetries(host, request, reply, 0));
    EXPECT_EQ(logCount("WARNING: converseWorker() attempt[1/1]"), 1);
    EXPECT_TRUE(sleeps().empty());
    // With -1 no attempt is made at all. The log is not cleared in between, so the count of 1 is
    // still the line from the call before.
    EXPECT_FALSE(client.converseWorkerWithRetries(host, request, reply, -1));
    EXPECT_EQ(logCount("WARNING: converseWorker()"), 1);
  }
}

TEST_F(Converse, RejectedWorkerAttemptIsRetriedWithoutASecondSleep) {
  SupervisorStandIn worker;
  worker.on(600, Answer::reply(5));
  zxseam::setPorts(0, 0, worker.port());
  draws() = {0};
  ZxClient client;
  ZxMessage request(600), reply;
  // One retry makes two conversations, and each is rejected by the peer.
  EXPECT_FALSE(client.converseWorkerWithRetries(host, request, reply, 1));
  EXPECT_EQ(worker.count(600, false), 2);
  // Only the conversations' own sleeps (1 s for draw 0), no "retrying" sleep.
  EXPECT_EQ(sleeps(), (std::vector<long long>{1, 1}));
  EXPECT_EQ(logCount("WARNING:: retrying"), 0);
}

TEST_F(Converse, PollTakesTheFirstAnswerAndItsSender) {
  // Answers to datagrams are scripted apart from those for TCP requests.
  supe.onUdp(300, Answer::reply(301, twoTexts));
  ZxClient client;
  ZxMessage request(300), reply;
  EXPECT_TRUE(client.poll(supe.port(), request, reply));
  EXPECT_EQ(reply.tag(), 301);
  EXPECT_EQ(std::string(reply.address().stringvalue().value()), "127.0.0.1");
  EXPECT_EQ(supe.count(300, true), 1);
}

TEST_F(Converse, PollNobodyAnswersSendsSixTimes) {
  ZxClient client;
  // The timeout is shared out over the six sends, so 60 ms keeps the whole poll short.
  client.conversetimeout(60);  // 10 ms per wait
  ZxMessage request(300), reply;
  EXPECT_FALSE(client.poll(supe.port(), request, reply));
  EXPECT_EQ(client.error().integervalue(), 42);
  EXPECT_TRUE(logHas("ERROR: select read timeout.\n"));
  ASSERT_TRUE(supe.waitFor(6));
  EXPECT_EQ(supe.count(300, true), 6);
  EXPECT_TRUE(sleeps().empty());
}

TEST_F(Converse, PollRejectedAndRefusedSleepTheirOwnRanges) {
  struct Case {
    int tag;
    long long sleep;
    bool rejected;
  };
  // The largest draw picks the top of each range. A rejected poll sleeps at most 10 seconds and a
  // refused one at most 20, whereas a conversation stops at 10 for both.
  for (const Case& c : {Case{5, 10, true}, Case{0, 20, false}}) {
    SCOPED_TRACE(c.tag);
    sleeps().clear();
    draws() = {2147483647};
    supe.onUdp(300, Answer::reply(c.tag));
    ZxClient client;
    ZxMessage request(300), reply;
    EXPECT_FALSE(client.poll(supe.port(), request, reply));
    EXPECT_EQ(client.rejected(), c.rejected);
    EXPECT_EQ(sleeps(), std::vector<long long>{c.sleep});
  }
  // The log is not cleared inside the loop, so this count covers both cases: the rejection logs a
  // line and the refusal does not.
  EXPECT_EQ(logCount("ERROR: max connections reached.\n"), 1);
}

TEST_F(Converse, ListPollKeepsAnswersInArrivalOrderAndDropsRefusals) {
  // One peer that answers each request three times: 301, a rejection and 302.
  UdpPeer peer;
  std::thread answerer([&] {
    int from = 0;
    std::string got = peer.receive(5000, &from);
    // The receive gives up after five seconds, so the thread ends and join() returns even if no
    // request arrives.
    if (got.empty()) return;
    // Tags 5 and 0 are the refusals; placed between 301 and 302, they show that the client keeps
    // listening after them.
    for (int tag : {301, 5, 0, 302}) {
      ZxMessage m(tag);
      m.pack();
      peer.sendTo(from,
                  SupervisorStandIn::udpFrame(std::string(m.packContents(), m.packSize()), 2));
    }
  });
  ZxClient client;
  client.conversetimeout(600);
  ZxMessage request(300);
  ZxMessageList list;
  // The entry already in the list shows that a poll appends its answers and does not clear the
  // list.
  list.append(new ZxMessage(1));
  EXPECT_TRUE(client.poll(peer.port(), request, list));
  // Joined before the assertion, which returns from the test on failure: destroying a thread that
  // is still joinable ends the program.
  answerer.join();
  ASSERT_EQ(list.length(), 3);
  EXPECT_EQ(list.get(0)->tag(), 1);
  EXPECT_EQ(list.get(1)->tag(), 301);
  EXPECT_EQ(list.get(2)->tag(), 302);
  EXPECT_EQ(std::string(list.get(2)->address().stringvalue().value()), "127.0.0.1");
  // With a list, a refusal is only skipped. Unlike the single-reply poll, it neither marks the
  // client as rejected nor causes a sleep.
  EXPECT_FALSE(client.rejected());
  EXPECT_TRUE(sleeps().empty());

  ZxMessageList none;
  client.conversetimeout(60);
  EXPECT_FALSE(client.poll(closedPort(), request, none));
  EXPECT_EQ(none.length(), 0);
  EXPECT_TRUE(logHas("ERROR: select read timeout.\n"));
}

TEST_F(Converse, ConfigurationFileNamesSupervisorPortDomainAndRegion) {
  ASSERT_EQ(mkdir((dir / "etc").c_str(), 0700), 0);
  FILE* f = fopen((dir / "etc/zx.conf").c_str(), "w");
  ASSERT_NE(f, nullptr);
  fprintf(f,
          "supervisor_host = 127.0.0.1\nsupervisor_port = %d\nzx_domain = farm\n"
          "zx_region = east\nclient_host_domain = studio\n",
          supe.port());
  fclose(f);
  ZxClient client;
  ZxMessage request(100), reply;
  ASSERT_TRUE(client.converseSupervisor(request, reply));
  auto got = supe.requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].domain, "studio");
  EXPECT_EQ(got[0].kilndomain, "farm");
  EXPECT_EQ(got[0].kilnregion, "east");

  // The farm-domain override replaces the configured one on the wire.
  client.setDomain("west");
  ASSERT_TRUE(client.converseSupervisor(request, reply));
  EXPECT_EQ(supe.requests().back().kilndomain, "west");
}
