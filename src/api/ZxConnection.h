#pragma once

#include <cstddef>
#include <cstdint>

#include "ZxAddress.h"
#include "ZxBase.h"
#include "ZxError.h"
#include "ZxMacAddress.h"
#include "ZxMacAddressList.h"
#include "ZxPack.h"
#include "ZxString.h"

// One socket of the farm protocol. "tcp" carries each message as one zlib-compressed frame,
// "udp" as one datagram frame, "raw_tcp" the caller's bytes as they are. Every operation blocks
// its caller for at most the connection's time-out (milliseconds) and leaves its failure in
// error(); nothing throws.
class ZxConnection : public ZxBase {
 public:
  enum {
    kTcp = 1,
    kUdp = 2,
    kRawTcp = 4,
    kSslTcp = 5,
    kSslRawTcp = 7,
  };
  static constexpr int kDefaultTimeout = 30000;
  // Longest compressed or packed length a received frame may announce; larger frames are
  // refused before anything is allocated.
  static constexpr size_t kDefaultMaxLength = size_t{256} << 20;

  ZxConnection();
  ZxConnection(int handle, int type, int timeout);
  ZxConnection(const ZxString& host, int port, int type, int timeout);
  ZxConnection(const ZxConnection&) = delete;
  ZxConnection& operator=(const ZxConnection&) = delete;
  ~ZxConnection() override;

  // Once per process: the protocol numbers, and SIGPIPE ignored, so that writing to a closed
  // peer anywhere in the process fails with EPIPE instead of ending it.
  static void init();

  // Sending: tcp gives the compressed bytes written, raw_tcp the bytes written, -1 on failure;
  // udp gives the length, 0 on failure. Other types send nothing and give 0. With wipe set the
  // frame built from the bytes is zeroed after use, as is zlib's copy of them.
  int send(const char* buffer, int length, bool wipe = false);
  int sendTcp(const char* buffer, int length, bool wipe = false);
  int sendUdp(const char* buffer, int length, bool wipe = false);
  // The bytes of the record's last pack(), wiped after use when they hold a secret.
  int send(const ZxPack& packed);
  int sendRawTcp(const char* buffer, int length);
  int sendOpenSSLTcp(const char*, int) { return 0; }
  int sendOpenSSLRawTcp(const char*, int) { return 0; }

  // Receiving: a new array (free it with delete[]) holding `length` message bytes, or null. A
  // frame's buffers grow as its bytes arrive and inflate, never straight to the lengths its
  // header announces.
  char* receive(int& length);
  char* receiveTcp(int& length);
  char* receiveUdp(int& length);
  char* receiveRawTcp(int& length);
  char* receiveOpenSSLTcp(int& length);
  char* receiveOpenSSLRawTcp(int& length);

  // False when the descriptor became readable (mode 1) or writable (other modes) in time.
  bool checkpoint(int handle, int milliseconds, int mode);
  // Whether a checkpoint() that times out says so on standard error: the Python module's
  // scripts show it, the desktop application does not (off until set).
  static void reportTimeouts(bool on);
  static bool reportTimeouts();
  // True when the own socket is ready; -1 ms is the connection's time-out, -2 no limit.
  bool _socket_ready(int mode, int milliseconds);

  bool release();
  bool _disconnect() { return release(); }

  int type() const override { return _type; }
  ZxString stringtype() const;
  static const char* stringtype(int type);

  int handle() const { return _handle; }
  int sock() const { return _handle; }
  unsigned handled() const { return _handled; }
  const ZxError& error() const { return _error; }
  bool active() const { return _active; }
  int timeout() const { return _timeout; }
  void timeout(int milliseconds) { _timeout = milliseconds; }
  ZxAddress address() const { return _address; }
  void address(const ZxAddress& a) { _address = a; }
  int port() const { return _port; }
  void port(int p) { _port = p; }
  const ZxString& host() const { return _host; }
  void host(const ZxString& h) {
    _host = h;
    _address.wipe();
  }
  int version() const { return _version; }
  void version(int v) { _version = v; }
  size_t maxlength() const { return _maxlength; }
  void maxlength(size_t n) { _maxlength = n; }

  // Wait between the steps of a frame: a fifth (tcp) or half (raw) of the time-out, 1 s at least.
  static int stepwait(int timeout, int divisor);

  // The host's hardware addresses (see ZxMacProvider): the primary Ethernet interface's, or a
  // blank one; and every Ethernet interface's, false when there is none.
  static ZxMacAddress primarymacaddress();
  static bool getAllMacAddresses(ZxMacAddressList& list);
  static ZxAddress primaryaddress() { return ZxAddress(); }

 private:
  bool _connect();
  bool _resolve(uint32_t& out);
  bool _openUdp();
  void _fail(int code);
  void _fail(int code, const char* name, const ZxString& value);
  void _close();
  // Reads exactly n bytes, waiting up to `wait` ms before each read. 1: done; 0: end of stream
  // (before any byte when *got is 0); -1: read error (errno kept); -2: the wait failed.
  int _readall(char* out, size_t n, int wait, size_t* got);
  // Writes all n bytes. Returns the bytes written; *waitfailed tells a failed wait from a
  // failed write.
  size_t _writeall(const char* data, size_t n, int wait, bool* waitfailed);

  bool _active = false;
  int _type = kTcp;
  ZxString _host;
  int _port = 0;
  int _timeout = kDefaultTimeout;
  ZxAddress _address;
  int _version = 0;
  ZxError _error;
  int _handle = -1;
  bool _owned = false;
  unsigned _handled = 0;
  size_t _maxlength = kDefaultMaxLength;

  static bool _init;
  static int _tcpid;
  static int _udpid;
};
