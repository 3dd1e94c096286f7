#include "FarmServer.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "ZxAddress.h"
#include "ZxConnection.h"
#include "ZxDaemon.h"
#include "ZxMessage.h"

namespace farmsim {

namespace {

constexpr uint32_t kLoopback = 0x7f000001;
constexpr int kDiscover = 401;
constexpr int kPing = 400;
// How long a served client may take to hang up after its reply.
constexpr int kHangUpMs = 2000;

long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Whether something already listens on (or is bound to) the address and port. The listener
// itself waits for a taken port to come free; the simulator would rather say so and stop.
bool taken(uint32_t address, int port, bool udp) {
  if (port == 0) return false;
  int s = socket(AF_INET, (udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  int one = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(address);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool busy = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno == EADDRINUSE;
  ::close(s);
  return busy;
}

}  // namespace

FarmServer::FarmServer(Farm& farm, const ServerOptions& options) : _farm(farm), _options(options) {}

FarmServer::~FarmServer() {
  stop();
}

bool FarmServer::open(uint32_t address, int port, int type, Role role, int worker,
                      std::string& error) {
  const bool udp = type == ZxConnection::kUdp;
  const std::string where =
      std::string(ZxAddress(static_cast<int>(address)).stringvalue().value()) + ":" +
      std::to_string(port);
  if (taken(address, port, udp)) {
    error = "port " + where + (udp ? "/udp" : "/tcp") + " is in use";
    return false;
  }
  Listener l;
  l.server = std::make_unique<ZxServer>();
  l.server->timeout(0);
  // Restarted at once after a crash or a kill, even with connections of the last run closing.
  l.server->reuseaddress(true);
  if (!l.server->openport(address, port, type)) {
    error = "cannot open " + where + ": " + std::string(l.server->error().value().value());
    return false;
  }
  l.role = role;
  l.worker = worker;
  l.udp = udp;
  _listeners.push_back(std::move(l));
  return true;
}

bool FarmServer::start(std::string& error) {
  ZxConnection::init();
  if (pipe2(_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = "cannot make a wake-up pipe";
    return false;
  }
  // The supervisor's datagram port has the number of its TCP port; a free pair is searched
  // when the number is left to the system.
  const bool supervisor = openSearching(_options.port == 0, [&] {
    if (!open(kLoopback, _options.port, ZxConnection::kTcp, Role::kSupervisor, -1, error))
      return false;
    _port = _listeners.back().server->port(0);
    return open(kLoopback, _port, ZxConnection::kUdp, Role::kSupervisor, -1, error);
  });
  if (!supervisor) return false;
  if (!open(kLoopback, _options.subPort, ZxConnection::kTcp, Role::kSubPort, -1, error))
    return false;
  _subPort = _listeners.back().server->port(0);

  // The workers share one port number on their own addresses: a number the system gave for
  // the first may be taken on another, and then the search goes on with a new one.
  const bool searched = _options.workerPort == 0 && !_options.workerPerPort;
  if (!openSearching(searched, [&] {
        _workerPorts.clear();
        return openWorkers(error);
      }))
    return false;
  _started = true;
  _acceptThread = std::thread([this] { acceptLoop(); });
  if (_options.autoTick) _tickThread = std::thread([this] { tickLoop(); });
  return true;
}

bool FarmServer::openSearching(bool searched, const std::function<bool()>& openAll) {
  for (int tries = 0; tries < 20; ++tries) {
    const size_t before = _listeners.size();
    if (openAll()) return true;
    _listeners.erase(_listeners.begin() + static_cast<std::ptrdiff_t>(before), _listeners.end());
    if (!searched) return false;
  }
  return false;
}

bool FarmServer::openWorkers(std::string& error) {
  const int maxListening = ZxServer::kMaxPorts;  // a sane bound on descriptors per farm
  const int listening = std::min(_farm.workerCount(), maxListening);
  int shared = _options.workerPort;
  for (int i = 0; i < listening; ++i) {
    const uint32_t address = _options.workerPerPort ? kLoopback : _farm.workerAddress(i).value();
    int port =
        _options.workerPerPort ? (_options.workerPort ? _options.workerPort + i : 0) : shared;
    if (!open(address, port, ZxConnection::kTcp, Role::kWorker, i, error)) return false;
    port = _listeners.back().server->port(0);
    if (!_options.workerPerPort) shared = port;
    _workerPorts.push_back(port);
  }
  // The worker named after this machine is the local worker daemon, on 127.0.0.1 as well.
  return _farm.options().localWorker.empty() || _options.workerPerPort ||
         listening != _farm.workerCount() ||
         open(kLoopback, shared, ZxConnection::kTcp, Role::kWorker, listening - 1, error);
}

int FarmServer::workerPort(int worker) const {
  return worker >= 0 && worker < static_cast<int>(_workerPorts.size())
             ? _workerPorts[static_cast<size_t>(worker)]
             : -1;
}

ZxAddress FarmServer::workerAddress(int worker) const {
  return _options.workerPerPort ? ZxAddress(static_cast<int>(kLoopback))
                                : _farm.workerAddress(worker);
}

int FarmServer::active() {
  std::lock_guard<std::mutex> g(_connMutex);
  return _active;
}

void FarmServer::stop() {
  if (!_started) {
    for (int& fd : _wake)
      if (fd >= 0) ::close(fd), fd = -1;
    return;
  }
  _started = false;
  _stopping = true;
  char c = 0;
  if (write(_wake[1], &c, 1) < 0) {
  }
  if (_acceptThread.joinable()) _acceptThread.join();
  if (_tickThread.joinable()) _tickThread.join();
  {
    std::unique_lock<std::mutex> g(_connMutex);
    for (auto& [fd, live] : _live)
      if (!live.cut) shutdown(fd, SHUT_RDWR), live.cut = true;
    _connCv.wait(g, [this] { return _active == 0; });
  }
  std::map<std::thread::id, std::thread> servers;
  {
    std::lock_guard<std::mutex> g(_connMutex);
    servers.swap(_servers);
    _finished.clear();
  }
  for (auto& [id, thread] : servers) thread.join();
  _listeners.clear();
  for (int& fd : _wake)
    if (fd >= 0) ::close(fd), fd = -1;
}

void FarmServer::tickLoop() {
  while (!_stopping) {
    _farm.tick();
    pollfd p{_wake[0], POLLIN, 0};
    ::poll(&p, 1, _options.tickMs);
  }
}

// Cuts the connections that outlived their deadline (all of them when stopping): a cut socket
// ends the blocked read or write of its thread at once.
void FarmServer::reap(bool all) {
  const long long now = nowMs();
  std::lock_guard<std::mutex> g(_connMutex);
  for (auto& [fd, live] : _live)
    if (!live.cut && (all || now >= live.deadline)) {
      shutdown(fd, SHUT_RDWR);
      live.cut = true;
    }
}

void FarmServer::joinFinished() {
  std::vector<std::thread> done;
  {
    std::lock_guard<std::mutex> g(_connMutex);
    for (const std::thread::id id : _finished) {
      const auto server = _servers.find(id);
      if (server == _servers.end()) continue;
      done.push_back(std::move(server->second));
      _servers.erase(server);
    }
    _finished.clear();
  }
  for (std::thread& thread : done) thread.join();
}

void FarmServer::acceptLoop() {
  std::vector<pollfd> fds;
  while (!_stopping) {
    fds.clear();
    for (const Listener& l : _listeners) fds.push_back({l.server->sock(0), POLLIN, 0});
    fds.push_back({_wake[0], POLLIN, 0});
    const int n = ::poll(fds.data(), fds.size(), 100);
    reap(false);
    joinFinished();
    if (n <= 0) continue;
    if (fds.back().revents) break;
    for (size_t i = 0; i < _listeners.size(); ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      Listener& l = _listeners[i];
      if (l.udp) {
        std::unique_ptr<ZxConnection> c(l.server->_serviceUdp(0));
        if (c) datagram(*c);
        continue;
      }
      ZxConnection* c = l.server->_serviceTcp(0);
      if (!c) continue;
      {
        std::lock_guard<std::mutex> g(_connMutex);
        if (_active >= _options.maxConnections) {
          ++_turnedAway;
          delete c;
          continue;
        }
        ++_active;
        _live[c->handle()] = {nowMs() + _options.deadlineMs, false};
      }
      Peer peer;
      peer.role = l.role;
      peer.worker = l.worker;
      peer.address = c->address();
      // Held while the thread starts, so that it is listed before it can report its end.
      std::lock_guard<std::mutex> g(_connMutex);
      std::thread server([this, c, peer] { serve(c, peer); });
      const std::thread::id id = server.get_id();
      _servers.emplace(id, std::move(server));
    }
  }
}

void FarmServer::serve(ZxConnection* c, Peer peer) {
  c->timeout(_options.ioTimeoutMs);
  c->maxlength(_options.maxFrame);
  const int fd = c->handle();
  int n = 0;
  std::unique_ptr<char[]> data(c->receive(n));
  if (data) {
    ZxMessage request;
    request.version(ZxDaemon::kReceiveVersion);  // what a message without its own version speaks
    const bool whole = request.unpack(data.get(), n) == ZxPack::kDecoded;
    data.reset();
    // A shut-down worker's daemon hangs up unanswered.
    if (whole && _farm.answers(peer)) {
      std::unique_ptr<ZxMessage> reply = _farm.handle(peer, request);
      if (reply->pack() && c->send(*reply) > 0) {
        // The client hangs up first, so the closed connection lingers on its side, not on the
        // farm's ports.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kHangUpMs) > 0) {
          char sink[64];
          while (::read(fd, sink, sizeof sink) > 0) {
          }
        }
      }
    }
  }
  {
    std::lock_guard<std::mutex> g(_connMutex);
    _live.erase(fd);  // before the socket closes: its number may be handed out again
  }
  delete c;
  ++_served;
  std::lock_guard<std::mutex> g(_connMutex);
  --_active;
  _finished.push_back(std::this_thread::get_id());
  _connCv.notify_all();
}

// Discovery and pings arrive as datagrams on the supervisor's port; nothing else is answered
// there.
void FarmServer::datagram(ZxConnection& c) {
  int n = 0;
  std::unique_ptr<char[]> data(c.receive(n));
  if (!data) return;
  ZxMessage request;
  request.version(ZxDaemon::kReceiveVersion);
  if (request.unpack(data.get(), n) != ZxPack::kDecoded) return;
  if (request.tag() != kDiscover && request.tag() != kPing) return;
  const std::string& mine = _farm.options().domain;
  if (request.tag() == kDiscover && !mine.empty() &&
      std::string(request.kilndomain().value() ? request.kilndomain().value() : "") != mine)
    return;
  Peer peer;
  peer.address = c.address();
  std::unique_ptr<ZxMessage> reply = _farm.handle(peer, request);
  if (reply->pack()) c.send(*reply);
}

}  // namespace farmsim
