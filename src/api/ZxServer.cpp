/*
 * Keeps a table of listening ports, waits on all of them at once and hands out one connection per
 * call. Ports are first entered with addport(), which touches no socket, then opened together by
 * openport(); after that, service() waits up to the time-out, picks one readable port by rank and
 * wraps it as a connection. Failures are left in the error member, and the outcome of the last
 * wait in the status. Closing empties the descriptors but keeps the entries, so the table can be
 * opened again.
 */
#include "ZxServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "ZxDebug.h"

namespace {
constexpr int kBindRetryMs = 10000;
constexpr int kEmptyTableMs = 1000;

void realSleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

ZxServer::Sleeper gSleep = &realSleep;

ZxString systemError(int err) {
  char buf[256];
  // The GNU strerror_r returns the message, which need not lie in buf, so the return value is what
  // counts.
  return strerror_r(err, buf, sizeof buf);
}

// Takes address and port in host byte order, as the table holds them, and converts both to network
// order.
sockaddr_in inet(uint32_t address, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(address);
  return a;
}

bool isDatagram(int type) {
  return type == ZxConnection::kUdp || type == ZxServer::kMulticastUdp;
}
}  // namespace

// Returns the sleeper that was in force, so a caller can put it back; null selects the real one.
ZxServer::Sleeper ZxServer::_sleeper(Sleeper s) {
  Sleeper old = gSleep;
  gSleep = s ? s : &realSleep;
  return old;
}

ZxServer::ZxServer() {
  _init();
}

ZxServer::ZxServer(int port) {
  _init();
  addport(INADDR_ANY, port, ZxConnection::kTcp);
}

ZxServer::ZxServer(uint32_t address, int port) {
  _init();
  addport(address, port, ZxConnection::kTcp);
}

ZxServer::~ZxServer() {
  release();
}

void ZxServer::_init() {
  _timeout = kDefaultTimeout;
  _backlog = kBacklog;
  _active = false;
  _count = 0;
  _status = kReady;
  ZxConnection::init();
  _sethostname();
  _setmacaddr();
  ZxConnection::getAllMacAddresses(_macaddrs);
}

void ZxServer::_sethostname() {
  // One byte longer than gethostname() may fill and zeroed beforehand, so even a cut-off name is
  // terminated.
  char name[257] = {};
  if (gethostname(name, 256) == 0) _host = name;
}

void ZxServer::_setmacaddr() {
  _macaddr = ZxConnection::primarymacaddress();
}

void ZxServer::_fail(int code) {
  _error.value(code);
}

void ZxServer::_fail(int code, const char* name, const ZxString& value) {
  _error.value(code);
  _error.set(name, value);
}

bool ZxServer::addport(uint32_t address, int port, int type) {
  return addport(address, 0, port, type, kRankOrdinary);
}

bool ZxServer::addport(uint32_t address, uint32_t group, int port, int type) {
  return addport(address, group, port, type, kRankOrdinary);
}

bool ZxServer::addport(uint32_t address, uint32_t group, int port, int type, int mask) {
  // The waits copy the table into arrays of kMaxPorts, so the count must not pass this limit.
  if (_count >= kMaxPorts) return false;
  // The descriptor -1 marks an entry as not open; the opening methods rely on it, and poll()
  // ignores such entries.
  _ports[_count++] = Entry{port, address, group, -1, type, mask};
  return true;
}

ZxString ZxServer::porttype(int i) const {
  switch (_at(i) ? _ports[i].type : 0) {
    case ZxConnection::kTcp:
      return "tcp";
    case ZxConnection::kUdp:
      return "udp";
    case ZxConnection::kRawTcp:
      return "raw_tcp";
    case ZxConnection::kSslTcp:
      return "ssl_tcp";
    case kMulticastUdp:
      return "multicast_udp";
    case ZxConnection::kSslRawTcp:
      return "ssl_raw_tcp";
    default:
      return "unknown";
  }
}

// Opens the entries in table order and stops at the first failure, leaving the earlier ones open.
// An entry that is already open counts as a failure, so call release() before opening the table a
// second time.
bool ZxServer::openport() {
  for (int i = 0; i < _count; ++i) {
    const int t = _ports[i].type;
    bool ok = true;
    if (t == ZxConnection::kTcp || t == ZxConnection::kRawTcp)
      ok = _openportTcp(i, false);
    else if (t == ZxConnection::kSslTcp || t == ZxConnection::kSslRawTcp)
      ok = _openportTcp(i, true);
    else if (isDatagram(t))
      ok = _openportUdp(i);
    if (!ok) return false;
  }
  return true;
}

bool ZxServer::openport(int port) {
  return openport(INADDR_ANY, 0, port, ZxConnection::kTcp);
}

bool ZxServer::openport(uint32_t address, int port) {
  return openport(address, 0, port, ZxConnection::kTcp);
}

bool ZxServer::openport(uint32_t address, int port, int type) {
  return openport(address, 0, port, type);
}

bool ZxServer::openport(uint32_t address, uint32_t group, int port, int type) {
  return addport(address, group, port, type) && openport();
}

