#pragma once

#include <cstdint>

#include "ZxBase.h"
#include "ZxConnection.h"
#include "ZxError.h"
#include "ZxMacAddress.h"
#include "ZxMacAddressList.h"
#include "ZxString.h"
#include "ZxTypes.h"

// The listening half of the transport: a table of local ports (listening TCP sockets, bound
// datagram sockets, inert secure kinds) opened together and served one ready port at a time.
// Each service() hands out one connection: an accepted one for a stream port, a wrapper around
// the port's own socket for a datagram port (it must not outlive the server).
class ZxServer : public ZxBase {
 public:
  static constexpr int kMaxPorts = 128;
  static constexpr int kDefaultTimeout = 30000;
  static constexpr int kBacklog = 255;
  // Port types beyond the connection's own.
  enum { kMulticastUdp = 6 };
  // status(): outcome of the last wait.
  enum { kReady = 0, kWaitFailed = -1, kNothing = -2 };
  // Port class bits: ordinary ports, and the second rank that only reject() serves.
  enum { kRankOrdinary = 1, kRankSecond = 2 };

  ZxServer();
  explicit ZxServer(int port);
  ZxServer(uint32_t address, int port);
  ZxServer(const ZxServer&) = delete;
  ZxServer& operator=(const ZxServer&) = delete;
  ~ZxServer() override;

  int type() const override { return zxtype::ZxServer; }

  // Appends an entry, not opened. False when the table is full.
  bool addport(uint32_t address, int port, int type);
  bool addport(uint32_t address, uint32_t group, int port, int type);
  bool addport(uint32_t address, uint32_t group, int port, int type, int mask);

  // Opens every entry in table order; false at the first that fails (an entry already open
  // fails too, so this runs once on a freshly filled table). The forms with arguments append
  // one entry first.
  bool openport();
  bool openport(int port);
  bool openport(uint32_t address, int port);
  bool openport(uint32_t address, int port, int type);
  bool openport(uint32_t address, uint32_t group, int port, int type);

  // True when an entry sharing a bit with mask is readable now.
  bool ready(int mask);
  // Waits up to timeout() for a ready entry: its index, or status() when none.
  int _ready(int mode);
  // The next ready port as a new connection the caller deletes, or null (see status()).
  // Mode 2 serves second-rank ports only; any other mode serves ordinary ports first.
  ZxConnection* service(int mode);
  ZxConnection* _serviceTcp(int i) { return _accept(i, ZxConnection::kTcp); }
  ZxConnection* _serviceRawTcp(int i) { return _accept(i, ZxConnection::kRawTcp); }
  ZxConnection* _serviceOpenSSLTcp(int i) { return _accept(i, ZxConnection::kSslTcp); }
  ZxConnection* _serviceOpenSSLRawTcp(int i) { return _accept(i, ZxConnection::kSslRawTcp); }
  ZxConnection* _serviceUdp(int i);

  // Close every open port (cleanup() shuts each down first); the server is inactive after.
  bool release();
  bool cleanup();

  int port(int i) const { return _at(i) ? _ports[i].port : -1; }
  uint32_t address(int i) const { return _at(i) ? _ports[i].address : 0; }
  int sock(int i) const { return _at(i) ? _ports[i].sock : -1; }
  int mask(int i) const { return _at(i) ? _ports[i].mask : 0; }
  ZxString porttype(int i) const;
  int length() const { return _count; }
  int status() const { return _status; }
  bool active() const { return _active; }
  const ZxError& error() const { return _error; }
  int timeout() const { return _timeout; }
  void timeout(int milliseconds) { _timeout = milliseconds; }
  // TCP ports opened after this bind although connections of an earlier listener on the port
  // are still closing (SO_REUSEADDR), instead of waiting for them. Off by default.
  void reuseaddress(bool on) { _reuseaddress = on; }
  const ZxString& host() const { return _host; }
  const ZxMacAddress& macaddr() const { return _macaddr; }
  const ZxMacAddressList& macaddrs() const { return _macaddrs; }

  void _init();
  void _sethostname();
  void _setmacaddr();

  // Test seam: how the server sleeps (bind retries, an empty table). Null restores the real
  // sleep; returns the previous one.
  using Sleeper = void (*)(int milliseconds);
  static Sleeper _sleeper(Sleeper s);

 protected:
  void _fail(int code);
  void _fail(int code, const char* name, const ZxString& value);

 private:
  struct Entry {
    int port;
    uint32_t address;
    uint32_t group;
    int sock;
    int type;
    int mask;
  };

  bool _at(int i) const { return i >= 0 && i < _count; }
  bool _openportTcp(int i, bool secure);
  bool _openportUdp(int i);
  bool _bound(int i);
  ZxConnection* _accept(int i, int type);
  void _closeall(bool shutdownFirst);

  ZxString _host;
  ZxError _error;
  int _timeout = kDefaultTimeout;
  int _backlog = kBacklog;
  bool _reuseaddress = false;
  bool _active = false;
  Entry _ports[kMaxPorts];
  int _count = 0;
  int _status = kReady;
  ZxMacAddress _macaddr;
  ZxMacAddressList _macaddrs;
};

// No figures are gathered: both come back -1.
void process_mem_usage(double& virtualSize, double& residentSize);
void printMemUsage();
