// Workers of the simulated farm: locks and orders through the supervisor, and each worker's
// own daemon.

#include <cctype>
#include <set>

#include "FarmsimFixture.h"
#include "ZxConnection.h"
#include "ZxDomain.h"
#include "ZxDuty.h"
#include "ZxError.h"
#include "ZxHostname.h"
#include "ZxIntro.h"
#include "ZxStringList.h"

namespace farmtest {
namespace {

std::vector<std::string> names(const ZxResult& r) {
  std::vector<std::string> out;
  for (int i = 0; i < r.hostnames().length(); ++i)
    out.push_back(r.hostnames().get(i)->host().value());
  return out;
}

// The lock order picks a worker by name, by address (its signed 32-bit value, as the lock
// request writes it, or dotted) or by hardware address.
TEST_F(FarmsimTest, LockedWorkerGetsNoNewWork) {
  start();
  const std::string addressValue = std::to_string(static_cast<int>(farm->workerAddress(0).value()));
  struct Case {
    const char* filter;
    std::string value;
  } cases[] = {
      {"name", "sim-w01"},
      {"address", addressValue},
      {"address", "127.0.1.1"},
      {"macaddress", farm->workerMac(0).value().value()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " " + c.value);
    TearDown();
    SetUp();
    start();
    std::unique_ptr<ZxMessage> reply = order(1026, c.filter, c.value, "host.processor_all=1");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->tag(), 1);
    ZxResult* r = as<ZxResult>(*reply, zxtype::ZxResult);
    ASSERT_TRUE(r);
    EXPECT_EQ(names(*r), std::vector<std::string>{"sim-w01"});

    std::vector<ZxJob*> jobs;
    for (int i = 0; i < 6; ++i) jobs.push_back(job("j" + std::to_string(i), 5, 2));
    submit(jobs);
    advance(200);
    EXPECT_EQ(farm->dispatchedTo(0), 0);
    for (int w = 1; w < farm->workerCount(); ++w) EXPECT_GT(farm->dispatchedTo(w), 0) << w;
    std::unique_ptr<ZxHost> h = host("sim-w01");
    ASSERT_TRUE(h);
    EXPECT_EQ(std::string(h->locks().value()), "host.processor_all=1");
  }
}

TEST_F(FarmsimTest, UnlockedWorkerTakesWorkAgain) {
  options.workers = 1;
  start();
  ASSERT_TRUE(order(1026, "name", "sim-w01", "host.processor_all=1"));
  const int id = submit({job("waits", 2)})[0];
  advance(100);
  EXPECT_EQ(status(id), "pending");
  ASSERT_TRUE(order(1026, "name", "sim-w01", "host.processor_all=0"));
  advance(100);
  EXPECT_EQ(status(id), "complete");
  EXPECT_EQ(farm->dispatchedTo(0), 2);
}

// A locked slot stays idle while the worker's other slot works. Locked whole while it works,
// the worker offers no slot and finishes what it runs.
TEST_F(FarmsimTest, LockedSlotStaysIdle) {
  options.workers = 1;
  options.frameMinSec = options.frameMaxSec = 100;
  start();
  ASSERT_TRUE(order(1026, "name", "sim-w01", "host.processor_1=1"));
  submit({job("a", 1), job("b", 1)});
  advance(10);
  std::unique_ptr<ZxHost> h = host("sim-w01");
  ASSERT_TRUE(h);
  EXPECT_EQ(std::string(h->resources().value()),
            "host.processors=1/1,host.memory=8192/16384,host.cores=1/2");
  EXPECT_EQ(h->subjobs().length(), 1);
  EXPECT_EQ(std::string(h->locks().value()), "host.processor_1=1");

  ASSERT_TRUE(order(1026, "name", "sim-w01", "host.processor_all=1"));
  h = host("sim-w01");
  ASSERT_TRUE(h);
  EXPECT_EQ(std::string(h->resources().value()),
            "host.processors=1/0,host.memory=8192/16384,host.cores=1/2");
  EXPECT_EQ(h->subjobs().length(), 1);
  advance(100);
  h = host("sim-w01");
  ASSERT_TRUE(h);
  EXPECT_EQ(std::string(h->resources().value()),
            "host.processors=0/0,host.memory=0/16384,host.cores=0/2");
  EXPECT_EQ(h->subjobs().length(), 0);
}

// As a supervisor reports a locked worker: its locked slots leave the processors it offers (a
// worker locked whole offers none, which is what makes it read "locked"), its cores stay what it
// has, its state and flags stay as they were. The change feed carries the same record.
TEST_F(FarmsimTest, LockedSlotsLeaveTheProcessorsTheWorkerOffers) {
  options.workers = 1;
  options.slots = 4;
  start();
  struct Case {
    const char* lock;
    const char* processors;
    const char* locks;
  };
  const Case cases[] = {
      {"host.processor_0=1,host.processor_1=1,host.processor_2=0,host.processor_3=0", "0/2",
       "host.processor_0=1,host.processor_1=1"},
      {"host.processor_0=0,host.processor_1=0,host.processor_2=0,host.processor_3=0", "0/4", ""},
      {"host.processor_all=1", "0/0", "host.processor_all=1"},
      {"host.processor_0=0", "0/1", "host.processor_1=1,host.processor_2=1,host.processor_3=1"},
      {"host.processor_all=0", "0/4", ""},
      {"host.processor_all=watchdog 30", "0/4", "host.processor_all=watchdog 30"},
      {"host.processor_0=1,host.processor_1=1,host.processor_2=1,host.processor_3=1", "0/0",
       "host.processor_0=1,host.processor_1=1,host.processor_2=1,host.processor_3=1"},
  };
  farm->takeChanges();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lock);
    ASSERT_TRUE(order(1026, "name", "sim-w01", c.lock));
    const std::string resources =
        "host.processors=" + std::string(c.processors) + ",host.memory=0/16384,host.cores=0/4";
    std::unique_ptr<ZxHost> h = host("sim-w01");
    ASSERT_TRUE(h);
    EXPECT_EQ(std::string(h->resources().value()), resources);
    EXPECT_EQ(std::string(h->locks().value()), c.locks);
    EXPECT_TRUE(h->state().active());
    EXPECT_EQ(h->flags(), 0);
    std::vector<farmsim::FarmChange> changes = farm->takeChanges();
    ASSERT_EQ(changes.size(), 1u);
    ASSERT_TRUE(changes[0].host);
    EXPECT_EQ(std::string(changes[0].host->resources().value()), resources);
    EXPECT_EQ(std::string(changes[0].host->locks().value()), c.locks);
  }
}