// Binds entry i, waiting while its port is taken by someone else. Any other refusal (an address
// that is not this host's, a port that needs privileges) cannot clear up by waiting: it fails.
bool ZxServer::_bound(int i) {
  Entry& e = _ports[i];
  const bool udp = isDatagram(e.type);
  const bool secure = e.type == ZxConnection::kSslTcp || e.type == ZxConnection::kSslRawTcp;
  const int code = udp ? 1048 : secure ? 1049 : 1050;
  for (;;) {
    sockaddr_in a = inet(e.address, e.port);
    if (bind(e.sock, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return true;
    const int err = errno;
    // Recorded before the retry is decided, so the reason can be read during the wait. A later
    // success does not clear it; the return value alone tells the outcome.
    _fail(code, "ERROR", systemError(err));
    if (err != EADDRINUSE) return false;
    if (ZxDebugLine line{ZxDebug::kInfo}) {
      if (!udp && !secure) line << systemError(err) << ": ";
      line << "waiting for " << (udp ? "udp" : "tcp") << " socket to open up - port: " << e.port;
    }
    gSleep(kBindRetryMs);
  }
}

bool ZxServer::_openportTcp(int i, bool) {
  Entry& e = _ports[i];
  if (e.sock != -1) return false;
  e.sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (e.sock < 0) {
    e.sock = -1;
    _fail(1043);
    return false;
  }
  _sethostname();
  // A port that failed to open gives its socket back at once, so nothing leaks and the entry can
  // be opened again.
  auto fail = [&e]() {
    ::close(e.sock);
    e.sock = -1;
    return false;
  };
  // Splits milliseconds into seconds and microseconds: 2500 becomes 2 and 500000. On a listening
  // socket the receive time-out also limits accept(), should a connection vanish between the poll
  // and the accept.
  timeval tv{_timeout / 1000, (_timeout % 1000) * 1000};
  if (setsockopt(e.sock, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0) {
    _fail(1044);
    return fail();
  }
  if (setsockopt(e.sock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
    _fail(1045);
    return fail();
  }
  const int on = 1;
  // Has to precede the bind, which is where the option takes effect.
  if (_reuseaddress) setsockopt(e.sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (!_bound(i)) return fail();
  sockaddr_in a{};
  socklen_t n = sizeof a;
  if (getsockname(e.sock, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
    _fail(1046, "ERROR", systemError(errno));
    return fail();
  }
  // Reads back what the kernel assigned. An entry added with port 0 now holds its real port, and
  // opening it again after release() asks for that same one.
  e.address = ntohl(a.sin_addr.s_addr);
  e.port = ntohs(a.sin_port);
  if (listen(e.sock, _backlog) != 0) {
    _fail(1047);
    return fail();
  }
  _active = true;
  return true;
}

// Datagram ports need no listen() and get no socket time-outs; otherwise the steps and the return
// of the socket on failure match the TCP side.
bool ZxServer::_openportUdp(int i) {
  Entry& e = _ports[i];
  if (e.sock != -1) {
    _fail(1041);
    return false;
  }
  e.sock = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (e.sock < 0) {
    e.sock = -1;
    _fail(1041);
    return false;
  }
  auto fail = [&e]() {
    ::close(e.sock);
    e.sock = -1;
    return false;
  };
  // Joins the group on the interface that has the entry's address; address 0 lets the kernel
  // choose. This must come before the bound address is read back into the entry. The results are
  // not checked, so a refused join does not stop the port from opening.
  if (e.type == kMulticastUdp && e.group != 0) {
    ip_mreq m{};
    m.imr_multiaddr.s_addr = htonl(e.group);
    m.imr_interface.s_addr = htonl(e.address);
    setsockopt(e.sock, IPPROTO_IP, IP_ADD_MEMBERSHIP, &m, sizeof m);
    unsigned char loop = 1;
    setsockopt(e.sock, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
  }
  _sethostname();
  if (!_bound(i)) return fail();
  sockaddr_in a{};
  socklen_t n = sizeof a;
  if (getsockname(e.sock, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
    _fail(1046, "ERROR", systemError(errno));
    return fail();
  }
  e.address = ntohl(a.sin_addr.s_addr);
  e.port = ntohs(a.sin_port);
  _active = true;
  return true;
}

// Looks without waiting, and leaves the status and the error alone. Trouble on a socket counts as
// ready too, so that the caller goes on to service it and meets the error there.
bool ZxServer::ready(int mask) {
  pollfd p[kMaxPorts];
  for (int i = 0; i < _count; ++i) p[i] = pollfd{_ports[i].sock, POLLIN, 0};
  if (_count == 0 || poll(p, static_cast<nfds_t>(_count), 0) <= 0) return false;
  for (int i = 0; i < _count; ++i)
    if ((_ports[i].mask & mask) && (p[i].revents & (POLLIN | POLLERR | POLLHUP))) return true;
  return false;
}

int ZxServer::_ready(int mode) {
  if (_count == 0) {
    // Without ports there is nothing to poll, and the pause keeps a caller's loop from spinning.
    gSleep(kEmptyTableMs);
    // service() takes every negative result as "no port", so kNothing and kWaitFailed must stay
    // below zero, apart from the table indexes.
    return _status = kNothing;
  }
  pollfd p[kMaxPorts];
  for (int i = 0; i < _count; ++i) p[i] = pollfd{_ports[i].sock, POLLIN, 0};

  // Signals do not lengthen the wait: it resumes with the time that is left.
  using Clock = std::chrono::steady_clock;
  const int total = _timeout < 0 ? 0 : _timeout;
  const auto end = Clock::now() + std::chrono::milliseconds(total);
  int r;
  for (;;) {
    auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    r = poll(p, static_cast<nfds_t>(_count), static_cast<int>(rest.count() < 0 ? 0 : rest.count()));
    if (r >= 0 || errno != EINTR) break;
  }
  if (r < 0) {
    _fail(1039, "ERROR", systemError(errno));
    return _status = kWaitFailed;
  }
  if (r == 0) return _status = kNothing;

  auto readable = [&p](int i) { return (p[i].revents & (POLLIN | POLLERR | POLLHUP)) != 0; };
  int found = -1;
  // The lowest index wins within a pass. In mode kRankSecond only entries with that bit qualify.
  // In other modes entries without it go first, and then those that share a bit with the mode. If
  // entry 0 has the bit and entry 1 lacks it, and both are readable, kRankSecond picks 0 and
  // another mode picks 1.
  if (mode == kRankSecond) {
    for (int i = 0; i < _count && found < 0; ++i)
      if (readable(i) && (_ports[i].mask & kRankSecond)) found = i;
  } else {
    for (int i = 0; i < _count && found < 0; ++i)
      if (readable(i) && !(_ports[i].mask & kRankSecond)) found = i;
    for (int i = 0; i < _count && found < 0; ++i)
      if (readable(i) && (_ports[i].mask & mode)) found = i;
  }
  // A readable port that the mode rules out still ends the wait early.
  if (found < 0) return _status = kNothing;
  _status = kReady;
  return found;
}

// The connection is newly allocated and passes to the caller. Null means a time-out, a failed wait
// or a failed accept; in the last case the status still says ready and only the error tells.
ZxConnection* ZxServer::service(int mode) {
  const int i = _ready(mode);
  if (i < 0) return nullptr;
  switch (_ports[i].type) {
    case ZxConnection::kRawTcp:
      return _serviceRawTcp(i);
    case ZxConnection::kSslTcp:
      return _serviceOpenSSLTcp(i);
    case ZxConnection::kSslRawTcp:
      return _serviceOpenSSLRawTcp(i);
    case ZxConnection::kUdp:
    case kMulticastUdp:
      return _serviceUdp(i);
    default:
      return _serviceTcp(i);
  }
}

ZxConnection* ZxServer::_serviceUdp(int i) {
  if (!_at(i)) return nullptr;
  // Nothing is accepted for datagrams: the connection works on the table's own descriptor, and
  // multicast ports are passed on as plain UDP.
  return new ZxConnection(_ports[i].sock, ZxConnection::kUdp, ZxConnection::kDefaultTimeout);
}

ZxConnection* ZxServer::_accept(int i, int type) {
  if (!_at(i)) return nullptr;
  sockaddr_in peer{};
  socklen_t n = sizeof peer;
  int fd;
  do {
    // accept4() overwrites the length, so it is set again for each try after a signal.
    n = sizeof peer;
    fd = accept4(_ports[i].sock, reinterpret_cast<sockaddr*>(&peer), &n, SOCK_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    _fail(1040);
    return nullptr;
  }
  auto* c = new ZxConnection(fd, type, ZxConnection::kDefaultTimeout);
  c->address(ZxAddress(static_cast<int>(ntohl(peer.sin_addr.s_addr))));
  c->port(ntohs(peer.sin_port));
  return c;
}

// Descriptors are taken out of the table as they are closed, so a released table never names a
// descriptor that the process may since have handed to something else.
void ZxServer::_closeall(bool shutdownFirst) {
  for (int i = 0; i < _count; ++i) {
    Entry& e = _ports[i];
    if (e.sock < 0) continue;
    if (shutdownFirst && shutdown(e.sock, SHUT_RDWR) != 0)
      ZxDebugLine(ZxDebug::kInfo) << "ERROR: couldn't shutdown socket.";
    if (::close(e.sock) != 0) ZxDebugLine(ZxDebug::kInfo) << "ERROR: couldn't close socket.";
    e.sock = -1;
  }
  _active = false;
}

// Keeps the entries and their count, so openport() can open the same ports again.
bool ZxServer::release() {
  _closeall(false);
  return true;
}

// Unlike release(), this shuts each socket down before closing it. That acts on the socket itself,
// so it also reaches copies of the descriptor in other processes, where a close only drops this
// one. A refused shutdown is logged and the close still follows.
bool ZxServer::cleanup() {
  _closeall(true);
  return true;
}

void process_mem_usage(double& virtualSize, double& residentSize) {
  virtualSize = -1;
  residentSize = -1;
}

void printMemUsage() {}
