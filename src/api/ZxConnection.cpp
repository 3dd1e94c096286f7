/*
 * Sends and receives messages over IPv4 sockets, framed on TCP and UDP or as raw bytes on TCP. The
 * type given at construction steers send() and receive(): stream types connect in the host
 * constructor, while UDP opens its socket on first use. Waiting goes through waitFor(), and
 * _readall() and _writeall() build on it to move whole blocks. Failures show in the result and
 * leave a numeric code in _error. _handle, _active and _owned together tell whether a socket can
 * be used and who closes it.
 */
#include "ZxConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "ZxCompress.h"
#include "ZxDebug.h"
#include "ZxMacProvider.h"

bool ZxConnection::_init = false;
// 6 and 17 are the standard protocol numbers of TCP and UDP; init() asks the system's protocol
// table and falls back to the same values when the lookup fails.
int ZxConnection::_tcpid = 6;
int ZxConnection::_udpid = 17;

namespace {
constexpr unsigned char kFrameVersion = 2;
constexpr int kDatagramMax = 65535;
constexpr int kDatagramLengthLimit = 65530;  // declared lengths from here on are refused
constexpr size_t kRawChunk = 256;
// A frame's body is read into a buffer of at most this size first, and one twice as large each
// time it fills: a peer that announces a length must send the bytes before we hold the memory.
constexpr size_t kFirstBody = size_t{64} << 10;

// Replaces buf (holding `used` bytes) by a copy of `cap` bytes; false when that is not to be had.
bool grow(std::unique_ptr<char[]>& buf, size_t used, size_t cap) {
  std::unique_ptr<char[]> bigger(new (std::nothrow) char[cap]);
  if (!bigger) return false;
  if (used) std::memcpy(bigger.get(), buf.get(), used);
  buf = std::move(bigger);
  return true;
}

// Zeroes a frame that carries a secret when it goes, before the buffer holding it is freed.
class FrameWipe {
 public:
  // Has to be declared after the buffer's owner: locals are destroyed in reverse order, so the
  // bytes are zeroed while the memory is still held. With on false it does nothing.
  FrameWipe(bool on, char* bytes, size_t n) : _bytes(on ? bytes : nullptr), _n(n) {}
  ~FrameWipe() {
    if (_bytes) std::memset(_bytes, 0, _n);
  }
  FrameWipe(const FrameWipe&) = delete;
  FrameWipe& operator=(const FrameWipe&) = delete;

