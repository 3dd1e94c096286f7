#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Farm.h"
#include "ZxServer.h"

class ZxConnection;

namespace farmsim {

struct ServerOptions {
  int port = 50001;     // supervisor, TCP and UDP (discovery); 0 picks a free one
  int subPort = 50002;  // 0 picks a free one
  // Workers: one daemon port on every worker's own loopback address, or with workerPerPort
  // one port per worker on 127.0.0.1 counted from workerPort. 0 picks free ones.
  int workerPort = 50011;
  bool workerPerPort = false;
  // A connection's read and write steps wait a fifth of ioTimeoutMs (1 s at least): a client
  // connects before it packs its request, which takes a while for thousands of jobs. Its whole
  // life is cut at deadlineMs, so a client that stalls or trickles holds one thread for that
  // long at most.
  int ioTimeoutMs = 30000;
  int deadlineMs = 60000;
  int maxConnections = 128;     // served at once; more are closed unanswered
  size_t maxFrame = 32u << 20;  // largest frame length a client may announce
  bool autoTick = true;         // advance the farm from a thread of its own
  int tickMs = 50;
};

// The farm's daemons on loopback: the supervisor (TCP and its discovery datagrams), its
// sub-port and the workers. One thread accepts; each connection is served on a thread of its
// own, bounded in number and in time, so clients that send garbage, stall or vanish never stop
// the others.
class FarmServer {
 public:
  FarmServer(Farm& farm, const ServerOptions& options);
  ~FarmServer();
  FarmServer(const FarmServer&) = delete;
  FarmServer& operator=(const FarmServer&) = delete;

  // Opens every port and starts serving; false with a reason when a port cannot be opened.
  bool start(std::string& error);
  void stop();

  int port() const { return _port; }
  int subPort() const { return _subPort; }
  // The port and address a worker's daemon answers on.
  int workerPort(int worker) const;
  ZxAddress workerAddress(int worker) const;

  // Connections served to the end, and closed unanswered for want of room.
  long long served() const { return _served; }
  long long turnedAway() const { return _turnedAway; }
  int active();

 private:
  struct Listener {
    std::unique_ptr<ZxServer> server;
    Role role = Role::kSupervisor;
    int worker = -1;
    bool udp = false;
  };

  bool open(uint32_t address, int port, int type, Role role, int worker, std::string& error);
  // Opens a set of listeners; when one fails, drops the set and, if its numbers are left to the
  // system, tries again with new ones.
  bool openSearching(bool searched, const std::function<bool()>& openAll);
  // The listeners of every worker; false (with the error) when one cannot be opened.
  bool openWorkers(std::string& error);
  void acceptLoop();
  void tickLoop();
  void serve(ZxConnection* c, Peer peer);
  void datagram(ZxConnection& c);
  void reap(bool all);

  Farm& _farm;
  ServerOptions _options;
  std::vector<Listener> _listeners;
  std::vector<int> _workerPorts;
  int _port = 0;
  int _subPort = 0;
  int _wake[2] = {-1, -1};
  std::atomic<bool> _stopping{false};
  bool _started = false;
  std::thread _acceptThread;
  std::thread _tickThread;

  std::mutex _connMutex;
  std::condition_variable _connCv;
  struct Live {
    long long deadline;
    bool cut;
  };
  std::map<int, Live> _live;  // by socket, while a connection is served
  int _active = 0;
  // Serving threads are joined, never detached: one still ending while the program exits would
  // free its thread state beside the exit's own clean-up. Those done are joined by the accept
  // loop, the rest by stop().
  std::map<std::thread::id, std::thread> _servers;
  std::vector<std::thread::id> _finished;
  void joinFinished();
  std::atomic<long long> _served{0};
  std::atomic<long long> _turnedAway{0};
};

}  // namespace farmsim
