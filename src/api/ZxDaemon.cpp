/*
 * Runs a listener as a blocking loop: service() yields one ready connection, one message is read
 * and decoded from it, and eventhandler() receives the result, while a raw connection goes to
 * connhandler() unread. Refusals and rejections leave through reply(), which packs and sends on
 * the same connection. Separately, it points standard output and error at a log file and prunes
 * old ones, which has no effect until redirectOutput() has stored a path.
 */
#include "ZxDaemon.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "ZxClient.h"
#include "ZxDebug.h"
#include "ZxFile.h"
#include "ZxStringList.h"

int ZxDaemon::sizelimit = -1;

namespace {
// A sender that gave no hardware address is named after its IPv4 address.
ZxMacAddress stand_in_mac(const ZxAddress& peer) {
  // A value of 0x01020304 gives EE:EE:01:02:03:04; its 17 characters and the terminator fit the
  // 24-byte buffer.
  const uint32_t v = peer.value();
  char text[24];
  std::snprintf(text, sizeof text, "EE:EE:%02X:%02X:%02X:%02X", v >> 24, (v >> 16) & 255,
                (v >> 8) & 255, v & 255);
  return ZxMacAddress(text);
}
}  // namespace

int zx_daemon_filecmp(const ZxString* a, const ZxString* b) {
  const int ta = ZxFile::modified(*a), tb = ZxFile::modified(*b);
  return ta < tb ? 1 : ta > tb ? -1 : 0;
}

bool ZxDaemon::_opened(bool result) {
  // Logging depends on active(), not on result: a false result on an active listener is passed on
  // unlogged, and an inactive listener gives false whatever result says.
  if (active()) return result;
  ZxDebugLine(ZxDebug::kError) << "ERROR: " << error().value();
  return false;
}

bool ZxDaemon::openport(int port) {
  return _opened(ZxServer::openport(port));
}

bool ZxDaemon::openport(uint32_t address, int port) {
  return _opened(ZxServer::openport(address, port));
}

bool ZxDaemon::openport(uint32_t address, int port, int type) {
  return _opened(ZxServer::openport(address, port, type));
}

int ZxDaemon::eventloop(int count) {
  ZxClient client;
  const int flags = client.config().client_flags();
  const bool endless = count == -1;
  int handled = 0;
  for (;;) {
    // Each round uses up the count even if its message is dropped, so a count of 3 handles at most
    // three.
    if (!endless) {
      if (count < 1) break;
      --count;
    }
    std::unique_ptr<ZxConnection> c(service(-1));
    if (!c) {
      if (status() == kWaitFailed) {
        ZxDebugLine(ZxDebug::kError) << "ERROR: " << error().value();
        return -1;
      }
      // In a counted loop this return also discards the number handled in earlier rounds.
      if (endless) continue;
      return 0;
    }
    if (c->type() == ZxConnection::kRawTcp || c->type() == ZxConnection::kSslRawTcp) {
      connhandler(*c);
      ++handled;
    } else {
      int n = 0;
      std::unique_ptr<char[]> bytes(c->receive(n));
      if (bytes) {
        ZxMessage m;
        // Set before unpack() so that a version carried by the message replaces this default.
        m.version(kReceiveVersion);
        // A message that does not decode whole is not acted on.
        if (m.unpack(bytes.get(), n) != ZxPack::kDecoded) m.tag(kRefused);
        bytes.reset();
        m.address(c->address());
        // Tag 0 is dropped without a reply and not counted, whether it was set above or came with
        // the message.
        if (m.tag() == kRefused) {
        } else if ((flags & kRestrictDomain) && m.kilndomain().length() == 0) {
          if (c->type() != ZxConnection::kUdp) {
            ZxMessage refusal(kRefused);
            reply(refusal, *c);
          }
          ZxDebugLine(ZxDebug::kWarning) << "WARNING: ignoring undefined domain communication - "
                                         << c->address().stringvalue();
        } else {
          if (m.macaddress().blank()) m.macaddress(stand_in_mac(c->address()));
          c->version(m.version());
          eventhandler(m.tag(), m, *c);
          ++handled;
        }
      }
    }
    // Read before reset() destroys the connection. A sizelimit of 0 ends the loop after the first
    // connection, since any byte count reaches it.
    const unsigned moved = c->handled();
    c.reset();
    if (sizelimit >= 0 && moved >= static_cast<unsigned>(sizelimit)) break;
  }
  return handled;
}

