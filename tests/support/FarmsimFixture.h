#pragma once

// A simulated farm on loopback ephemeral ports, its clock moved by the test, and helpers that
// talk to it through the library's own client conversations.

// The farm names a field after a word Qt takes as a keyword: the fixture reads without it, in
// whichever order a unity build puts its includers.
#pragma push_macro("slots")
#undef slots

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Farm.h"
#include "FarmServer.h"
#include "FarmText.h"
#include "ZxAccess.h"
#include "ZxClient.h"
#include "ZxClientTestEnv.h"
#include "ZxCommand.h"
#include "ZxFilter.h"
#include "ZxHostList.h"
#include "ZxJob.h"
#include "ZxJobId.h"
#include "ZxOrder.h"
#include "ZxQuery.h"
#include "ZxResult.h"
#include "ZxSeams.h"
#include "ZxWorkId.h"
#include "zxquery.h"

namespace farmtest {

// A plain TCP connection to the address and port; -1 when refused.
inline int connectTo(int port, uint32_t address = INADDR_LOOPBACK) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(address);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

class FarmsimTest : public zxtest::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    options.workers = 4;
    options.slots = 2;
    options.failRate = 0;
    options.frameMinSec = 2;
    options.frameMaxSec = 4;
    options.seed = 7;
  }
  void TearDown() override {
    if (server) server->stop();
    ClientTest::TearDown();
  }

  // Starts the farm on free ports; the client's ports follow it.
  void start() {
    farm = std::make_unique<farmsim::Farm>(options, clock);
    serverOptions.port = 0;
    serverOptions.subPort = 0;
    serverOptions.workerPort = 0;
    serverOptions.autoTick = false;
    server = std::make_unique<farmsim::FarmServer>(*farm, serverOptions);
    std::string error;
    ASSERT_TRUE(server->start(error)) << error;
    zxseam::setPorts(server->port(), server->subPort(), server->workerPort(0));
  }

  // Moves farm time on by whole simulated seconds.
  void advance(int seconds) {
    clock.advance(seconds * 1000LL);
    farm->tick();
  }

  // One conversation with the supervisor; the message owns `content`. Null when none.
  std::unique_ptr<ZxMessage> ask(int tag, ZxPack* content = nullptr) {
    ZxClient client;
    client.setSupervisor("127.0.0.1");
    client.conversetimeout(60000);
    ZxMessage request(tag);
    if (content) request.content(content);
    auto reply = std::make_unique<ZxMessage>();
    if (!client.converseSupervisor(request, *reply)) return nullptr;
    return reply;
  }

  std::unique_ptr<ZxMessage> askWorker(int worker, int tag, ZxPack* content = nullptr) {
    ZxClient client;
    client.conversetimeout(60000);
    ZxMessage request(tag);
    if (content) request.content(content);
    auto reply = std::make_unique<ZxMessage>();
    if (!client.converse(server->workerAddress(worker).stringvalue(), server->workerPort(worker),
                         request, *reply))
      return nullptr;
    return reply;
  }

  template <class T>
  static T* as(const ZxMessage& m, int typeId) {
    ZxPack* c = m.content();
    if (!c || c->type() != typeId || m.contenttype() != typeId) return nullptr;
    return static_cast<T*>(c);
  }

  static ZxJob* job(const std::string& name, int frames, int cpus = 1) {
    auto* j = new ZxJob;
    j->name(ZxString(name.c_str()));
    j->cpus(cpus);
    for (int f = 1; f <= frames; ++f) {
      auto* w = new ZxWork;
      w->name(ZxString(std::to_string(f).c_str()));
      j->agenda().append(w);
    }
    return j;
  }

  // Submits the jobs; their new ids.
  std::vector<int> submit(std::vector<ZxJob*> jobs) {
    auto* list = new ZxJobList;
    for (ZxJob* j : jobs) list->append(j);
    std::unique_ptr<ZxMessage> reply = ask(200, list);
    std::vector<int> ids;
    if (!reply || reply->tag() != 1) return ids;
    if (ZxJobList* got = as<ZxJobList>(*reply, zxtype::ZxJobList))
      for (int i = 0; i < got->length(); ++i) ids.push_back(got->get(i)->id());
    return ids;
  }

  // The farm's record of one job, or null.
  std::unique_ptr<ZxJob> info(int id) {
    auto* q = new ZxQuery;
    q->filters().append(new ZxFilter("id", ZxString(std::to_string(id).c_str())));
    std::unique_ptr<ZxMessage> reply = ask(100, q);
    ZxJobList* list = reply ? as<ZxJobList>(*reply, zxtype::ZxJobList) : nullptr;
    if (!list || list->length() != 1) return nullptr;
    return std::unique_ptr<ZxJob>(list->shift());
  }

  std::string status(int id) {
    std::unique_ptr<ZxJob> j = info(id);
    return j ? j->status().value().value() : "<none>";
  }

  // A job command; the reply's result, or null.
  std::unique_ptr<ZxResult> command(int action, std::vector<ZxJobId> ids) {
    auto* c = new ZxCommand(action);
    for (const ZxJobId& id : ids) c->jobids().append(new ZxJobId(id));
    std::unique_ptr<ZxMessage> reply = ask(action, c);
    ZxResult* r = reply ? as<ZxResult>(*reply, zxtype::ZxResult) : nullptr;
    if (!r || reply->tag() != 1) return nullptr;
    reply->release();
    return std::unique_ptr<ZxResult>(r);
  }

  std::unique_ptr<ZxResult> workCommand(int action, int job, const std::string& item) {
    auto* c = new ZxCommand(action);
    c->workids().append(new ZxWorkId(job, ZxString(item.c_str())));
    std::unique_ptr<ZxMessage> reply = ask(action, c);
    ZxResult* r = reply ? as<ZxResult>(*reply, zxtype::ZxResult) : nullptr;
    if (!r || reply->tag() != 1) return nullptr;
    reply->release();
    return std::unique_ptr<ZxResult>(r);
  }

  // A worker order selecting by one filter.
  std::unique_ptr<ZxMessage> order(int tag, const std::string& filter, const std::string& value,
                                   const std::string& lock = "") {
    auto* o = new ZxOrder;
    o->lock(ZxString(lock.c_str()));
    o->filters().append(new ZxFilter(ZxString(filter.c_str()), ZxString(value.c_str())));
    return ask(tag, o);
  }

  std::unique_ptr<ZxHost> host(const std::string& name) {
    auto* q = new ZxQuery;
    q->filters().append(new ZxFilter("name", ZxString(name.c_str())));
    std::unique_ptr<ZxMessage> reply = ask(101, q);
    ZxHostList* list = reply ? as<ZxHostList>(*reply, zxtype::ZxHostList) : nullptr;
    if (!list || list->length() != 1) return nullptr;
    return std::unique_ptr<ZxHost>(list->shift());
  }

  // The farm's users with their permission words, as the user list request gives them.
  static std::map<std::string, int> userWords() {
    ZxAccessList list;
    EXPECT_TRUE(zxusers(list));
    std::map<std::string, int> out;
    for (int i = 0; i < list.length(); ++i)
      out[farmsim::str(list.get(i)->name())] = list.get(i)->access();
    return out;
  }

  // What a farm of the options, on a clock of its own, goes through: the jobs `seed` makes
  // submitted, then `ms` of the clock in `steps` equal steps. The history of jobs 1 to `jobs`
  // stamped from the farm's start, then the items each worker was handed.
  std::string stepped(int steps, long long ms, int jobs,
                      const std::function<void(ZxJobList&)>& seed = {}) {
    farmsim::ManualClock c;
    farmsim::Farm f(options, c);
    const int base = f.farmNow();
    ZxJobList submitted;
    if (seed) seed(submitted);
    f.submit(submitted, "ann", nullptr);
    f.tick();
    for (int i = 0; i < steps; ++i) {
      c.advance(ms / steps);
      f.tick();
    }
    std::string picture;
    for (int id = 1; id <= jobs; ++id)
      for (const farmsim::HistoryEntry& h : f.history(id))
        picture += std::to_string(h.stamp - base) + " " + h.workid + " " + h.comment + "\n";
    for (int w = 0; w < f.workerCount(); ++w) picture += std::to_string(f.dispatchedTo(w)) + ",";
    return picture;
  }

  farmsim::FarmOptions options;
  farmsim::ServerOptions serverOptions;
  farmsim::ManualClock clock;
  std::unique_ptr<farmsim::Farm> farm;
  std::unique_ptr<farmsim::FarmServer> server;
};

}  // namespace farmtest

#pragma pop_macro("slots")
