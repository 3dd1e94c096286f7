#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "ZxClientTestEnv.h"

using namespace zxtest;

namespace {

ZxPack* redirectTo(const char* host) {
  return new ZxHostname(host, 4242);  // the record's own port is not used
}

class Selection : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    zxseam::setPorts(supe.port(), sub.port(), 0);
  }
  // Port 0 makes a record without a port of its own; the client then dials the port of whichever
  // family the call belongs to.
  static void addHost(ZxClient& c, const char* host, int port) {
    c.supe_list().append(new ZxHostname(host, port));
  }
  SupervisorStandIn supe;  // the supervisor family's port
  SupervisorStandIn sub;   // the sub-port family's port
};

}  // namespace

// The first host refuses connections and the second leads to supe, so whichever index the draw
// picks, the walk has to reach the second one.
TEST_F(Selection, AnyRandomStartReachesTheOnlyAnsweringHost) {
  // 2147483647 is the draw whose single-precision product rounds up past the last host.
  for (int draw : {0, 1073741823, 1073741824, 2147483647}) {
    // The two middle draws lie on either side of 2^30, half of the 2^31 range, which is the border
    // between the first and second of two hosts.
    SCOPED_TRACE(draw);
    draws() = {draw};
    // The script holds one draw per round, so the read position has to go back to its start before
    // the next client draws.
    drawIndex() = 0;
    ZxClient client;
    addHost(client, "127.0.0.1", closedPort());
    addHost(client, "127.0.0.1", 0);
    ZxMessage request(100), reply;
    EXPECT_TRUE(client.converseSupervisor(request, reply));
    EXPECT_EQ(reply.tag(), 100);
  }
  // With a single host the largest draw must still give index 0, although its product rounds up to
  // 1.
  draws() = {2147483647};
  drawIndex() = 0;
  ZxClient one;
  addHost(one, "127.0.0.1", 0);
  ZxMessage request(100), reply;
  EXPECT_TRUE(one.converseSupervisor(request, reply));
  // Four rounds of the loop plus this last client make five requests.
  EXPECT_EQ(supe.count(100, false), 5);
}

// One port-less record serves both families, while a record with its own port overrides both. That
// is why own receives the supervisor call as well as the sub-supervisor call.
TEST_F(Selection, HostsWithoutAPortUseTheirFamilysPort) {
  SupervisorStandIn own;
  ZxClient client;
  addHost(client, "127.0.0.1", 0);
  ZxMessage request(100), reply;
  EXPECT_TRUE(client.converseSupervisor(request, reply));
  EXPECT_TRUE(client.converseSubSupervisor(request, reply));
  EXPECT_EQ(supe.count(100, false), 1);
  EXPECT_EQ(sub.count(100, false), 1);

  ZxClient ported;
  addHost(ported, "127.0.0.1", own.port());
  EXPECT_TRUE(ported.converseSupervisor(request, reply));
  EXPECT_TRUE(ported.converseSubSupervisor(request, reply));
  EXPECT_EQ(own.count(100, false), 2);
}

TEST_F(Selection, RedirectIsFollowedOnceToTheFamilysPort) {
  SupervisorStandIn first;
  // Tag 7 marks a redirect and its content names the next host. The redirect names the same
  // address, so just the change from first's port to supe's port shows that it was followed.
  first.on(100, Answer::reply(7, [] { return redirectTo("127.0.0.1"); }));
  supe.on(100, Answer::reply(200));
  ZxClient client;
  addHost(client, "127.0.0.1", first.port());
  ZxMessage request(100), reply;
  EXPECT_TRUE(client.converseSupervisor(request, reply));
  EXPECT_EQ(reply.tag(), 200);
  EXPECT_TRUE(logHas("INFO: following redirect from 127.0.0.1 to 127.0.0.1.\n"));

  // A second redirect is handed to the caller, not followed.
  supe.on(100, Answer::reply(7, [] { return redirectTo("127.0.0.9"); }));
  // This call goes to first again, is redirected to supe, and gets tag 7 from there too. The call
  // still returns true, so a caller has to look at the reply's tag.
  ZxMessage again;
  EXPECT_TRUE(client.converseSupervisor(request, again));
  EXPECT_EQ(again.tag(), 7);
  EXPECT_EQ(first.count(100, false), 2);
  EXPECT_EQ(supe.count(100, false), 2);
}

