/*
 * Sends messages to supervisors and workers and collects replies, over TCP for conversations and
 * one-way sends, over UDP for telegrams and broadcasts. select() uses the fixed supervisor if one
 * is set, or else tries the configured hosts, the cached address and at last a broadcast, handing
 * each candidate to step(). A request is stamped with user, domain and address and then packed, so
 * the stamp must come first. Failures come back as false, and _rejected tells the retry loops that
 * the pause after a rejection has already been taken.
 */
#include "ZxClient.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "ZxConnection.h"
#include "ZxDebug.h"
#include "ZxDefaults.h"
#include "ZxSeams.h"

namespace {

// Writes one line that carries its own line end, when its category is enabled.
void clientLog(int category, const ZxString& line) {
  if (!(zx_debug_verb() & category)) return;
  ZxDebug& d = zx_debug_obj();
  // The lock covers both the mark and the text, so lines of several threads do not mix.
  d.lock();
  d.mark();
  d << line;
  d.unlock();
}

// Decodes a received frame into the message, notes who sent it, and frees the frame.
void takeFrame(ZxMessage& m, char* data, int n, const ZxConnection& c) {
  m.unpack(data, n);
  // Taken from the connection rather than the frame; discover() relies on it for the supervisor's
  // address.
  m.address(c.address());
  delete[] data;
}

constexpr int kOneWayTimeout = 30000;
constexpr int kPollTries = 6;
constexpr int kCacheSeconds = 599;
constexpr int kFindRounds = 100;
constexpr int kFindWait = 50;
constexpr int kMeetTimeout = 4;

ZxString errorLine(const char* what, const ZxString& host, const ZxError& e) {
  return ZxString("ERROR: ") + what + host + " - " + e.value() + ".\n";
}

ZxString configPath() {
  return zx_default_string(301);
}

// Modification time in whole seconds; 0 when the file cannot be examined.
time_t modified(const ZxString& path) {
  struct stat st;
  return stat(path.value(), &st) == 0 ? st.st_mtime : 0;
}

}  // namespace

ZxClient::ZxClient() {
  // Seeded by process id, so clients started in the same second can pick different hosts and
  // pauses.
  zxseam::seedRandom(static_cast<unsigned>(getpid()));
}

ZxString ZxClient::currentuser() {
  return _userof(getuid());
}

ZxString ZxClient::_userof(uid_t uid) {
  ZxConnection::init();
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf() gives -1 when it has no limit to suggest; the search then starts at 1024 bytes.
  size_t size = hint > 0 ? static_cast<size_t>(hint) : 1024;
  passwd entry{}, *found = nullptr;
  int rc;
  for (;;) {
    std::unique_ptr<char[]> buf(new char[size]);
    rc = getpwuid_r(uid, &entry, buf.get(), size, &found);
    // ERANGE means the buffer was too small. From 1024 it doubles up to 1048576 bytes; if that is
    // still too small, the error is reported after the loop.
    if (rc == ERANGE && size < (size_t{1} << 20)) {
      size *= 2;
      continue;
    }
    // A zero result with no entry means an unknown uid, not a failed call. pw_name points into
    // buf, so the result must be built before buf goes.
    if (rc == 0 && found) return entry.pw_name;
    break;
  }
  if (rc != 0) {
    char text[256];
    // Relies on the GNU strerror_r(), which returns the text; the POSIX one returns an int.
    std::fprintf(stderr, "ERROR: ZxClient::currentuser(), on calling getpwuid(): %s\n",
                 strerror_r(rc, text, sizeof text));
  } else {
    ZxDebugLine(ZxDebug::kWarning)
        << "WARNING: pw database entry not found for uid[" << static_cast<long long>(uid) << "]";
  }
  ZxDebugLine(ZxDebug::kError) << "ERROR: couldn't validate user's login.";
  return ZxString();
}

ZxString ZxClient::currentdomain() {
  ZxClientConfig config;
  return currentdomain(config.client_host_domain());
}

