// A tcp frame as it arrives from a peer: the bytes are written to one end of a local stream
// socket pair, which is then closed, and the connection reads a frame from the other end. A
// frame read is decoded as a message, as a client does.

#include <sys/socket.h>
#include <unistd.h>

#include "FuzzInput.h"
#include "ZxConnection.h"
#include "ZxMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = fuzz::quiet();
  (void)once;
  // The whole input must fit the socket buffer, written before anything reads it.
  if (size > 65536) return 0;
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
  size_t done = 0;
  while (done < size) {
    ssize_t w = write(fds[1], data + done, size - done);
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  close(fds[1]);
  ZxConnection c(fds[0], ZxConnection::kTcp, 1000);  // owns and closes the socket
  // A lower cap than the default brings the refusal of longer announced lengths within reach.
  c.maxlength(size_t{1} << 20);
  int length = 0;
  char* frame = c.receive(length);
  if (frame) {
    ZxMessage m;
    m.unpack(frame, length);
    delete[] frame;
  }
  return 0;
}
