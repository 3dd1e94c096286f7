#pragma once

// A supervisor stand-in on a loopback address for conversation tests. It listens for message
// frames (TCP) and datagram frames (UDP) on one port number, records every request it gets and
// answers from a script kept per request tag: a reply tag and content, reply message bytes
// written by hand, a delay, silence, an early close, a wrong version byte or a truncated frame; a
// reply made from the request itself, or a sequence of replies answered in turn. A second instance
// on another port plays a worker daemon. It also answers discovery (401) by UDP for its farm
// domain. It runs on a thread of the test process; zx_supervisor_standin runs it as a program.
//
// It is built on the library's own connection and message code, so the tests that use it also
// compare request bytes with frames written by hand.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ZxCompress.h"
#include "ZxConnection.h"
#include "ZxDomain.h"
#include "ZxMessage.h"

namespace zxtest {

struct Request;

struct Answer {
  enum Mode { kReply, kSilent, kClose, kBadVersion, kTruncated };
  Mode mode = kReply;
  int tag = -1;  // -1: the request's own tag
  std::function<ZxPack*()> content;
  int delayMs = 0;
  int version = -1;  // the reply envelope's version; -1: the current one
  // When set, the answer is made from the request when it arrives (the other fields unused).
  std::function<Answer(const Request&)> compute;
  // When set, the reply message's bytes as they go into the frame (tag, content and version
  // unused): a message written by hand.
  std::string message;

  static Answer reply(int tag, std::function<ZxPack*()> content = nullptr, int delayMs = 0) {
    Answer a;
    a.tag = tag;
    a.content = std::move(content);
    a.delayMs = delayMs;
    return a;
  }
  static Answer bytes(std::string message) {
    Answer a;
    a.message = std::move(message);
    return a;
  }
  static Answer of(Mode mode) {
    Answer a;
    a.mode = mode;
    return a;
  }
  static Answer computed(std::function<Answer(const Request&)> f) {
    Answer a;
    a.compute = std::move(f);
    return a;
  }
  Answer& withVersion(int v) {
    version = v;
    return *this;
  }
};

struct Request {
  bool udp = false;
  int tag = 0;
  int contenttype = 0;
  int version = 0;
  std::string user, domain, mac, kilndomain, kilnregion;
  std::string packed;  // the message bytes as they arrived (inflated, without the frame header)
  std::shared_ptr<ZxPack> content;
};

class SupervisorStandIn {
 public:
  // Port 0: an ephemeral port that is free for both TCP and UDP.
  explicit SupervisorStandIn(const char* address = "127.0.0.1", int port = 0) {
    _address = address;
    ZxConnection::init();  // ignores SIGPIPE for the early closes
    for (int tries = 0; tries < 50 && _tcp < 0; ++tries) open(port);
    if (pipe2(_wake, O_CLOEXEC) != 0) _wake[0] = _wake[1] = -1;
    if (_tcp >= 0) _thread = std::thread([this] { run(); });
  }
  ~SupervisorStandIn() { stop(); }
  SupervisorStandIn(const SupervisorStandIn&) = delete;
  SupervisorStandIn& operator=(const SupervisorStandIn&) = delete;

  bool ok() const { return _tcp >= 0; }
  int port() const { return _port; }
  const std::string& address() const { return _address; }

  // Scripts; an unscripted TCP request is answered with its own tag and no content, an
  // unscripted datagram (other than discovery) not at all.
  void on(int tag, Answer a) {
    std::lock_guard<std::mutex> g(_mutex);
    _tcpScript[tag] = std::move(a);
  }
  // Answers the tag's requests in turn; the last answer repeats.
  void sequence(int tag, std::vector<Answer> answers) {
    std::lock_guard<std::mutex> g(_mutex);
    _sequences[tag] = {std::move(answers), 0};
  }
  void onUdp(int tag, Answer a) {
    std::lock_guard<std::mutex> g(_mutex);
    _udpScript[tag] = std::move(a);
  }
  // The farm domain that discovery is answered for; empty answers none.
  void domain(const std::string& d, int id = -1) {
    std::lock_guard<std::mutex> g(_mutex);
    _domain = d;
    _domainId = id;
  }