ZxString ZxClient::currentdomain(const ZxString& client_host_domain) {
  return client_host_domain.length() > 0 ? client_host_domain : ZxString(".");
}

ZxMacAddress ZxClient::currentmacaddress() {
  return ZxConnection::primarymacaddress();
}

ZxTime ZxClient::currenttime() {
  ZxTime t;
  t.setToNow();
  return t;
}

void ZxClient::stamp(ZxMessage& request) {
  request.user(currentuser());
  request.domain(currentdomain(_config.client_host_domain()));
  request.macaddress(currentmacaddress());
  request.kilndomain(farmdomain());
  request.kilnregion(_config.zx_region());
}

int ZxClient::supervisorPort() const {
  return zxseam::supervisorPort(_config.supervisor_port());
}

int ZxClient::subPort() const {
  return zxseam::subPort(_config.supervisor_sub_port());
}

int ZxClient::workerPort() const {
  return zxseam::workerPort(_config.worker_port());
}

// 1 + floor(most * r / 2^31) seconds for r in [0, 2^31).
void ZxClient::sleepRandom(int most) {
  // The product is computed in 64 bits. With most = 10 and r = 2^30 it shifts down to 5, so the
  // pause is 6 seconds; the largest r gives 10.
  long long r = zxseam::random() & 0x7fffffff;
  zxseam::sleepSeconds(1 + static_cast<int>((most * r) >> 31));
}

// floor(r * n / 2^31) in integers: the single-precision product can round up to n and skip the
// only host.
int ZxClient::randomStart(int n) {
  // n must be above zero. For n = 3 and r = 2^30 the product shifts down to 1, the second host.
  long long r = zxseam::random() & 0x7fffffff;
  return static_cast<int>((r * n) >> 31) % n;
}

// ---- point to point -------------------------------------------------------------------------

bool ZxClient::converse(const ZxString& host, int port, ZxMessage& request, ZxMessage& reply) {
  // Cleared first, so the flag speaks only of this call.
  _rejected = false;
  if (host.length() == 0) return false;
  _lastcontact = host;
  ZxConnection c(host, port, ZxConnection::kTcp, _conversetimeout);
  if (!c.active()) {
    clientLog(ZxDebug::kError, ZxString("ERROR: unable to establish ") + c.stringtype() +
                                   " connection with " + host + " - " + c.error().value() + ".\n");
    fail(c.error());
    return false;
  }
  stamp(request);
  int sent = request.pack() ? c.send(request) : -1;
  if (sent <= 0) {
    clientLog(ZxDebug::kError, errorLine("unable to transmit to ", host, c.error()));
    fail(c.error());
    return false;
  }
  int n = 0;
  char* data = c.receive(n);
  if (!data) {
    clientLog(ZxDebug::kError, errorLine("unable to receive from ", host, c.error()));
    fail(c.error());
    return false;
  }
  takeFrame(reply, data, n, c);
  c.release();
  // An answer alone is not success: refused and rejected replies return false too, though reply
  // then holds the decoded refusal.
  if (reply.tag() != kRefused && reply.tag() != kRejected) return true;
  if (reply.tag() == kRejected) {
    clientLog(ZxDebug::kError,
              ZxString("ERROR: max connections reached for ") + host + " - connection rejected.\n");
    _rejected = true;
    fail(c.error());
  }
  // Both kinds of refusal pause 1 to 10 seconds here, before the caller can try again or move to
  // the next host.
  sleepRandom(10);
  return false;
}

// A send that wrote nothing, or failed (-1), is a failure.
bool ZxClient::transmit(const ZxString& host, int port, ZxMessage& request) {
  if (host.length() == 0) return false;
  _lastcontact = host;
  ZxConnection c(host, port, ZxConnection::kTcp, kOneWayTimeout);
  if (!c.active()) {
    fail(c.error());
    return false;
  }
  stamp(request);
  int sent = request.pack() ? c.send(request) : -1;
  fail(c.error());
  return sent > 0;
}

