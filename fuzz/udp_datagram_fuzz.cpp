// A udp datagram as it arrives from a peer: the bytes travel as one datagram through a local
// socket pair, and the connection reads it from the other end. A message read is decoded.

#include <sys/socket.h>
#include <unistd.h>

#include "FuzzInput.h"
#include "ZxConnection.h"
#include "ZxMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = fuzz::quiet();
  (void)once;
  if (size > 65535) return 0;
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
  int buf = 1 << 18;
  setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &buf, sizeof buf);
  setsockopt(fds[0], SOL_SOCKET, SO_RCVBUF, &buf, sizeof buf);
  if (send(fds[1], data, size, 0) != static_cast<ssize_t>(size)) {
    close(fds[0]);
    close(fds[1]);
    return 0;
  }
  close(fds[1]);
  {
    ZxConnection c(fds[0], ZxConnection::kUdp, 1000);
    int length = 0;
    char* datagram = c.receive(length);
    if (datagram) {
      ZxMessage m;
      m.unpack(datagram, length);
      delete[] datagram;
    }
  }
  close(fds[0]);  // a udp connection leaves a socket it was handed to its owner
  return 0;
}
