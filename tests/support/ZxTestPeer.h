#pragma once

// Small stand-in peers on 127.0.0.1 for transport tests: a TCP listener that runs a script on
// the one connection it accepts, and a bare UDP socket. Raw sockets, no library code, so they
// speak exactly the bytes a test gives them.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

namespace zxtest {

inline int boundSocket(int type, int* port) {
  int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  *port = ntohs(a.sin_port);
  return fd;
}

// A port on 127.0.0.1 that nothing listens on, for TCP and UDP. The process keeps it bound,
// without listening and without SO_REUSEADDR, for as long as it runs: a port merely given back
// could be bound by a stand-in of a test running in parallel, or be handed out as a connection's
// own source port, and a connection whose source and destination are one port connects to itself.
inline int closedPort() {
  static const int port = [] {
    for (int tries = 0; tries < 50; ++tries) {
      int p = 0;
      int tcp = boundSocket(SOCK_STREAM, &p);
      int udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(static_cast<uint16_t>(p));
      if (p > 0 && bind(udp, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
        return p;  // both stay open: the port stays taken
      ::close(tcp);
      ::close(udp);
    }
    return 0;
  }();
  return port;
}

inline void writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (w <= 0) return;
    done += static_cast<size_t>(w);
  }
}

// Reads until the peer closes or goes quiet for `quietMs`.
inline std::string readUntilQuiet(int fd, int quietMs) {
  std::string out;
  char buf[65536];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, quietMs) > 0) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// Accepts one connection and runs the script on it in a thread; closes it when the script ends.
class TcpPeer {
 public:
  explicit TcpPeer(std::function<void(int fd)> script) {
    _listen = boundSocket(SOCK_STREAM, &_port);
    listen(_listen, 4);
    _thread = std::thread([this, script] {
      int fd = accept(_listen, nullptr, nullptr);
      if (fd < 0) return;
      script(fd);
      ::close(fd);
    });
  }
  ~TcpPeer() {
    join();
    ::close(_listen);
  }
  void join() {
    if (_thread.joinable()) _thread.join();
  }
  int port() const { return _port; }

 private:
  int _listen = -1;
  int _port = 0;
  std::thread _thread;
};

// A UDP socket on the loopback with its port.
class UdpPeer {
 public:
  UdpPeer() { _fd = boundSocket(SOCK_DGRAM, &_port); }
  ~UdpPeer() { ::close(_fd); }
  int fd() const { return _fd; }
  int port() const { return _port; }
  void sendTo(int port, const std::string& bytes) const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    sendto(_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  // One datagram, or empty after the wait; the sender's port in *from.
  std::string receive(int waitMs, int* from = nullptr) const {
    pollfd p{_fd, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return {};
    char buf[65536];
    sockaddr_in a{};
    socklen_t n = sizeof a;
    ssize_t r = recvfrom(_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&a), &n);
    if (from) *from = ntohs(a.sin_port);
    return r > 0 ? std::string(buf, static_cast<size_t>(r)) : std::string();
  }

 private:
  int _fd = -1;
  int _port = 0;
};

}  // namespace zxtest