bool ZxClient::telegram(const ZxString& host, int port, ZxMessage& request) {
  if (host.length() == 0) return false;
  ZxConnection c(host, port, ZxConnection::kUdp, kOneWayTimeout);
  stamp(request);
  int sent = request.pack() ? c.send(request) : 0;
  fail(c.error());
  // Success means the datagram was handed over for sending; nothing confirms that the host
  // received it.
  return sent > 0;
}

bool ZxClient::broadcast(int port, ZxMessage& request) {
  ZxConnection c(zxseam::broadcastHost(), port, ZxConnection::kUdp, kOneWayTimeout);
  stamp(request);
  int sent = request.pack() ? c.send(request) : 0;
  fail(c.error());
  return sent > 0;
}

namespace {

// Sends the packed request up to six times, each followed by one wait; the first datagram that
// `accept` takes ends it. Null when nothing acceptable arrived (or a send failed: *sendFailed).
template <class Accept>
char* pollFirst(ZxConnection& c, ZxMessage& request, int& n, bool* sendFailed, Accept accept) {
  *sendFailed = false;
  // UDP does not report a lost datagram, so the request is repeated after each wait that brings no
  // accepted answer.
  for (int i = 0; i < kPollTries; ++i) {
    if (c.send(request) <= 0) {
      *sendFailed = true;
      return nullptr;
    }
    char* data = c.receive(n);
    // An accepted frame passes to the caller, which frees it through takeFrame(). Others are freed
    // here, and after a wait without data the delete of null does nothing.
    if (data && accept(data, n)) return data;
    delete[] data;
  }
  return nullptr;
}

bool acceptAny(const char*, int) {
  return true;
}

}  // namespace

bool ZxClient::poll(int port, ZxMessage& request, ZxMessage& reply) {
  _rejected = false;
  ZxConnection c(zxseam::broadcastHost(), port, ZxConnection::kUdp, kOneWayTimeout);
  // A sixth per wait, so the six tries in pollFirst() together last about one converse timeout.
  c.timeout(_conversetimeout / 6);
  stamp(request);
  request.pack();
  int n = 0;
  bool sendFailed;
  char* data = pollFirst(c, request, n, &sendFailed, acceptAny);
  if (!data) {
    clientLog(ZxDebug::kError, ZxString("ERROR: ") + c.error().value() + ".\n");
    fail(c.error());
    return false;
  }
  takeFrame(reply, data, n, c);
  c.release();
  if (reply.tag() != kRefused && reply.tag() != kRejected) return true;
  if (reply.tag() == kRejected) {
    clientLog(ZxDebug::kError, "ERROR: max connections reached.\n");
    fail(c.error());
    _rejected = true;
    sleepRandom(10);
  } else {
    // A plain refusal waits up to 20 seconds and leaves _rejected false, while a rejection waits
    // up to 10.
    sleepRandom(20);
  }
  return false;
}

bool ZxClient::poll(int port, ZxMessage& request, ZxMessageList& list) {
  _rejected = false;
  ZxConnection c(zxseam::broadcastHost(), port, ZxConnection::kUdp, kOneWayTimeout);
  c.timeout(_conversetimeout / 6);
  stamp(request);
  request.pack();
  int n = 0;
  bool sendFailed;
  char* data = pollFirst(c, request, n, &sendFailed, acceptAny);
  if (sendFailed) {
    clientLog(ZxDebug::kError, ZxString("ERROR: ") + c.error().value() + ".\n");
    fail(c.error());
    return false;
  }
  // The request is not sent again after the first answer; the loop gathers further answers until
  // one wait passes with none.
  while (data) {
    auto* m = new ZxMessage;
    takeFrame(*m, data, n, c);
    if (m->tag() != kRefused && m->tag() != kRejected)
      list.append(m);
    else
      delete m;
    data = c.receive(n);
  }
  if (list.length() == 0) {
    clientLog(ZxDebug::kError, ZxString("ERROR: ") + c.error().value() + ".\n");
    fail(c.error());
    return false;
  }
  c.release();
  return true;
}

