#pragma once

#include "ZxAddress.h"
#include "ZxConnection.h"
#include "ZxMessage.h"
#include "ZxServer.h"
#include "ZxString.h"

// A listener turned into a message loop: one ready connection at a time, one message read from
// it, the farm-domain rule applied, and the message handed to eventhandler(). It also turns away
// surplus connections, replies on a connection, and redirects and prunes the process's log.
class ZxDaemon : public ZxServer {
 public:
  // The client flag that refuses messages carrying no farm domain.
  static constexpr int kRestrictDomain = 0x80;
  // Version a received message has when it does not carry its own.
  static constexpr int kReceiveVersion = 350;
  enum { kRefused = 0, kRejected = 5 };

  ZxDaemon() = default;

  // Opens through ZxServer. A port that cannot be opened is returned to the caller as false
  // (and logged), never ends the process: the library may live inside someone else's.
  bool openport(int port);
  bool openport(uint32_t address, int port);
  bool openport(uint32_t address, int port, int type);
  using ZxServer::openport;

  // At most count rounds (-1: no end), under the client flags of the client configuration read
  // when the loop starts. The number of messages and raw connections handled; 0 when a counted
  // loop met a time-out; -1 after a failed wait.
  int eventloop(int count);
  // Answers one waiting connection of a second-rank port with a rejection; address gets its peer.
  bool reject(ZxAddress& address);
  // Stamps this host's hardware address, packs and sends the message on the connection.
  bool reply(ZxMessage& message, ZxConnection& connection);

  void redirectOutput(const ZxString& path, int keep);
  void _redirectOutput();
  // Keeps the newest `keep` numbered log files of the output path, removes the rest.
  void manageLogs();
  void display();

  const ZxString& outputpath() const { return _output; }

  // Per-connection byte threshold that ends the loop; negative: none.
  static int sizelimit;
  static void setSizeLimit(int n) { sizelimit = n; }

  // One received message; the loop deletes message and connection when it returns.
  virtual void eventhandler(int tag, ZxMessage& message, ZxConnection& connection) = 0;
  // One connection of a raw port.
  virtual void connhandler(ZxConnection&) {}

 private:
  bool _opened(bool result);

  ZxString _output;
  int _keep = 0;
};

// Orders log files newest first: 1 when a is older than b, -1 when newer, 0 when equal.
int zx_daemon_filecmp(const ZxString* a, const ZxString* b);
