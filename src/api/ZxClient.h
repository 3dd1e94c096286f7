#pragma once

#include <sys/types.h>

#include "ZxBase.h"
#include "ZxBaseList.h"
#include "ZxClientConfig.h"
#include "ZxDomain.h"
#include "ZxError.h"
#include "ZxHostname.h"
#include "ZxMacAddress.h"
#include "ZxMessage.h"
#include "ZxString.h"
#include "ZxTime.h"
#include "ZxTypes.h"

// Answers collected by a poll; never encoded.
class ZxMessageList : public ZxBaseList<ZxMessage> {};

// The client side of the farm protocol: one request, one reply, over a connection opened and
// closed within each operation. A request function makes one on the stack per request. Every
// outgoing message is stamped with who and where this client is. Failures are false results,
// a debug-log line and the connection's error in error().
class ZxClient : public ZxBase {
 public:
  // Reply tags the client interprets itself.
  enum : int { kRefused = 0, kError = 4, kRejected = 5, kRedirect = 7 };
  // Request tags of its own operations.
  enum : int { kTimeRequest = 107, kDiscover = 401, kJoinDomain = 402 };

  ZxClient();
  ZxClient(const ZxClient&) = delete;
  ZxClient& operator=(const ZxClient&) = delete;

  int type() const override { return zxtype::ZxClient; }
  virtual ZxString nametag() const { return "ZxClient"; }

  void conversetimeout(int ms) { _conversetimeout = ms; }
  int conversetimeout() const { return _conversetimeout; }
  bool rejected() const { return _rejected; }
  const ZxError& error() const { return _error; }
  const ZxString& lastcontact() const { return _lastcontact; }
  ZxClientConfig& config() { return _config; }
  ZxString logpath() const { return _config.client_logpath(); }

  // Login name of the real user, or empty (and the log says why).
  static ZxString currentuser();
  // The configured host domain, or "." when none is configured.
  static ZxString currentdomain();
  static ZxString currentdomain(const ZxString& client_host_domain);
  // This host's primary hardware address.
  static ZxMacAddress currentmacaddress();
  static ZxTime currenttime();

  // currentuser() for a given user id.
  static ZxString _userof(uid_t uid);

  // Point to point. True only when a reply with a tag other than 0 and 5 arrived; for the
  // one-way sends, when the bytes were handed to the network.
  bool converse(const ZxString& host, int port, ZxMessage& request, ZxMessage& reply);
  bool transmit(const ZxString& host, int port, ZxMessage& request);
  bool telegram(const ZxString& host, int port, ZxMessage& request);
  bool broadcast(int port, ZxMessage& request);
  // Broadcast, then the first answer (6 tries, a sixth of the time-out each) ...
  bool poll(int port, ZxMessage& request, ZxMessage& reply);
  // ... or every answer, appended to the list.
  bool poll(int port, ZxMessage& request, ZxMessageList& list);

  bool converseWorker(const ZxString& host, ZxMessage& request, ZxMessage& reply);
  bool transmitWorker(const ZxString& host, ZxMessage& request);
  bool telegramWorker(const ZxString& host, ZxMessage& request);
  bool converseWorkerWithRetries(const ZxString& host, ZxMessage& request, ZxMessage& reply,
                                 int retries);

  // The supervisor: explicit host, configured hosts, the cache file, then discovery.
  void setSupervisor(const ZxString& host) { _supervisor = host; }
  void setDomain(const ZxString& domain) { _domain = domain; }
  ZxHostnameList& supe_list() { return _config.supervisor_hosts(); }

  bool converseSupervisor(ZxMessage& request, ZxMessage& reply);
  bool converseSupervisor(const ZxString& host, ZxMessage& request, ZxMessage& reply);
  bool converseSubSupervisor(ZxMessage& request, ZxMessage& reply);
  bool converseSubSupervisor(const ZxString& host, ZxMessage& request, ZxMessage& reply);
  bool telegramSupervisor(ZxMessage& request);
  bool telegramSubSupervisor(ZxMessage& request);
  bool transmitSupervisor(ZxMessage& request);
  bool converseSubSupervisorWithRetries(ZxMessage& request, ZxMessage& reply, int retries);
  // Greets every configured supervisor with a 4 ms time-out.
  bool meetSupervisor(ZxMessage& request, ZxMessage& reply);
  // Appends the supervisors that answer a discovery of the farm domain (100 rounds of 50 ms);
  // without force, the configured hosts when there are any.
  bool findSupervisor(ZxHostnameList& list, unsigned char force);
  // Asks the supervisor for the farm domain when none is configured.
  bool joinDomain(ZxDomain& domain);

  // "/tmp/supervisor_<user>.tmp".
  static ZxString cachePath();
  // The cached supervisor address: empty unless the file is a regular file of this user that
  // nobody else may write, newer than the configuration file and at most 599 s old.
  static ZxString loadCache();
  // Replaces the cache file through a fresh temporary file, never following a planted link.
  static bool saveCache(const ZxString& address);

  // Writes user, host domain, hardware address, farm domain and region into the request.
  void stamp(ZxMessage& request);

 private:
  enum Step { kConverse, kTelegram, kTransmit };
  struct Family {
    int port;
    Step step;
    bool warn;  // warn when nothing is configured
  };

  const ZxString& farmdomain() const { return _domain.length() ? _domain : _config.zx_domain(); }
  int supervisorPort() const;
  int subPort() const;
  int workerPort() const;
  bool select(const Family& f, ZxMessage& request, ZxMessage& reply);
  bool step(const Family& f, const ZxString& host, int port, ZxMessage& request, ZxMessage& reply);
  bool redirect(const Family& f, const ZxString& from, ZxMessage& request, ZxMessage& reply);
  bool discover(const Family& f, ZxMessage& request, ZxMessage& reply);
  // The first index of a walk over n configured hosts.
  static int randomStart(int n);
  // Whether a discovery answer speaks for the farm domain asked for.
  static bool sameDomain(const ZxMessage& answer, const ZxString& domain);
  void fail(const ZxError& e) { _error = e; }
  void sleepRandom(int most);

  ZxString _supervisor;
  ZxString _domain;
  ZxClientConfig _config;
  int _conversetimeout = 30000;
  bool _rejected = false;
  ZxString _lastcontact;
  ZxError _error;
};