TEST_F(Selection, RedirectWithoutAHostNameRecordFails) {
  SupervisorStandIn first;
  ZxClient client;
  addHost(client, "127.0.0.1", first.port());
  // The first content is an empty function, giving a redirect without any record; the second gives
  // a record of the wrong type. Both must make the call fail instead of returning the tag 7 reply
  // as a success.
  for (auto content : {std::function<ZxPack*()>(), std::function<ZxPack*()>([]() -> ZxPack* {
                         return new ZxDomain("farm");
                       })}) {
    first.on(100, Answer::reply(7, content));
    ZxMessage request(100), reply;
    EXPECT_FALSE(client.converseSupervisor(request, reply));
  }
  // Had the client followed either redirect to a loopback host on the family's port, supe would
  // have seen a request.
  EXPECT_EQ(supe.count(100, false), 0);
}

TEST_F(Selection, ExplicitSupervisorIsAskedAloneAndItsRedirectNotFollowed) {
  // The redirect points back at supe itself, so following it would raise the count below to two.
  supe.on(100, Answer::reply(7, [] { return redirectTo("127.0.0.1"); }));
  SupervisorStandIn configured;
  ZxClient client;
  // The listed host answers on its own port, which makes any use of the list visible in
  // configured's count.
  addHost(client, "127.0.0.1", configured.port());
  client.setSupervisor("127.0.0.1");
  ZxMessage request(100), reply;
  EXPECT_TRUE(client.converseSupervisor(request, reply));
  EXPECT_EQ(reply.tag(), 7);
  EXPECT_EQ(supe.count(100, false), 1);
  EXPECT_EQ(configured.count(100, false), 0);

  // A failed first try with a named host falls back to the selection.
  ZxClient named;
  addHost(named, "127.0.0.1", configured.port());
  ZxMessage r2;
  // Moving the family's port to a closed one makes the try at the named host fail. The listed
  // record carries its own port, so the fallback still reaches configured.
  zxseam::setPorts(closedPort(), sub.port(), 0);
  EXPECT_TRUE(named.converseSupervisor("127.0.0.1", request, r2));
  EXPECT_EQ(configured.count(100, false), 1);
}

TEST_F(Selection, NothingConfiguredWarnsAndFails) {
  ZxClient client;
  ZxMessage request(100), reply;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(client.converseSupervisor(request, reply));
  EXPECT_FALSE(client.converseSubSupervisor(request, reply));
  EXPECT_FALSE(client.telegramSupervisor(request));
  std::string err = ::testing::internal::GetCapturedStderr();
  // The doubled space before "environment" is part of the expected text and must stay.
  const std::string line =
      "WARNING: zx_supervisor/zx_domain undefined in zx.conf or ZX_SUPERVISOR/ZX_DOMAIN "
      "undefined in  environment.\n";
  // Three calls fail inside one capture, yet the warning is expected exactly twice.
  EXPECT_EQ(err, line + line);
  EXPECT_TRUE(supe.requests().empty());
}