  std::vector<Request> requests() const {
    std::lock_guard<std::mutex> g(_mutex);
    return _requests;
  }
  int count(int tag, bool udp) const {
    std::lock_guard<std::mutex> g(_mutex);
    int n = 0;
    for (const Request& r : _requests) n += r.tag == tag && r.udp == udp;
    return n;
  }
  // Waits (bounded) until n requests were recorded.
  bool waitFor(size_t n, int ms = 5000) {
    std::unique_lock<std::mutex> g(_mutex);
    return _cv.wait_for(g, std::chrono::milliseconds(ms), [&] { return _requests.size() >= n; });
  }
  // Called for every request as it is recorded (on the stand-in's thread).
  void onRecord(std::function<void(const Request&)> f) {
    std::lock_guard<std::mutex> g(_mutex);
    _onRecord = std::move(f);
  }

  void stop() {
    if (_thread.joinable()) {
      _stopping = true;
      char c = 0;
      if (write(_wake[1], &c, 1) < 0) {
      }
      _thread.join();
    }
    for (int* fd : {&_tcp, &_udp, &_wake[0], &_wake[1]})
      if (*fd >= 0) ::close(*fd), *fd = -1;
  }

  // The frame bytes of a reply as the script says (empty for no frame).
  static std::string tcpFrame(const std::string& packed, int version) {
    int len = 0;
    char* z = ZxCompress::compact(len, packed.data(), static_cast<int>(packed.size()));
    std::string f(1, static_cast<char>(version));
    f += be32(len) + be32(static_cast<int>(packed.size()));
    f.append(z, static_cast<size_t>(len));
    delete[] z;
    return f;
  }
  static std::string udpFrame(const std::string& packed, int version) {
    return std::string(1, static_cast<char>(version)) + be32(static_cast<int>(packed.size())) +
           packed;
  }
  static std::string be32(int v) {
    uint32_t u = static_cast<uint32_t>(v);
    char b[4] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                 static_cast<char>(u)};
    return std::string(b, 4);
  }