bool ZxDaemon::reject(ZxAddress& address) {
  bool second = false;
  for (int i = 0; i < length() && !second; ++i) second = sock(i) >= 0 && (mask(i) & kRankSecond);
  if (!second) return false;
  const int saved = timeout();
  // The zero time-out covers this one service() call and is put back before the result is
  // examined, so no early return leaves it in force.
  timeout(0);
  std::unique_ptr<ZxConnection> c(service(kRankSecond));
  timeout(saved);
  if (!c) return false;
  address = c->address();
  switch (c->type()) {
    case ZxConnection::kUdp:
    case 3:
    case ZxConnection::kRawTcp:
    case ZxConnection::kSslRawTcp:
      // These types get no rejection, but address already holds the peer even though the result is
      // false.
      return false;
  }
  int n = 0;
  std::unique_ptr<char[]> bytes(c->receive(n));
  if (!bytes || n <= 0) return false;
  // The message is discarded undecoded; that one arrived is enough to earn the rejection.
  bytes.reset();
  ZxMessage busy(kRejected);
  busy.version(kReceiveVersion);
  reply(busy, *c);
  return true;
}

bool ZxDaemon::reply(ZxMessage& message, ZxConnection& connection) {
  message.macaddress(ZxConnection::primarymacaddress());
  if (!message.pack()) return false;
  const int sent = connection.send(message);
  // The message is cleared whether or not the send succeeded, so take anything needed from it
  // before calling reply().
  message._clear();
  if (sent >= 0) return sent != 0;
  ZxDebugLine(ZxDebug::kError) << "ERROR: unable to reply - " << connection.error().value();
  return false;
}

void ZxDaemon::redirectOutput(const ZxString& path, int keep) {
  if (path.length() == 0) return;
  if (path == "stdout" || path == "stderr") {
    ZxDebugLine(ZxDebug::kInfo) << "INFO: pipe output to STDOUT";
    // Either name leaves both outputs as they are, and a path set by an earlier call stays in
    // force.
    return;
  }
  _output = path;
  _keep = keep;
  ZxDebugLine(ZxDebug::kInfo) << "INFO: redirecting output to: '" << path << "'";
  _redirectOutput();
}

// Both outputs are pointed at the file only once it is open, so a path that cannot be opened
// leaves them where they were instead of closed.
void ZxDaemon::_redirectOutput() {
  if (_output.length() == 0) return;
  const int fd = ::open(_output.value(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) {
    ZxDebugLine(ZxDebug::kError) << "ERROR: couldn't open output file: " << _output;
    return;
  }
  // Text still buffered must go to the old outputs; without the flush it would end up in the new
  // file.
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(fd, STDOUT_FILENO);
  ::dup2(fd, STDERR_FILENO);
  ::close(fd);
  zx_debug_filename(_output, ZxDebug::kFile);
}

void ZxDaemon::manageLogs() {
  if (_output.length() == 0) return;
  ZxStringList files;
  zx_debug_logfiles(_output, files);
  files.sort(zx_daemon_filecmp);
  // The sort put the newest first, so with _keep at 3 and five files, indexes 3 and 4 are removed.
  // A negative _keep counts as 0 and removes every listed file.
  for (int i = std::max(_keep, 0); i < files.length(); ++i) {
    const ZxString& name = *files.get(i);
    ZxDebugLine(ZxDebug::kInfo) << "INFO: removing log file: " << name;
    ZxFile::remove(name);
  }
}

void ZxDaemon::display() {
  for (int i = 0; i < length(); ++i)
    ZxDebugLine(ZxDebug::kInfo) << "INFO: opened address: "
                                << ZxAddress(static_cast<int>(address(i))).stringvalue()
                                << " port: " << port(i) << " type: " << porttype(i) << ".";
  ZxDebugLine(ZxDebug::kInfo) << "INFO: mac address: " << ZxClient::currentmacaddress().value();
}