TEST_F(Selection, DiscoveryWritesTheCacheAndLaterRequestsUseIt) {
  setenv("ZX_DOMAIN", "farm", 1);
  supe.domain("farm");
  // The pretended clock starts from the real time because the system stamps the cache file with
  // real time, and the two have to agree.
  const time_t start = time(nullptr);
  clockAt(start);
  {
    // Each step uses a new client in its own scope, so no host list survives in memory and only
    // the cache file carries over.
    ZxClient client;
    ZxMessage request(100), reply;
    ASSERT_TRUE(client.converseSupervisor(request, reply));
    EXPECT_EQ(reply.tag(), 100);
    ASSERT_EQ(client.supe_list().length(), 1);
    EXPECT_EQ(std::string(client.supe_list().get(0)->host().value()), "127.0.0.1");
  }
  EXPECT_EQ(supe.count(401, true), 1);
  // Requests are kept in order of arrival, so the first one is the discovery datagram, ahead of
  // the request with tag 100.
  auto got = supe.requests();
  ASSERT_NE(got[0].content, nullptr);
  // The type is checked before the content is cast to ZxDomain below.
  EXPECT_EQ(got[0].contenttype, zxtype::ZxDomain);
  EXPECT_EQ(std::string(static_cast<ZxDomain*>(got[0].content.get())->value().value()), "farm");
  EXPECT_EQ(got[0].kilndomain, "farm");
  EXPECT_EQ(cacheText(cachePath()), "127.0.0.1");
  struct stat st;
  ASSERT_EQ(stat(cachePath().c_str(), &st), 0);
  // The mask drops the file type bits; what remains must be read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Within 599 s: the cached host, no broadcast.
  clockAt(start + 590);
  {
    // At 590 s the cache is still valid, so both the conversation and the one-way send take their
    // host from it and the discovery count stays at one.
    ZxClient client;
    ZxMessage request(100), reply;
    ASSERT_TRUE(client.converseSupervisor(request, reply));
    ZxMessage oneway(130);
    EXPECT_TRUE(client.transmitSupervisor(oneway));
  }
  EXPECT_EQ(supe.count(401, true), 1);
  // One conversation from the discovering client and one from this client; the one-way message has
  // tag 130 and is not counted here.
  EXPECT_EQ(supe.count(100, false), 2);

  // Older than that: discovered again.
  clockAt(start + 700);
  {
    ZxClient client;
    ZxMessage request(100), reply;
    ASSERT_TRUE(client.converseSupervisor(request, reply));
  }
  EXPECT_EQ(supe.count(401, true), 2);

  // A configuration file changed since the discovery outdates the cache too.
  clockAt(time(nullptr));
  ASSERT_EQ(mkdir((dir / "etc").c_str(), 0700), 0);
  const std::string conf = dir / "etc/zx.conf";
  FILE* f = fopen(conf.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // The file stays empty: its timestamp alone has to outdate the cache.
  fclose(f);
  // st holds the time of the first cache file. The second discovery came moments later in real
  // time, so five seconds ahead is newer than that cache as well. With the clock back at real
  // time, age cannot explain the third discovery.
  struct timespec later[2] = {{st.st_mtime + 5, 0}, {st.st_mtime + 5, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, conf.c_str(), later, 0), 0);
  {
    ZxClient client;
    ZxMessage request(100), reply;
    ASSERT_TRUE(client.converseSupervisor(request, reply));
  }
  EXPECT_EQ(supe.count(401, true), 3);
}

// The domain record holds the configured domain, empty here; the override set by joining rides
// in the envelope, and the supervisor of that domain is taken.
TEST_F(Selection, DiscoveryWithAnOverrideAloneAsksWithTheConfiguredDomain) {
  supe.domain("farm");
  ZxClient client;
  // No ZX_DOMAIN is set here, so the client knows the domain from this override alone.
  client.setDomain("farm");
  ZxMessage request(100), reply;
  ASSERT_TRUE(client.converseSupervisor(request, reply));
  EXPECT_EQ(reply.tag(), 100);
  EXPECT_EQ(supe.count(401, true), 1);
  auto got = supe.requests();
  ASSERT_NE(got[0].content, nullptr);
  EXPECT_EQ(got[0].contenttype, zxtype::ZxDomain);
  EXPECT_EQ(std::string(static_cast<ZxDomain*>(got[0].content.get())->value().value()), "");
  EXPECT_EQ(got[0].kilndomain, "farm");
}

TEST_F(Selection, DiscoveryIgnoresAnswersForAnotherDomain) {
  setenv("ZX_DOMAIN", "farm", 1);
  supe.domain("other");
  ZxClient client;
  // Long enough for every foreign answer to arrive within its round on a loaded machine.
  client.conversetimeout(300);
  ZxMessage request(100), reply;
  EXPECT_FALSE(client.converseSupervisor(request, reply));
  supe.waitFor(6);
  EXPECT_EQ(supe.count(401, true), 6);
  EXPECT_EQ(supe.count(100, false), 0);
  EXPECT_EQ(cacheText(cachePath()), "<none>");
  EXPECT_EQ(logCount("WARNING: ignoring discovery answer from 127.0.0.1"), 6);
}

TEST_F(Selection, UntrustedCacheFilesAreNotUsed) {
  setenv("ZX_DOMAIN", "farm", 1);
  SupervisorStandIn planted("127.0.0.2", supe.port());
  ASSERT_TRUE(planted.ok());
  const std::string path = cachePath();
  const std::string decoy = dir / "decoy";
  struct Case {
    const char* name;
    // A plain function pointer accepts only lambdas without captures, so both paths are passed as
    // arguments.
    void (*plant)(const std::string& path, const std::string& decoy);
  };
  const Case cases[] = {
      {"group-writable",
       [](const std::string& p, const std::string&) {
         FILE* f = fopen(p.c_str(), "w");
         fputs("127.0.0.2", f);
         fclose(f);
         // The mode given by fopen depends on the process's umask, so the group write bit is set
         // explicitly.
         chmod(p.c_str(), 0664);
       }},
      {"symbolic link",
       [](const std::string& p, const std::string& d) {
         FILE* f = fopen(d.c_str(), "w");
         fputs("127.0.0.2", f);
         fclose(f);
         // The target gets proper permissions, which leaves the link itself as the reason to
         // refuse the file.
         chmod(d.c_str(), 0600);
         if (symlink(d.c_str(), p.c_str()) != 0) ADD_FAILURE();
       }},
      {"folder", [](const std::string& p, const std::string&) { mkdir(p.c_str(), 0700); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case planted; for a link this removes the link and keeps the decoy,
    // which is needed again after the loop.
    remove(path.c_str());
    c.plant(path, decoy);
    ZxClient client;
    client.conversetimeout(60);
    ZxMessage request(100), reply;
    // The result is ignored on purpose: what matters is that the planted host receives no request.
    client.converseSupervisor(request, reply);
    EXPECT_EQ(planted.count(100, false), 0);
  }
  // A planted link is replaced by the next discovery, its target left alone.
  remove(path.c_str());
  rmdir(path.c_str());
  ASSERT_EQ(symlink(decoy.c_str(), path.c_str()), 0);
  supe.domain("farm");
  ZxClient client;
  ZxMessage request(100), reply;
  ASSERT_TRUE(client.converseSupervisor(request, reply));
  struct stat st;
  // Plain stat would follow a link and report the decoy as a regular file; lstat looks at the path
  // itself.
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(cacheText(path), "127.0.0.1");
  EXPECT_EQ(cacheText(decoy), "127.0.0.2");
}

TEST_F(Selection, OneWayVariantsWalkTheHostsWithoutRedirects) {
  supe.on(130, Answer::of(Answer::kClose));
  ZxClient client;
  addHost(client, "127.0.0.1", 0);
  ZxMessage m(130);
  EXPECT_TRUE(client.telegramSupervisor(m));
  EXPECT_TRUE(client.transmitSupervisor(m));
  EXPECT_TRUE(client.telegramSubSupervisor(m));
  ASSERT_TRUE(supe.waitFor(2));
  ASSERT_TRUE(sub.waitFor(1));
  EXPECT_EQ(supe.count(130, true), 1);
  EXPECT_EQ(supe.count(130, false), 1);
  EXPECT_EQ(sub.count(130, true), 1);
}

TEST_F(Selection, SubSupervisorRetriesNumberTheirAttempts) {
  // A closed port makes every sub-supervisor attempt fail at once.
  zxseam::setPorts(supe.port(), closedPort(), 0);
  draws() = {4};  // 4 mod 6 + 5 = 9 seconds
  ZxClient client;
  addHost(client, "127.0.0.1", 0);
  ZxMessage request(100), reply;
  // One retry means two attempts with a single pause of 9 seconds between them and none after the
  // last.
  EXPECT_FALSE(client.converseSubSupervisorWithRetries(request, reply, 1));
  EXPECT_TRUE(logHas("WARNING: converseSubSupervisor() attempt[1/2] failed (supervisor down?).\n"));
  EXPECT_TRUE(logHas("WARNING: converseSubSupervisor() attempt[2/2] failed (supervisor down?).\n"));
  EXPECT_EQ(sleeps(), std::vector<long long>{9});
  // A negative retry count makes no attempt: the call fails and the number of warnings stays at
  // two.
  EXPECT_FALSE(client.converseSubSupervisorWithRetries(request, reply, -1));
  EXPECT_EQ(logCount("WARNING: converseSubSupervisor()"), 2);
}

TEST_F(Selection, MeetGreetsEveryConfiguredHostAndKeepsTheTimeout) {
  SupervisorStandIn other;
  ZxClient client;
  ZxMessage request(140), reply;
  EXPECT_FALSE(client.meetSupervisor(request, reply));
  addHost(client, "127.0.0.1", 0);
  addHost(client, "127.0.0.1", other.port());
  // An unusual value shows whether the call puts back any timeout it sets for itself.
  client.conversetimeout(1234);
  EXPECT_TRUE(client.meetSupervisor(request, reply));
  EXPECT_EQ(client.conversetimeout(), 1234);
  ASSERT_TRUE(supe.waitFor(1));
  ASSERT_TRUE(other.waitFor(1));
}

TEST_F(Selection, FindWithoutForceReturnsTheConfiguredHostsSilently) {
  ZxClient client;
  addHost(client, "127.0.0.1", 0);
  addHost(client, "127.0.0.3", 9);
  ZxHostnameList list;
  // The caller's list is replaced, not extended: the stale entry must be gone, leaving the two
  // configured hosts.
  list.append(new ZxHostname("stale"));
  EXPECT_TRUE(client.findSupervisor(list, 0));
  ASSERT_EQ(list.length(), 2);
  EXPECT_EQ(std::string(list.get(1)->value().value()), "127.0.0.3:9");
  EXPECT_TRUE(
      logHas("INFO: findSupervisor() skipping detection... returning supervisor_host defined in "
             "zx.conf\n"));
  // A stray datagram would need a moment to arrive, so the check for silence waits 20 ms.
  usleep(20000);
  EXPECT_TRUE(supe.requests().empty());
}

TEST_F(Selection, ForcedFindListsEachAnsweringSupervisorOfTheDomainOnce) {
  setenv("ZX_DOMAIN", "farm", 1);
  SupervisorStandIn second("127.0.0.2", supe.port());
  SupervisorStandIn stranger("127.0.0.3", supe.port());
  ASSERT_TRUE(second.ok());
  ASSERT_TRUE(stranger.ok());
  // Each answer comes 10 ms late: a round reads one datagram, so answers that came at once
  // could let one busy stand-in crowd out the others within the 100 rounds.
  auto answer = [](const char* domain, int id) {
    // The lambda keeps its own copy of the text, because it runs long after this call has
    // returned.
    std::string d = domain;
    return Answer::reply(
        401, [d, id] { return new ZxDomain(d.c_str(), "", id); }, 10);
  };
  supe.onUdp(401, answer("farm", 11));
  second.onUdp(401, answer("farm", 12));
  stranger.onUdp(401, answer("other", 13));
  ZxClient client;
  addHost(client, "127.0.0.2", 0);
  addHost(client, "127.0.0.3", 0);
  ZxHostnameList list;
  EXPECT_TRUE(client.findSupervisor(list, 1));
  ASSERT_EQ(list.length(), 2);
  // Answers arrive in no fixed order, so they are compared by host. The length check above catches
  // a host listed twice, which the map would hide.
  std::map<std::string, int> ids;
  for (int i = 0; i < list.length(); ++i) ids[list.get(i)->host().value()] = list.get(i)->id();
  EXPECT_EQ(ids, (std::map<std::string, int>{{"127.0.0.1", 11}, {"127.0.0.2", 12}}));
  // A forced search runs all 100 rounds even after answers came in, and asks both hosts in each.
  ASSERT_TRUE(supe.waitFor(100));
  ASSERT_TRUE(second.waitFor(100));
  EXPECT_EQ(supe.count(401, true), 100);
  EXPECT_EQ(second.count(401, true), 100);
}

TEST_F(Selection, JoinDomainTakesTheSupervisorsDomain) {
  supe.on(402, Answer::reply(402, [] { return new ZxDomain("farm", "east", 3); }));
  ZxClient client;
  addHost(client, "127.0.0.1", 0);
  ZxDomain domain;
  ASSERT_TRUE(client.joinDomain(domain));
  EXPECT_EQ(std::string(domain.value().value()), "farm");
  EXPECT_EQ(std::string(domain.region().value()), "east");
  EXPECT_EQ(domain.id(), 3);
  // The domain now rides on every request, and a second join is refused.
  ZxMessage request(100), reply;
  ASSERT_TRUE(client.converseSupervisor(request, reply));
  EXPECT_EQ(supe.requests().back().kilndomain, "farm");
  EXPECT_FALSE(client.joinDomain(domain));
  // The refused join sent nothing, so the count still shows the first one alone.
  EXPECT_EQ(supe.count(402, false), 1);
}

TEST_F(Selection, JoinDomainRefusesWhenADomainIsConfiguredOrNoAnswerFits) {
  setenv("ZX_DOMAIN", "farm", 1);
  {
    ZxClient client;
    addHost(client, "127.0.0.1", 0);
    ZxDomain domain;
    EXPECT_FALSE(client.joinDomain(domain));
  }
  unsetenv("ZX_DOMAIN");
  {
    ZxClient client;
    addHost(client, "127.0.0.1", 0);
    ZxDomain domain;
    EXPECT_FALSE(client.joinDomain(domain));  // answered, but without a domain record
    // A count of one also proves that the client with a configured domain refused without asking,
    // though supe was in its list.
    EXPECT_EQ(supe.count(402, false), 1);
    ZxClient none;
    // Without hosts or a domain there is nobody to ask, so the join fails and the count below does
    // not move.
    EXPECT_FALSE(none.joinDomain(domain));
  }
  EXPECT_EQ(supe.count(402, false), 1);
}