 private:
  sockaddr_in sockaddrOf(int port) const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, _address.c_str(), &a.sin_addr);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
  }

  void open(int port) {
    int t = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(t, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = sockaddrOf(port);
    socklen_t n = sizeof a;
    if (bind(t, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(t, 16) != 0 ||
        getsockname(t, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
      ::close(t);
      return;
    }
    int got = ntohs(a.sin_port);
    int u = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in b = sockaddrOf(got);
    if (bind(u, reinterpret_cast<sockaddr*>(&b), sizeof b) != 0) {
      ::close(t);
      ::close(u);
      return;
    }
    _tcp = t, _udp = u, _port = got;
  }

  void run() {
    while (!_stopping) {
      pollfd p[3] = {{_tcp, POLLIN, 0}, {_udp, POLLIN, 0}, {_wake[0], POLLIN, 0}};
      if (::poll(p, 3, -1) <= 0) continue;
      if (p[2].revents) break;
      if (p[0].revents & POLLIN) {
        int fd = accept4(_tcp, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) serveTcp(fd);
      }
      if (p[1].revents & POLLIN) serveUdp();
    }
  }

  Request record(bool udp, const char* data, int n) {
    ZxMessage m;
    m.unpack(data, n);
    Request r;
    r.udp = udp;
    r.tag = m.tag();
    r.contenttype = m.contenttype();
    r.version = m.version();
    r.user = m.user().value();
    r.domain = m.domain().value();
    r.mac = m.macaddress().value().value();
    r.kilndomain = m.kilndomain().value();
    r.kilnregion = m.kilnregion().value();
    r.packed.assign(data, static_cast<size_t>(n));
    r.content.reset(m.content());
    m.release();
    std::function<void(const Request&)> f;
    {
      std::lock_guard<std::mutex> g(_mutex);
      _requests.push_back(r);
      f = _onRecord;
    }
    _cv.notify_all();
    if (f) f(r);
    return r;
  }

  static std::string packReply(int tag, const std::function<ZxPack*()>& content,
                               const std::string& kilndomain, int version = -1) {
    ZxMessage m(tag);
    m.kilndomain(kilndomain.c_str());
    if (version >= 0) m.version(version);
    if (content) m.content(content());
    m.pack();
    return std::string(m.packContents(), static_cast<size_t>(m.packSize()));
  }

  // Waits until the peer hangs up or the stand-in stops (bounded).
  void waitForHangUp(int fd) {
    for (int i = 0; i < 100 && !_stopping; ++i) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) > 0) {
        char b[256];
        if (::read(fd, b, sizeof b) <= 0) return;
      }
    }
  }

  void serveTcp(int fd) {
    // 4 s a wait, as the clients of the tests: a starved client is still read.
    ZxConnection c(fd, ZxConnection::kTcp, 20000);
    int n = 0;
    char* data = c.receive(n);
    if (!data) return;
    Request r = record(false, data, n);
    delete[] data;
    Answer a;
    std::string domain;
    {
      std::lock_guard<std::mutex> g(_mutex);
      auto it = _tcpScript.find(r.tag);
      if (it != _tcpScript.end()) a = it->second;
      if (auto sq = _sequences.find(r.tag); sq != _sequences.end() && !sq->second.first.empty()) {
        auto& [answers, next] = sq->second;
        a = answers[std::min(next, answers.size() - 1)];
        ++next;
      }
      domain = _domain;
    }
    if (a.compute) a = a.compute(r);
    if (a.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(a.delayMs));
    std::string packed = a.message.empty()
                             ? packReply(a.tag < 0 ? r.tag : a.tag, a.content, domain, a.version)
                             : a.message;
    switch (a.mode) {
      case Answer::kReply:
        c.send(packed.data(), static_cast<int>(packed.size()));
        break;
      case Answer::kSilent:
        waitForHangUp(fd);
        break;
      case Answer::kClose:
        break;
      case Answer::kBadVersion:
        rawWrite(fd, tcpFrame(packed, 3));
        break;
      case Answer::kTruncated: {
        std::string f = tcpFrame(packed, 2);
        rawWrite(fd, f.substr(0, 9 + (f.size() - 9) / 2));
        break;
      }
    }
  }

  static void rawWrite(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t w = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (w <= 0) return;
      done += static_cast<size_t>(w);
    }
  }

  void serveUdp() {
    ZxConnection c(_udp, ZxConnection::kUdp, 1000);
    int n = 0;
    char* data = c.receive(n);
    if (!data) return;
    Request r = record(true, data, n);
    delete[] data;
    Answer a;
    bool have = false;
    std::string domain;
    int id;
    {
      std::lock_guard<std::mutex> g(_mutex);
      auto it = _udpScript.find(r.tag);
      if (it != _udpScript.end()) a = it->second, have = true;
      domain = _domain;
      id = _domainId;
    }
    if (!have) {
      if (r.tag != 401 || domain.empty()) return;
      std::string region = r.kilnregion;
      a = Answer::reply(
          401, [domain, region, id] { return new ZxDomain(domain.c_str(), region.c_str(), id); });
    }
    if (a.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(a.delayMs));
    std::string packed = packReply(a.tag < 0 ? r.tag : a.tag, a.content, domain);
    std::string frame;
    switch (a.mode) {
      case Answer::kReply:
        frame = udpFrame(packed, 2);
        break;
      case Answer::kBadVersion:
        frame = udpFrame(packed, 3);
        break;
      case Answer::kTruncated:
        frame = udpFrame(packed, 2).substr(0, 5 + packed.size() / 2);
        break;
      case Answer::kSilent:
      case Answer::kClose:
        return;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(c.address().value());
    to.sin_port = htons(static_cast<uint16_t>(c.port()));
    sendto(_udp, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }

  std::string _address;
  int _port = 0;
  int _tcp = -1, _udp = -1;
  int _wake[2] = {-1, -1};
  std::atomic<bool> _stopping{false};
  std::thread _thread;
  mutable std::mutex _mutex;
  std::condition_variable _cv;
  std::map<int, Answer> _tcpScript, _udpScript;
  std::map<int, std::pair<std::vector<Answer>, size_t>> _sequences;
  std::string _domain;
  int _domainId = -1;
  std::vector<Request> _requests;
  std::function<void(const Request&)> _onRecord;
};

}  // namespace zxtest
