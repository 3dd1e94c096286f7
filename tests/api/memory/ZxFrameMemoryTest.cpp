// What a listener holds for frames that announce more than they send. The heap watch counts the
// bytes of operator new: the figure that an announced length used to reserve at once, which
// resident memory does not show while the pages stay untouched. This binary replaces the
// allocation functions, so it is a binary of its own.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ZxCompress.h"
#include "ZxConnection.h"
#include "ZxHeapWatch.h"
#include "ZxServer.h"
#include "ZxTestPeer.h"

namespace {

using namespace zxheap;

constexpr uint32_t kLoopback = 0x7F000001;
constexpr long long kMiB = 1LL << 20;

std::string be32(unsigned v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// zlib stream of "hi" written by hand: header, one stored final block, the bytes, adler-32.
const std::string kHiStream(
    "\x78\x01\x01\x02\x00\xFD\xFF"
    "hi"
    "\x01\x3B\x00\xD2",
    13);

int connectTo(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// 64 peers announce the largest frame a listener takes: half send nothing more, half send a
// two-byte stream that claims to inflate to the cap. Every connection is read at once.
TEST(ZxFrameMemory, AnnouncedLengthsAreNotReservedAhead) {
  constexpr int kPeers = 64;
  const unsigned cap = static_cast<unsigned>(ZxConnection::kDefaultMaxLength);
  ZxServer server;
  server.timeout(5000);
  ASSERT_TRUE(server.openport(kLoopback, 0, ZxConnection::kTcp));

  std::vector<int> peers;
  for (int i = 0; i < kPeers; ++i) {
    const int fd = connectTo(server.port(0));
    ASSERT_GE(fd, 0);
    const std::string frame =
        i % 2 ? "\x02" + be32(cap) + be32(cap) : "\x02" + be32(13) + be32(cap) + kHiStream;
    zxtest::writeAll(fd, frame);
    peers.push_back(fd);
  }
  std::vector<std::unique_ptr<ZxConnection>> accepted;
  for (int i = 0; i < kPeers; ++i) {
    accepted.emplace_back(server.service(-1));
    ASSERT_NE(accepted.back(), nullptr);
    accepted.back()->timeout(1000);  // a body that never comes is given up after a second
  }

  resetPeak();
  const long long before = g_held;
  std::vector<std::thread> readers;
  std::vector<int> got(kPeers, -1);
  for (int i = 0; i < kPeers; ++i)
    readers.emplace_back([&, i] {
      int n = 0;
      std::unique_ptr<char[]> bytes(accepted[i]->receive(n));
      got[i] = bytes ? n : 0;
    });
  for (std::thread& t : readers) t.join();
  const long long peak = g_peak - before;

  for (int i = 0; i < kPeers; ++i) {
    EXPECT_EQ(got[i], 0) << i;
    // The short stream fails its inflation; the silent peers run out of time.
    EXPECT_EQ(accepted[i]->error().integervalue(), i % 2 ? 42 : 21) << i;
  }
  EXPECT_LT(peak, 64 * kMiB);
  for (int fd : peers) close(fd);
}

TEST(ZxFrameMemory, InflationGrowsOnlyWithItsOutput) {
  resetPeak();
  const long long before = g_held;
  EXPECT_EQ(ZxCompress::uncompact(256 << 20, kHiStream.data(), kHiStream.size()), nullptr);
  EXPECT_LT(g_peak - before, kMiB);

  // A stream that does inflate to the announced length gets it whole.
  const std::string zeros(8 << 20, '\0');
  int n = 0;
  std::unique_ptr<char[]> packed(
      ZxCompress::compact(n, zeros.data(), static_cast<int>(zeros.size())));
  ASSERT_NE(packed, nullptr);
  resetPeak();
  std::unique_ptr<char[]> back(
      ZxCompress::uncompact(static_cast<int>(zeros.size()), packed.get(), static_cast<size_t>(n)));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::string(back.get(), zeros.size()), zeros);
}