// A worker's record is dated by its last change (a lock, a slot taken or freed), not by the
// moment it is asked for.
TEST_F(FarmsimTest, AWorkersRecordIsDatedByItsLastChange) {
  options.workers = 1;
  options.frameMinSec = options.frameMaxSec = 30;
  start();
  const auto updated = [this] {
    std::unique_ptr<ZxHost> h = host("sim-w01");
    return h ? h->lastupdate().value() : -1;
  };
  const int opened = farm->farmNow();
  EXPECT_EQ(updated(), opened);
  advance(50);
  EXPECT_EQ(updated(), opened) << "nothing changed";
  ASSERT_TRUE(order(1026, "name", "sim-w01", "host.processor_1=1"));
  EXPECT_EQ(updated(), opened + 50);
  submit({job("one", 1)});
  advance(20);
  EXPECT_EQ(updated(), opened + 50) << "the frame started as it came";
  advance(20);
  EXPECT_EQ(updated(), opened + 80) << "and ended 30 s later";
}

// The duty query lists what runs now: one duty per running instance, with its job, the
// instance (and the slots it holds) and the worker.
TEST_F(FarmsimTest, DutiesAreTheRunningInstances) {
  options.workers = 2;
  options.frameMinSec = options.frameMaxSec = 100;
  start();
  std::unique_ptr<ZxMessage> reply = ask(112);
  ASSERT_TRUE(reply);
  ZxDutyList* none = as<ZxDutyList>(*reply, zxtype::ZxDutyList);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->length(), 0);

  const std::vector<int> ids = submit({job("a", 3, 2)});
  advance(1);
  reply = ask(112);
  ASSERT_TRUE(reply);
  ZxDutyList* duties = as<ZxDutyList>(*reply, zxtype::ZxDutyList);
  ASSERT_TRUE(duties);
  ASSERT_EQ(duties->length(), 2);
  std::set<std::string> seen;
  for (int i = 0; i < duties->length(); ++i) {
    const ZxDuty* d = duties->get(i);
    EXPECT_EQ(d->job().id(), ids[0]);
    EXPECT_TRUE(d->subjob().running());
    EXPECT_EQ(std::string(d->subjob().host().value()), d->host().name().value());
    // Each instance holds one slot, in the duty as in the job's own list of instances.
    EXPECT_EQ(d->subjob().jobSlots(), 1);
    std::unique_ptr<ZxJob> own = info(ids[0]);
    ASSERT_TRUE(own);
    for (int k = 0; k < own->subjobs().length(); ++k) {
      if (own->subjobs().get(k)->id() == d->subjob().id()) {
        EXPECT_EQ(own->subjobs().get(k)->jobSlots(), d->subjob().jobSlots());
      }
    }
    seen.insert(std::to_string(d->subjob().id()) + "@" + d->host().name().value());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"0@sim-w01", "1@sim-w02"}));
}