bool ZxClient::converseWorker(const ZxString& host, ZxMessage& request, ZxMessage& reply) {
  return converse(host, workerPort(), request, reply);
}

bool ZxClient::transmitWorker(const ZxString& host, ZxMessage& request) {
  return transmit(host, workerPort(), request);
}

bool ZxClient::telegramWorker(const ZxString& host, ZxMessage& request) {
  return telegram(host, workerPort(), request);
}

bool ZxClient::converseWorkerWithRetries(const ZxString& host, ZxMessage& request, ZxMessage& reply,
                                         int retries) {
  if (retries < 0) return false;
  // retries counts the repeats: 2 gives three attempts.
  const int total = retries + 1;
  for (int attempt = 1; attempt <= total; ++attempt) {
    zxseam::seedRandom(static_cast<unsigned>(zxseam::now()));
    int r = zxseam::random() & 0x7fffffff;
    if (converseWorker(host, request, reply)) return true;
    clientLog(ZxDebug::kWarning, ZxString("WARNING: converseWorker() attempt[") + attempt + "/" +
                                     total + "] to worker[" + host + "] failed (worker down?)\n");
    // A rejected attempt has already paused inside converse(), and after the last attempt there is
    // nothing to wait for. Otherwise the wait is r % 6 + 5, from 5 to 10 seconds.
    if (attempt < total && !_rejected) {
      clientLog(ZxDebug::kWarning,
                ZxString("WARNING:: retrying in [") + (r % 6 + 5) + "] seconds.\n");
      zxseam::sleepSeconds(r % 6 + 5);
    }
  }
  return false;
}

// ---- supervisor selection -------------------------------------------------------------------

ZxString ZxClient::cachePath() {
  // The name carries the user, so users sharing the directory keep separate caches.
  return zx_default_string(32) + "/supervisor_" + currentuser() + ".tmp";
}