 private:
  char* _bytes;
  size_t _n;
};

// Most significant byte first, whatever the machine's own order: 300 is written as 0, 0, 1, 44.
void be32(char* out, uint32_t v) {
  out[0] = static_cast<char>(v >> 24);
  out[1] = static_cast<char>(v >> 16);
  out[2] = static_cast<char>(v >> 8);
  out[3] = static_cast<char>(v);
}

int protocol(const char* name, int fallback) {
  protoent entry, *found = nullptr;
  char buf[1024];
  if (getprotobyname_r(name, &entry, buf, sizeof buf, &found) == 0 && found) return found->p_proto;
  return fallback;
}

ZxString systemError(int err) {
  char buf[256];
  return strerror_r(err, buf, sizeof buf);
}

// poll() on one descriptor, resumed after signals for the time that is left. 1 ready, 0 timed
// out, -1 failed (errno set). ms < 0 waits without limit.
int waitFor(int fd, int ms, int mode) {
  using Clock = std::chrono::steady_clock;
  // The end is fixed once, so repeated signals cannot stretch the wait.
  const auto end = Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
  pollfd p{fd, static_cast<short>(mode == 1 ? POLLIN : POLLOUT), 0};
  for (;;) {
    int left = ms;
    if (ms >= 0) {
      auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      // Held at 0 from below, because poll() takes a negative time as no limit.
      left = static_cast<int>(std::max<long long>(0, rest.count()));
    }
    int r = poll(&p, 1, left);
    if (r > 0) {
      // poll() counts a descriptor that is not open as ready, so it is turned into an error here.
      // A hang-up or socket error stays ready, and the read or write that follows reports it.
      if (p.revents & POLLNVAL) {
        errno = EBADF;
        return -1;
      }
      return 1;
    }
    if (r == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

void perrorText(const char* text) {
  std::perror(text);
}

std::atomic<bool> g_reportTimeouts{false};
}  // namespace

void ZxConnection::init() {
  static std::once_flag once;
  std::call_once(once, [] {
    _udpid = protocol("udp", 17);
    _tcpid = protocol("tcp", 6);
    // Our own sends pass MSG_NOSIGNAL as well, so they fail alike where something puts the
    // signal back.
    std::signal(SIGPIPE, SIG_IGN);
    _init = true;
  });
}

ZxConnection::ZxConnection() {
  init();
}

ZxConnection::ZxConnection(int handle, int type, int timeout)
    : _active(true), _type(type), _timeout(timeout), _handle(handle) {
  init();
  // An adopted stream handle is closed by this object; a UDP handle passed in stays the caller's
  // to close.
  _owned = type == kTcp || type == kRawTcp || type == kSslTcp || type == kSslRawTcp;
}

ZxConnection::ZxConnection(const ZxString& host, int port, int type, int timeout)
    : _type(type), _host(host), _port(port), _timeout(timeout) {
  init();
  // A failed connect shows as an inactive connection with its code in _error.
  if (type == kTcp || type == kRawTcp || type == kSslTcp || type == kSslRawTcp) _connect();
}

ZxConnection::~ZxConnection() {
  release();
}

void ZxConnection::_fail(int code) {
  _error.value(code);
}

void ZxConnection::_fail(int code, const char* name, const ZxString& value) {
  _error.value(code);
  _error.set(name, value);
}

void ZxConnection::_close() {
  if (_handle >= 0) ::close(_handle);
  // Resetting to -1 keeps a second call from closing a number the system has since given to
  // something else, and tells the UDP calls to open a new socket.
  _handle = -1;
  _active = false;
}

bool ZxConnection::release() {
  if (_active && _owned) _close();
  _active = false;
  return true;
}

const char* ZxConnection::stringtype(int type) {
  switch (type) {
    case kTcp:
      return "tcp";
    case kUdp:
      return "udp";
    case kRawTcp:
      return "raw_tcp";
    case kSslTcp:
      return "ssl_tcp";
    case kSslRawTcp:
      return "ssl_raw_tcp";
    default:
      return "unknown";
  }
}

ZxString ZxConnection::stringtype() const {
  return stringtype(_type);
}

int ZxConnection::stepwait(int timeout, int divisor) {
  // At least a second, even for short timeouts: 30000 by 5 gives 6000, while 3000 by 5 gives 600
  // and is raised to 1000.
  return std::max(1000, timeout / divisor);
}

void ZxConnection::reportTimeouts(bool on) {
  g_reportTimeouts.store(on, std::memory_order_relaxed);
}

bool ZxConnection::reportTimeouts() {
  return g_reportTimeouts.load(std::memory_order_relaxed);
}

// The result is inverted: true means the wait failed and the code is already set, 42 and 43 for a
// timeout on reading and writing, 44 and 45 for an error.
bool ZxConnection::checkpoint(int handle, int milliseconds, int mode) {
  int r = waitFor(handle, milliseconds, mode);
  if (r > 0) return false;
  if (r == 0) {
    if (reportTimeouts()) perrorText("checkpoint(): select() timed out");
    _fail(mode == 1 ? 42 : 43);
  } else {
    // Saved first, since perror() may change errno.
    int err = errno;
    perrorText("ERROR: checkpoint(): select() returned error");
    _fail(mode == 1 ? 44 : 45, "ERROR", systemError(err));
  }
  return true;
}

bool ZxConnection::_socket_ready(int mode, int milliseconds) {
  // -1 stands for the connection's own timeout and -2 for a wait without limit; other values are
  // milliseconds as given.
  int ms = milliseconds == -1 ? _timeout : milliseconds == -2 ? -1 : milliseconds;
  int r = waitFor(_handle, ms, mode);
  if (r > 0) return true;
  if (r == 0) {
    perrorText("ERROR: _socket_ready(): select() timeout expired");
    _fail(mode == 1 ? 42 : 43);
  } else {
    int err = errno;
    perrorText("ERROR: _socket_ready(): select() returned error");
    _fail(mode == 1 ? 44 : 45, "ERROR", systemError(err));
  }
  return false;
}

// On failure out keeps its value. Otherwise it gets the address in host byte order, the first one
// found when the host is a name.
bool ZxConnection::_resolve(uint32_t& out) {
  if (ZxAddress::isaddress(_host)) {
    out = ZxAddress(_host).value();
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(_host.value(), nullptr, &hints, &found) != 0 || !found) return false;
  out = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return true;
}

bool ZxConnection::_connect() {
  _active = false;
  _owned = true;
  if (_host.length() == 0) {
    _fail(32);
    return false;
  }
  _handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, _tcpid);
  if (_handle < 0) {
    _handle = -1;
    _fail(38);
    return false;
  }
  uint32_t ip = 0;
  if (!_resolve(ip)) {
    _close();
    _fail(12);
    return false;
  }
  _address = ZxAddress(static_cast<int>(ip));
  // Split into seconds and microseconds: 2500 ms becomes 2 s and 500000 us.
  timeval tv{_timeout / 1000, (_timeout % 1000) * 1000};
  if (setsockopt(_handle, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0) {
    _close();
    _fail(33);
    return false;
  }
  if (setsockopt(_handle, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
    _close();
    _fail(34);
    return false;
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(_port));
  to.sin_addr.s_addr = htonl(ip);
  // Made non-blocking for the connect() call, so that it returns at once and waitFor() does the
  // waiting within _timeout. The old flags are put back for the reads and writes that follow.
  int flags = fcntl(_handle, F_GETFL, 0);
  fcntl(_handle, F_SETFL, flags | O_NONBLOCK);
  ::connect(_handle, reinterpret_cast<sockaddr*>(&to), sizeof to);
  fcntl(_handle, F_SETFL, flags);

  int r = waitFor(_handle, _timeout, 2);
  ZxString why;
  if (r < 0) {
    why = systemError(errno);
  } else if (r == 0) {
    why = "timed out";
  } else {
    // The socket turns writable when the attempt ends, in failure as in success; SO_ERROR tells a
    // refused connection from one that was made.
    int soerr = 0;
    socklen_t n = sizeof soerr;
    if (getsockopt(_handle, SOL_SOCKET, SO_ERROR, &soerr, &n) != 0) soerr = errno;
    if (soerr == 0) {
      _active = true;
      return true;
    }
    why = systemError(soerr);
  }
  _fail(35);
  ZxDebugLine(ZxDebug::kError) << "connect() host[" << _host << "] port[" << _port << "] " << why;
  _close();
  return false;
}

// Reads exactly n bytes: 1 when complete, 0 when the peer closed, -1 on a read error with errno
// set, -2 when the wait failed and checkpoint() has set the code. got tells how much arrived in
// each case. The wait restarts before each read, so it limits a silence, not the whole transfer.
int ZxConnection::_readall(char* out, size_t n, int wait, size_t* got) {
  *got = 0;
  while (*got < n) {
    if (checkpoint(_handle, wait, 1)) return -2;
    ssize_t r = ::read(_handle, out + *got, n - *got);
    if (r > 0) {
      *got += static_cast<size_t>(r);
    } else if (r == 0) {
      return 0;
    } else if (errno != EINTR) {
      return -1;
    }
  }
  return 1;
}

// Returns the bytes sent, which may be fewer than n. A short count with waitfailed false means
// send() failed and errno tells why, so callers must save errno before making other calls.
size_t ZxConnection::_writeall(const char* data, size_t n, int wait, bool* waitfailed) {
  *waitfailed = false;
  size_t done = 0;
  while (done < n) {
    if (checkpoint(_handle, wait, 2)) {
      *waitfailed = true;
      return done;
    }
    ssize_t w = ::send(_handle, data + done, n - done, MSG_NOSIGNAL);
    if (w > 0) {
      done += static_cast<size_t>(w);
    } else if (w < 0 && errno != EINTR) {
      return done;
    }
  }
  return done;
}

int ZxConnection::send(const ZxPack& packed) {
  return send(packed.packContents(), packed.packSize(), packed.wipes());
}

int ZxConnection::send(const char* buffer, int length, bool wipe) {
  switch (_type) {
    case kTcp:
      return sendTcp(buffer, length, wipe);
    case kUdp:
      return sendUdp(buffer, length, wipe);
    case kRawTcp:
      return sendRawTcp(buffer, length);
    default:
      return 0;
  }
}

char* ZxConnection::receive(int& length) {
  switch (_type) {
    case kTcp:
      return receiveTcp(length);
    case kUdp:
      return receiveUdp(length);
    case kRawTcp:
      return receiveRawTcp(length);
    case kSslTcp:
      return receiveOpenSSLTcp(length);
    case kSslRawTcp:
      return receiveOpenSSLRawTcp(length);
    default:
      return nullptr;
  }
}

char* ZxConnection::receiveOpenSSLTcp(int&) {
  if (!_active) _fail(3);
  return nullptr;
}

char* ZxConnection::receiveOpenSSLRawTcp(int&) {
  if (!_active) _fail(3);
  return nullptr;
}

int ZxConnection::sendTcp(const char* buffer, int length, bool wipe) {
  if (!_active) {
    _fail(3);
    return -1;
  }
  int packed = 0;
  std::unique_ptr<char[]> data(length >= 0 ? ZxCompress::compact(packed, buffer, length, wipe)
                                           : nullptr);
  if (!data) {
    _fail(4);
    return -1;
  }
  FrameWipe wiped(wipe, data.get(), static_cast<size_t>(packed));
  const int wait = stepwait(_timeout, 5);
  // Frame layout: the version byte, the packed length and the plain length in 4 bytes each, then
  // the packed data. On success the result is the packed size, not length.
  char header[9];
  header[0] = static_cast<char>(kFrameVersion);
  be32(header + 1, static_cast<uint32_t>(packed));
  be32(header + 5, static_cast<uint32_t>(length));

  bool waitfailed = false;
  size_t sent = _writeall(header, 9, wait, &waitfailed);
  // The body follows only a whole header, so sent tells where the frame was cut: after 3 bytes it
  // broke in the packed length and code 7 is set, after 6 in the plain length and code 8 is set.
  if (sent == 9) sent += _writeall(data.get(), static_cast<size_t>(packed), wait, &waitfailed);
  if (sent == 9 + static_cast<size_t>(packed)) {
    _handled += static_cast<unsigned>(packed);
    return packed;
  }
  if (waitfailed) return -1;  // the wait has set its own code
  // A frame cut short is a failure: the peer cannot read it, whatever part of it went out.
  int err = errno;
  perrorText("ZxConnection::sendTcp(): write()");
  _fail(sent < 1 ? 6 : sent < 5 ? 7 : sent < 9 ? 8 : 6, "ERROR", systemError(err));
  return -1;
}

char* ZxConnection::receiveTcp(int& length) {
  if (!_active) {
    _fail(3);
    return nullptr;
  }
  const int wait = stepwait(_timeout, 5);
  size_t got = 0;
  char version = 0;
  int r = _readall(&version, 1, wait, &got);
  if (r != 1) {
    if (r == 0) _fail(16);
    if (r == -1) _fail(17, "ERROR", systemError(errno));
    return nullptr;
  }
  if (static_cast<unsigned char>(version) != kFrameVersion) {
    _fail(18, "VERSION", ZxString(static_cast<int>(static_cast<signed char>(version))));
    return nullptr;
  }
  // Both lengths come from the peer: refused when not positive or above the cap, before any
  // buffer is allocated for them.
  int lengths[2];
  for (int& v : lengths) {
    char b[4];
    r = _readall(b, 4, wait, &got);
    if (r == -2) return nullptr;
    if (r != 1) {
      _fail(19, "ERROR", r == 0 ? ZxString("connection closed") : systemError(errno));
      return nullptr;
    }
    v = _rc_int32(b);
    if (v <= 0) {
      _fail(20);
      return nullptr;
    }
    if (static_cast<size_t>(v) > _maxlength) {
      _fail(14);
      return nullptr;
    }
  }
  const size_t packed = static_cast<size_t>(lengths[0]);
  std::unique_ptr<char[]> data;
  size_t cap = 0, have = 0;
  while (have < packed) {
    if (have == cap) {
      // Doubles up to the announced size: for 200000 bytes the buffer is 65536, then 131072, then
      // 200000.
      const size_t next = std::min(packed, cap ? 2 * cap : kFirstBody);
      if (!grow(data, have, next)) {
        _fail(14);
        return nullptr;
      }
      cap = next;
    }
    r = _readall(data.get() + have, cap - have, wait, &got);
    have += got;
    if (r != 1) {
      if (r != -2) _fail(41);
      return nullptr;
    }
  }
  char* out = ZxCompress::uncompact(lengths[1], data.get(), packed);
  if (!out) {
    _fail(21);
    return nullptr;
  }
  length = lengths[1];
  _handled += static_cast<unsigned>(length);
  return out;
}

bool ZxConnection::_openUdp() {
  _handle = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, _udpid);
  if (_handle < 0) {
    _handle = -1;
    _fail(10);
    return false;
  }
  // A socket the connection made is its own to close, whichever operation made it.
  _active = true;
  _owned = true;
  // No host means broadcast, which the system refuses to send unless the socket has this option.
  if (_host.length() == 0) {
    int on = 1;
    setsockopt(_handle, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  }
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(_handle, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0)
    _fail(11, "ERROR", systemError(errno));
  return true;
}

int ZxConnection::sendUdp(const char* buffer, int length, bool wipe) {
  if (length < 0 || (length > 0 && !buffer)) {
    _fail(14);
    return 0;
  }
  // Widened before the addition, so a length near the int limit cannot overflow. The 5 extra bytes
  // are the version and the length: 100 bytes of message make 105.
  const size_t total = static_cast<size_t>(length) + 5;
  std::unique_ptr<char[]> frame(new (std::nothrow) char[total]);
  if (!frame) {
    _fail(14);
    return 0;
  }
  frame[0] = static_cast<char>(kFrameVersion);
  be32(frame.get() + 1, static_cast<uint32_t>(length));
  if (length > 0) std::memcpy(frame.get() + 5, buffer, static_cast<size_t>(length));
  FrameWipe wiped(wipe, frame.get(), total);

  if (_handle < 0 && !_openUdp()) return 0;
  // Looked up on the first send and then kept. Without a host, ip stays 0xFFFFFFFF, the broadcast
  // address 255.255.255.255.
  if (_address.blank()) {
    uint32_t ip = 0xFFFFFFFFu;
    if (_host.length() > 0 && !_resolve(ip)) {
      _fail(12);
      if (_owned) _close();
      return 0;
    }
    _address = ZxAddress(static_cast<int>(ip));
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(_port));
  to.sin_addr.s_addr = htonl(_address.value());
  ssize_t w;
  do {
    w = ::sendto(_handle, frame.get(), total, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to),
                 sizeof to);
  } while (w < 0 && errno == EINTR);
  // A datagram goes out whole or not at all, so a differing count is a failure. An empty message
  // also returns 0, so the result alone does not tell it from a failure.
  if (w != static_cast<ssize_t>(total)) {
    _fail(13, "ERROR", systemError(w < 0 ? errno : EMSGSIZE));
    return 0;
  }
  _handled += static_cast<unsigned>(length);
  return length;
}

char* ZxConnection::receiveUdp(int& length) {
  // Sized for the largest datagram, because recvfrom() drops what does not fit.
  std::unique_ptr<char[]> buf(new (std::nothrow) char[kDatagramMax]);
  if (!buf) {
    _fail(14);
    return nullptr;
  }
  if (_handle < 0 && !_openUdp()) return nullptr;
  if (checkpoint(_handle, _timeout, 1)) return nullptr;
  sockaddr_in from{};
  socklen_t fromlen = sizeof from;
  ssize_t n;
  do {
    n = ::recvfrom(_handle, buf.get(), kDatagramMax, 0, reinterpret_cast<sockaddr*>(&from),
                   &fromlen);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    _fail(29);
    return nullptr;
  }
  if (n <= 5) {
    _fail(30);
    return nullptr;
  }
  if (static_cast<unsigned char>(buf[0]) != kFrameVersion) {
    _fail(31, "VERSION", ZxString(static_cast<int>(static_cast<signed char>(buf[0]))));
    return nullptr;
  }
  int declared = _rc_int32(buf.get() + 1);
  // Written before the checks, so on failure length may hold -1 or the peer's number; the returned
  // pointer is what tells success.
  length = declared;
  if (declared >= kDatagramLengthLimit) {
    length = -1;
    _fail(29);
    return nullptr;
  }
  if (declared < 1) {
    _fail(30);
    return nullptr;
  }
  // Never hand up more than arrived: the rest of the buffer holds no message bytes.
  if (declared > n - 5) {
    // A datagram of 105 bytes carries 100: a declared 101 is refused, while 80 passes and the
    // other 20 bytes are ignored.
    length = -1;
    _fail(30);
    return nullptr;
  }
  _handled += static_cast<unsigned>(declared);
  char* out = new (std::nothrow) char[static_cast<size_t>(declared)];
  if (!out) {
    _fail(14);
    return nullptr;
  }
  std::memcpy(out, buf.get() + 5, static_cast<size_t>(declared));
  // The sender becomes the peer, so the next sendUdp() answers it rather than the host given at
  // construction.
  _address = ZxAddress(static_cast<int>(ntohl(from.sin_addr.s_addr)));
  _port = ntohs(from.sin_port);
  return out;
}

int ZxConnection::sendRawTcp(const char* buffer, int length) {
  if (!_active) {
    _fail(3);
    return -1;
  }
  if (length <= 0 || !buffer) return 0;
  bool waitfailed = false;
  size_t sent = _writeall(buffer, static_cast<size_t>(length), stepwait(_timeout, 2), &waitfailed);
  if (sent == static_cast<size_t>(length)) {
    _handled += static_cast<unsigned>(sent);
    return length;
  }
  if (waitfailed) {
    // Replaces the code checkpoint() has just set.
    _fail(9);
  } else {
    int err = errno;
    perrorText("ZxConnection::sendRawTcp(): write()");
    _fail(6, "ERROR", systemError(err));
  }
  return -1;
}

char* ZxConnection::receiveRawTcp(int& length) {
  if (!_active) {
    _fail(3);
    return nullptr;
  }
  // Raw bytes have no announced length; the cap bounds what a peer can make us hold.
  const size_t limit = std::min<size_t>(_maxlength, INT_MAX);
  size_t cap = kRawChunk, used = 0;
  std::unique_ptr<char[]> buf(new char[cap]);
  // The full timeout applies until data first arrives; after that the wait is 0, so bytes that
  // come after a pause are left for the next call.
  int wait = _timeout;
  for (;;) {
    int r = waitFor(_handle, wait, 1);
    if (r < 0) perrorText("ZxConnection::receiveRawTcp(): select()");
    if (r <= 0) break;
    wait = 0;  // the message ends when the peer pauses
    if (used > limit) {
      _fail(14);
      return nullptr;
    }
    // Keeps room for at least 256 bytes in each read: with 256 allocated and 100 used, 156 are
    // left and the buffer grows to 512.
    if (cap - used < kRawChunk) {
      if (!grow(buf, used, cap * 2)) {
        _fail(14);
        return nullptr;
      }
      cap *= 2;
    }
    ssize_t n = ::read(_handle, buf.get() + used, cap - used);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    used += static_cast<size_t>(n);
  }
  if (used > limit) {
    _fail(14);
    return nullptr;
  }
  _handled += static_cast<unsigned>(used);
  // With nothing read, after a timeout or a close, the caller still gets a buffer, with length 0.
  // It was made with new[] and is the caller's to free with delete[].
  length = static_cast<int>(used);
  return buf.release();
}

ZxMacAddress ZxConnection::primarymacaddress() {
  std::vector<ZxString> all = ZxMacProvider::ethernet(ZxMacProvider::current());
  return all.empty() ? ZxMacAddress() : ZxMacAddress(all.front());
}

bool ZxConnection::getAllMacAddresses(ZxMacAddressList& list) {
  // Old entries go first, so the result reflects just this query: false means no address was
  // found.
  list.clear();
  for (const ZxString& mac : ZxMacProvider::ethernet(ZxMacProvider::current()))
    list.append(new ZxMacAddress(mac));
  return list.length() > 0;
}
