// Looks into every block handed back to the allocator while records holding passwords are
// encoded, archived and sent: none may still hold the password, nor the compressed frame made
// of it. This binary replaces the allocation functions, so it is a binary of its own.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZxAdminOrder.h"
#include "ZxCompress.h"
#include "ZxConnection.h"
#include "ZxHeapWatch.h"
#include "ZxJob.h"
#include "ZxMessage.h"
#include "ZxPassword.h"
#include "ZxTempDir.h"

namespace {

using namespace zxheap;

const std::string kSecret = "pw:Kq8#vT2!mZ5x";

void watchSecret() {
  clearNeedles();
  addNeedle(kSecret);
}

ZxString secret() {
  ZxString s;
  s.secure(1);  // before the text goes in: the test's own copy must not leave it behind
  s.append(kSecret.data(), static_cast<int>(kSecret.size()));
  return s;
}

// A job big enough that encoding grows its buffer several times, with the password early so
// the grown-out buffers hold it.
ZxJob* jobWithPassword() {
  auto* job = new ZxJob;
  job->password(kSecret.data(), static_cast<int>(kSecret.size()));
  job->name(ZxString(std::string(3000, 'n').c_str()));
  return job;
}

// The records that carry a password, each with a way to give it one.
struct Carrier {
  const char* name;
  std::function<ZxPack*()> make;
  bool xml = true;  // a message has the binary form only
};

std::vector<Carrier> carriers() {
  return {
      {"job", [] { return jobWithPassword(); }},
      {"admin order",
       [] {
         auto* o = new ZxAdminOrder;
         o->password(secret());
         return o;
       }},
      {"password entry",
       [] {
         auto* p = new ZxPassword;
         p->password(secret());
         return p;
       }},
      {"job list",
       [] {
         auto* l = new ZxJobList;
         l->append(jobWithPassword());
         return l;
       }},
      {"message",
       [] {
         auto* m = new ZxMessage(200);
         auto* l = new ZxJobList;
         l->append(jobWithPassword());
         m->content(l);
         return m;
       },
       false},
  };
}

}  // namespace

TEST(ZxPackWipe, TheWatchSeesAnUnwipedCopy) {
  watchSecret();
  auto* job = new ZxJob;
  job->name(ZxString(kSecret.c_str()));  // the same text in a field that is no secret
  arm();
  job->pack();
  delete job;
  disarm();
  EXPECT_GT(g_leaks, 0);
}

TEST(ZxPackWipe, EncodingsLeaveNoPasswordInFreedBuffers) {
  watchSecret();
  for (const Carrier& c : carriers()) {
    for (bool xml : {false, true}) {
      if (xml && !c.xml) continue;
      SCOPED_TRACE(std::string(c.name) + (xml ? " as XML" : ""));
      std::unique_ptr<ZxPack> r(c.make());
      arm();
      ASSERT_TRUE(xml ? r->packXML() : r->pack());
      std::string bytes(r->packContents(), static_cast<size_t>(r->packSize()));
      EXPECT_NE(bytes.find(kSecret), std::string::npos);  // it does travel
      // The test's own copy must not leave the secret in a block handed out again later.
      std::fill(bytes.begin(), bytes.end(), '\0');
      EXPECT_TRUE(r->wipes());
      r.reset();
      disarm();
      EXPECT_GT(g_scanned, 0);
      EXPECT_EQ(g_leaks, 0);
    }
  }
}

TEST(ZxPackWipe, ReusedBufferForgetsTheOldPassword) {
  watchSecret();
  std::unique_ptr<ZxJob> job(jobWithPassword());
  job->name("short");
  arm();
  job->pack();
  job->password("", 0);
  job->pack();  // shorter bytes in the same buffer, no secret among them
  EXPECT_FALSE(job->wipes());
  const std::string rest(job->packContents(), static_cast<size_t>(job->packSize()));
  job.reset();
  disarm();
  EXPECT_EQ(rest.find(kSecret), std::string::npos);
  EXPECT_EQ(g_leaks, 0);
}

TEST(ZxPackWipe, RecordsWithoutASecretAreNotMarked) {
  ZxJob job;
  job.pack();
  EXPECT_FALSE(job.wipes());  // an empty password is no secret
  ZxJobList list;
  list.append(new ZxJob);
  list.pack();
  EXPECT_FALSE(list.wipes());
}

TEST(ZxPackWipe, ArchiveLeavesTheFileOnly) {
  watchSecret();
  ZxTempDir dir;
  std::unique_ptr<ZxJob> job(jobWithPassword());
  arm();
  EXPECT_GT(job->archive(ZxString((dir / "job.kja").c_str()), 0600), 0);
  EXPECT_GT(job->archiveXML(ZxString((dir / "job.xja").c_str()), 0600), 0);
  job.reset();
  disarm();
  EXPECT_EQ(g_leaks, 0);
}

TEST(ZxPackWipe, TcpFrameIsWipedAfterSending) {
  ZxMessage m(200);
  auto* list = new ZxJobList;
  list->append(jobWithPassword());
  m.content(list);
  ASSERT_TRUE(m.pack());
  // The frame's compressed body, as the same deflate makes it, is watched as well.
  int packed = 0;
  char* body = ZxCompress::compact(packed, m.packContents(), m.packSize());
  ASSERT_NE(body, nullptr);
  ASSERT_GT(packed, 80);
  const std::string slice(body + packed / 2 - 24, 48);
  delete[] body;
  watchSecret();
  addNeedle(slice);

  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  {
    ZxConnection c(fds[0], ZxConnection::kTcp, 2000);
    arm();
    EXPECT_EQ(c.send(m), packed);
    disarm();
  }
  std::vector<char> sent(9 + static_cast<size_t>(packed));
  ASSERT_EQ(read(fds[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  close(fds[1]);
  EXPECT_NE(std::string(sent.data(), sent.size()).find(slice), std::string::npos);
  EXPECT_GT(g_scanned, 0);
  EXPECT_EQ(g_leaks, 0);
}

TEST(ZxPackWipe, DatagramFrameIsWipedAfterSending) {
  const int rx = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(rx, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(rx, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  socklen_t len = sizeof at;
  ASSERT_EQ(getsockname(rx, reinterpret_cast<sockaddr*>(&at), &len), 0);

  ZxAdminOrder order;
  order.password(secret());
  ASSERT_TRUE(order.pack());
  watchSecret();
  {
    ZxConnection c("127.0.0.1", ntohs(at.sin_port), ZxConnection::kUdp, 2000);
    arm();
    EXPECT_EQ(c.send(order), order.packSize());
    disarm();
  }
  char got[2048];
  ASSERT_GT(recv(rx, got, sizeof got, 0), 5);
  close(rx);
  EXPECT_NE(std::string(got, sizeof got).find(kSecret), std::string::npos);
  EXPECT_GT(g_scanned, 0);
  EXPECT_EQ(g_leaks, 0);
}