// The file names the host that receives every request, passwords included: one that another
// user could have planted or changed is not trusted.
ZxString ZxClient::loadCache() {
  ZxString path = cachePath();
  // O_NOFOLLOW refuses a symbolic link as the last path component, and O_NONBLOCK keeps the open
  // from hanging on a FIFO.
  int fd = open(path.value(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ZxString();
  struct stat st;
  char buf[64];
  ssize_t n = -1;
  // The checks use the open descriptor, so they describe the very file that is read. The cache
  // must also be newer than the configuration, so that editing the configuration drops it, and at
  // most 599 seconds old: at 600 it is ignored.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() &&
      (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 && st.st_mtime > modified(configPath()) &&
      zxseam::now() - st.st_mtime <= kCacheSeconds)
    n = read(fd, buf, sizeof buf);
  close(fd);
  if (n <= 0) return ZxString();
  return ZxString(buf, static_cast<int>(n));
}

bool ZxClient::saveCache(const ZxString& address) {
  ZxString path = cachePath();
  ZxString tmp = path + ".XXXXXX";
  // mkstemp() fills in the X's in place, so tmp names the real file from here on.
  int fd = mkstemp(tmp._buffer());  // created 0600, exclusively
  if (fd < 0) return false;
  bool ok = write(fd, address.value(), address.length()) == address.length();
  ok = close(fd) == 0 && ok;
  // Renaming replaces the old cache in one step: a reader finds the old address or the new one,
  // not half of one.
  ok = ok && rename(tmp.value(), path.value()) == 0;
  if (!ok) unlink(tmp.value());
  return ok;
}

bool ZxClient::sameDomain(const ZxMessage& answer, const ZxString& domain) {
  const ZxPack* c = answer.content();
  // A domain record in the answer decides alone; the envelope is compared only when there is none.
  // Both type values must agree before the cast.
  if (c && c->type() == zxtype::ZxDomain && c->type() == answer.contenttype())
    return static_cast<const ZxDomain*>(c)->value() == domain;
  return answer.kilndomain() == domain;
}

bool ZxClient::step(const Family& f, const ZxString& host, int port, ZxMessage& request,
                    ZxMessage& reply) {
  switch (f.step) {
    case kTelegram:
      return telegram(host, port, request);
    case kTransmit:
      return transmit(host, port, request);
    case kConverse:
      break;
  }
  return converse(host, port, request, reply);
}

bool ZxClient::redirect(const Family& f, const ZxString& from, ZxMessage& request,
                        ZxMessage& reply) {
  const ZxPack* c = reply.content();
  if (!c || c->type() != zxtype::ZxHostname || c->type() != reply.contenttype()) return false;
  ZxString target = static_cast<const ZxHostname*>(c)->host();
  clientLog(ZxDebug::kInfo,
            ZxString("INFO: following redirect from ") + from + " to " + target + ".\n");
  // Converses directly, not through select(), so a second redirect is not followed but handed back
  // as the reply.
  return converse(target, f.port, request, reply);
}

bool ZxClient::select(const Family& f, ZxMessage& request, ZxMessage& reply) {
  request.kilndomain(farmdomain());
  // A fixed supervisor is the only candidate: when it fails, neither the configured hosts nor a
  // broadcast is tried.
  if (_supervisor.length()) return step(f, _supervisor, f.port, request, reply);

  ZxHostnameList& hosts = _config.supervisor_hosts();
  if (f.warn && hosts.length() == 0 && farmdomain().length() == 0) {
    std::fputs(
        "WARNING: zx_supervisor/zx_domain undefined in zx.conf or ZX_SUPERVISOR/ZX_DOMAIN "
        "undefined in  environment.\n",
        stderr);
    return false;
  }
  // One-way steps leave reply untouched, so its tag means nothing for them.
  const bool follow = f.step == kConverse;
  if (const int n = hosts.length(); n > 0) {
    // A random start spreads clients over the hosts; the walk wraps around and visits each once.
    // With three hosts and start 2 the order is 2, 0, 1.
    int s = randomStart(n);
    for (int i = 0; i < n; ++i) {
      const ZxHostname* h = hosts.get(s);
      s = (s + 1) % n;
      if (!h) continue;
      ZxString host = h->host();
      bool ok = step(f, host, h->port() ? h->port() : f.port, request, reply);
      // The redirect's result is final: when its target fails, the remaining hosts are not tried.
      if (ok && follow && reply.tag() == kRedirect) return redirect(f, host, request, reply);
      if (ok) return true;
    }
  }

  if (ZxString cached = loadCache(); cached.length()) {
    bool ok = step(f, cached, f.port, request, reply);
    if (ok && follow && reply.tag() == kRedirect) return redirect(f, cached, request, reply);
    if (ok) return true;
  }
  return discover(f, request, reply);
}

bool ZxClient::discover(const Family& f, ZxMessage& request, ZxMessage& reply) {
  if (farmdomain().length() == 0) return false;
  // The record names the configured domain; the envelope carries the one in use.
  ZxDomain asked(_config.zx_domain(), _config.zx_region());
  ZxMessage discovery(kDiscover);
  discovery.content(&asked);
  ZxMessage answer;
  _rejected = false;
  ZxConnection c(zxseam::broadcastHost(), f.port, ZxConnection::kUdp, kOneWayTimeout);
  c.timeout(_conversetimeout / 6);
  stamp(discovery);
  discovery.pack();
  // The content is a local record that is already packed; it is detached so that the message no
  // longer points to it.
  discovery.content(nullptr);
  int n = 0;
  bool sendFailed;
  // An answer speaking for another farm domain would take over every request: skip it.
  char* data = pollFirst(c, discovery, n, &sendFailed, [&](const char* d, int len) {
    // Decoded here just to judge it; takeFrame() decodes the accepted frame again.
    ZxMessage m;
    m.unpack(d, len);
    if (sameDomain(m, farmdomain())) return true;
    clientLog(ZxDebug::kWarning, ZxString("WARNING: ignoring discovery answer from ") +
                                     c.address().stringvalue() + " for domain[" + m.kilndomain() +
                                     "].\n");
    return false;
  });
  if (!data) {
    clientLog(ZxDebug::kError, ZxString("ERROR: ") + c.error().value() + ".\n");
    fail(c.error());
    return false;
  }
  takeFrame(answer, data, n, c);
  c.release();
  if (answer.tag() == kRefused || answer.tag() == kRejected) {
    if (answer.tag() == kRejected) {
      clientLog(ZxDebug::kError, "ERROR: max connections reached.\n");
      fail(c.error());
      _rejected = true;
    }
    sleepRandom(answer.tag() == kRejected ? 10 : 20);
    return false;
  }

  ZxString a = answer.address().stringvalue();
  ZxHostnameList& hosts = _config.supervisor_hosts();
  bool known = false;
  for (int i = 0; i < hosts.length() && !known; ++i) known = hosts.get(i)->host() == a;
  // The answering address joins the host list of this client's configuration, so later calls try
  // it without a broadcast. Port 0 makes select() use the port of the calling family.
  if (!known) hosts.append(new ZxHostname(a, 0));
  // The result is ignored, as the cache only spares a later discovery.
  saveCache(a);
  bool ok = step(f, a, f.port, request, reply);
  if (ok && f.step == kConverse && reply.tag() == kRedirect) return redirect(f, a, request, reply);
  return ok;
}

bool ZxClient::converseSupervisor(ZxMessage& request, ZxMessage& reply) {
  return select({supervisorPort(), kConverse, true}, request, reply);
}

bool ZxClient::converseSupervisor(const ZxString& host, ZxMessage& request, ZxMessage& reply) {
  // The given host is a preference: when it fails, the usual selection follows and may try it
  // again.
  if (converse(host, supervisorPort(), request, reply)) return true;
  return converseSupervisor(request, reply);
}

bool ZxClient::converseSubSupervisor(ZxMessage& request, ZxMessage& reply) {
  return select({subPort(), kConverse, true}, request, reply);
}

bool ZxClient::converseSubSupervisor(const ZxString& host, ZxMessage& request, ZxMessage& reply) {
  if (converse(host, subPort(), request, reply)) return true;
  return converseSubSupervisor(request, reply);
}

bool ZxClient::telegramSupervisor(ZxMessage& request) {
  ZxMessage none;
  return select({supervisorPort(), kTelegram, false}, request, none);
}

bool ZxClient::telegramSubSupervisor(ZxMessage& request) {
  ZxMessage none;
  return select({subPort(), kTelegram, false}, request, none);
}

bool ZxClient::transmitSupervisor(ZxMessage& request) {
  ZxMessage none;
  return select({supervisorPort(), kTransmit, false}, request, none);
}

bool ZxClient::converseSubSupervisorWithRetries(ZxMessage& request, ZxMessage& reply, int retries) {
  if (retries < 0) return false;
  const int total = retries + 1;
  for (int attempt = 1; attempt <= total; ++attempt) {
    zxseam::seedRandom(static_cast<unsigned>(zxseam::now()));
    int r = zxseam::random() & 0x7fffffff;
    if (converseSubSupervisor(request, reply)) return true;
    clientLog(ZxDebug::kWarning, ZxString("WARNING: converseSubSupervisor() attempt[") + attempt +
                                     "/" + total + "] failed (supervisor down?).\n");
    // Same wait rule as in converseWorkerWithRetries(), but each attempt runs a whole selection,
    // and _rejected reflects the last conversation or discovery in it.
    if (attempt < total && !_rejected) {
      clientLog(ZxDebug::kWarning,
                ZxString("WARNING:: retrying in [") + (r % 6 + 5) + "] seconds.\n");
      zxseam::sleepSeconds(r % 6 + 5);
    }
  }
  return false;
}

bool ZxClient::meetSupervisor(ZxMessage& request, ZxMessage& reply) {
  ZxHostnameList& hosts = _config.supervisor_hosts();
  if (hosts.length() == 0) return false;
  const int saved = _conversetimeout;
  _conversetimeout = kMeetTimeout;
  for (int i = 0; i < hosts.length(); ++i) {
    const ZxHostname* h = hosts.get(i);
    // Every configured host is called in turn and the results are ignored: a true return means
    // only that hosts are configured.
    converse(h->host(), h->port() ? h->port() : supervisorPort(), request, reply);
  }
  // Restored because later conversations read the same member.
  _conversetimeout = saved;
  return true;
}

bool ZxClient::findSupervisor(ZxHostnameList& list, unsigned char force) {
  ZxHostnameList& hosts = _config.supervisor_hosts();
  if (!force && hosts.length() > 0) {
    list.copy(hosts);
    clientLog(ZxDebug::kInfo,
              "INFO: findSupervisor() skipping detection... returning supervisor_host defined "
              "in zx.conf\n");
    return true;
  }
  ZxDomain asked(farmdomain(), _config.zx_region());
  ZxMessage discovery(kDiscover);
  discovery.content(&asked);
  const int port = supervisorPort();
  ZxConnection c(zxseam::broadcastHost(), port, ZxConnection::kUdp, kFindWait);
  stamp(discovery);
  discovery.pack();
  discovery.content(nullptr);
  auto send = [&](const ZxString& host) {
    // Set before each send, since one connection serves the broadcast and the single hosts.
    c.host(host);
    c.port(port);  // a received datagram left the sender's port here
    if (c.send(discovery) > 0) return true;
    clientLog(ZxDebug::kError, ZxString("ERROR: ") + c.error().value() + ".\n");
    fail(c.error());
    return false;
  };
  // Each round asks everyone again but takes at most one answer, so several supervisors are
  // gathered over the rounds. All 100 rounds run unless a send fails.
  for (int round = 0; round < kFindRounds; ++round) {
    if (!send(zxseam::broadcastHost())) return false;
    for (int i = 0; i < hosts.length(); ++i)
      if (!send(hosts.get(i)->host())) return false;
    int n = 0;
    char* data = c.receive(n);
    if (!data) continue;
    ZxMessage answer;
    answer.unpack(data, n);
    delete[] data;
    ZxString a = c.address().stringvalue();
    bool listed = false;
    for (int i = 0; i < list.length() && !listed; ++i) listed = list.get(i)->host() == a;
    const ZxPack* d = answer.content();
    // An answer counts when its domain record equals the asked domain and its address is new.
    // Unlike in sameDomain(), the envelope is not consulted.
    if (!listed && d && d->type() == zxtype::ZxDomain && d->type() == answer.contenttype() &&
        static_cast<const ZxDomain*>(d)->value() == asked.value())
      list.append(new ZxHostname(a, 0, static_cast<const ZxDomain*>(d)->id()));
  }
  // True even when no supervisor answered; the caller must look at the list.
  return true;
}

bool ZxClient::joinDomain(ZxDomain& domain) {
  // Only a client without a domain may join; the _domain set by a successful join makes the next
  // call return false.
  if (_config.zx_domain().length() || _domain.length()) return false;
  ZxMessage request(kJoinDomain);
  ZxMessage reply;
  auto accept = [&] {
    const ZxPack* c = reply.content();
    // A reply without a domain record is no success, so the loop goes on to the next host.
    if (!c || c->type() != zxtype::ZxDomain || c->type() != reply.contenttype()) return false;
    domain.copy(*static_cast<const ZxDomain*>(c));
    _domain = domain.value();
    return true;
  };
  if (_supervisor.length())
    return converse(_supervisor, supervisorPort(), request, reply) && accept();
  ZxHostnameList& hosts = _config.supervisor_hosts();
  const int n = hosts.length();
  if (n == 0) return false;
  int s = randomStart(n);
  for (int i = 0; i < n; ++i) {
    const ZxHostname* h = hosts.get(s);
    s = (s + 1) % n;
    if (!h) continue;
    if (converse(h->host(), h->port() ? h->port() : supervisorPort(), request, reply) && accept())
      return true;
  }
  return false;
}