TEST_F(FarmsimTest, OrdersForNoKnownWorkerAreAnError) {
  start();
  std::unique_ptr<ZxMessage> reply = order(1026, "name", "nobody", "host.processor_all=1");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->tag(), 4);
  ZxError* e = as<ZxError>(*reply, zxtype::ZxError);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->integervalue(), 3061);
}

TEST_F(FarmsimTest, ShutDownOrRemovedWorkerGivesItsItemsBack) {
  options.workers = 2;
  options.slots = 1;
  options.frameMinSec = options.frameMaxSec = 50;
  start();
  const int id = submit({job("moves", 2, 2)})[0];
  advance(10);
  EXPECT_EQ(farm->dispatchedTo(0), 1);
  EXPECT_EQ(farm->dispatchedTo(1), 1);

  std::unique_ptr<ZxMessage> reply = order(1031, "name", "sim-w01");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->tag(), 1);
  auto* gone = new ZxStringList;
  gone->append(new ZxString("sim-w02"));
  reply = ask(1001, gone);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->tag(), 1);
  std::unique_ptr<ZxJob> j = info(id);
  ASSERT_TRUE(j);
  EXPECT_EQ(j->todotally().pending(), 2);

  // The removed worker is listed as banned and comes back when restored.
  reply = ask(118);
  ASSERT_TRUE(reply);
  ZxHostList* banned = as<ZxHostList>(*reply, zxtype::ZxHostList);
  ASSERT_TRUE(banned);
  ASSERT_EQ(banned->length(), 1);
  EXPECT_EQ(std::string(banned->get(0)->name().value()), "sim-w02");
  auto* back = new ZxStringList;
  back->append(new ZxString("sim-w02"));
  ASSERT_TRUE(ask(1038, back));
  advance(200);
  EXPECT_EQ(status(id), "complete");
  EXPECT_EQ(farm->dispatchedTo(0), 1);
  EXPECT_EQ(farm->dispatchedTo(1), 3);
}

// Restoring takes the MAC addresses that the banned list shows, in either letter case; removing
// takes names only.
TEST_F(FarmsimTest, RestoringTakesTheBannedWorkersMacAddresses) {
  start();
  const auto list = [](std::vector<std::string> texts) {
    auto* l = new ZxStringList;
    for (const std::string& t : texts) l->append(new ZxString(t.c_str()));
    return l;
  };
  const auto banned = [this] {
    std::set<std::string> out;
    std::unique_ptr<ZxMessage> reply = ask(118);
    ZxHostList* hosts = reply ? as<ZxHostList>(*reply, zxtype::ZxHostList) : nullptr;
    for (int i = 0; hosts && i < hosts->length(); ++i) out.insert(hosts->get(i)->name().value());
    return out;
  };
  std::string mac1 = farm->workerMac(1).value().value();
  const std::string mac2 = farm->workerMac(2).value().value();
  ASSERT_TRUE(ask(1001, list({mac1, "sim-w02", "sim-w03", "sim-w04"})));
  EXPECT_EQ(banned(), (std::set<std::string>{"sim-w02", "sim-w03", "sim-w04"}))
      << "a MAC address removes nothing";

  for (char& c : mac1) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::unique_ptr<ZxMessage> reply = ask(1038, list({mac1, mac2, "02:5A:00:00:0F:FF", ""}));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->tag(), 1);
  EXPECT_EQ(banned(), std::set<std::string>{"sim-w04"});
  ASSERT_TRUE(ask(1038, list({"sim-w04"})));
  EXPECT_TRUE(banned().empty()) << "a name restores too";
}

TEST_F(FarmsimTest, JobsKeepOffWorkersTheyOmit) {
  options.workers = 2;
  start();
  ZxJob* j = job("picky", 4);
  j->omithosts("sim-w01");
  submit({j});
  advance(100);
  EXPECT_EQ(farm->dispatchedTo(0), 0);
  EXPECT_EQ(farm->dispatchedTo(1), 4);
}

// Each worker's daemon answers for that worker alone: on its own loopback address and the one
// worker port, or on a port of its own.
TEST_F(FarmsimTest, EveryWorkerDaemonAnswersForItself) {
  for (bool perPort : {false, true}) {
    SCOPED_TRACE(perPort ? "ports" : "addresses");
    TearDown();
    SetUp();
    serverOptions.workerPerPort = perPort;
    start();
    for (int w = 0; w < farm->workerCount(); ++w) {
      std::unique_ptr<ZxMessage> reply = askWorker(w, 400);
      ASSERT_TRUE(reply) << w;
      EXPECT_EQ(reply->tag(), 1);
      ZxIntro* intro = as<ZxIntro>(*reply, zxtype::ZxIntro);
      ASSERT_TRUE(intro);
      EXPECT_EQ(std::string(intro->value().value()),
                "8.1-0 100 linux farmsim worker " + std::string(farm->workerName(w).value()));
      EXPECT_EQ(std::string(reply->macaddress().value().value()),
                std::string(farm->workerMac(w).value().value()));

      reply = askWorker(w, 101);
      ASSERT_TRUE(reply);
      ZxHost* h = as<ZxHost>(*reply, zxtype::ZxHost);
      ASSERT_TRUE(h);
      EXPECT_EQ(std::string(h->name().value()), std::string(farm->workerName(w).value()));
    }
    if (!perPort) {
      // The client's own worker conversation finds a worker by its address alone.
      ZxClient client;
      ZxMessage request(400), reply;
      ASSERT_TRUE(client.converseWorker(farm->workerAddress(2).stringvalue(), request, reply));
      ZxIntro* intro = as<ZxIntro>(reply, zxtype::ZxIntro);
      ASSERT_TRUE(intro);
      EXPECT_EQ(std::string(intro->value().value()), "8.1-0 100 linux farmsim worker sim-w03");
    }
  }
}

// Discovery datagrams on the supervisor's port are answered for the farm's own domain only.
TEST_F(FarmsimTest, DiscoveryAnswersForTheFarmDomainOnly) {
  options.domain = "simfarm";
  start();
  for (const char* asked : {"simfarm", "elsewhere"}) {
    SCOPED_TRACE(asked);
    ZxDomain domain(asked);
    ZxMessage request(401);
    request.kilndomain(asked);
    request.content(&domain);
    ASSERT_TRUE(request.pack());
    request.content(nullptr);
    ZxConnection c("127.0.0.1", server->port(), ZxConnection::kUdp, 300);
    ASSERT_GT(c.send(request.packContents(), request.packSize()), 0);
    int n = 0;
    std::unique_ptr<char[]> data(c.receive(n));
    if (std::string(asked) == "elsewhere") {
      EXPECT_FALSE(data);
      continue;
    }
    ASSERT_TRUE(data);
    ZxMessage answer;
    ASSERT_EQ(answer.unpack(data.get(), n), ZxPack::kDecoded);
    EXPECT_EQ(answer.tag(), 401);
    ZxDomain* d = as<ZxDomain>(answer, zxtype::ZxDomain);
    ASSERT_TRUE(d);
    EXPECT_EQ(std::string(d->value().value()), "simfarm");
  }
}

}  // namespace
}  // namespace farmtest
