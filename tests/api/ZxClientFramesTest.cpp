// The bytes each kind of request puts on the wire, against frames written by hand from the
// message layout, so that a mistake shared by the client and the stand-in cannot pass.

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <thread>

#include "ZxClientTestEnv.h"
#include "ZxTestPeer.h"

using namespace zxtest;

namespace {

// Writes four bytes with the highest first; 62 becomes 00 00 00 3E.
std::string be32(uint32_t v) {
  return SupervisorStandIn::be32(static_cast<int>(v));
}

// A text is its four-byte length followed by its bytes, without a terminator: "farm" is 00 00 00
// 04 and four letters.
std::string str(const std::string& s) {
  return be32(static_cast<uint32_t>(s.size())) + s;
}

// The whole message as a client with farm domain `farm` sends it; `content` is the tag-3 field.
std::string message(int tag, int contenttype, const std::string& content, const std::string& farm) {
  // The user name depends on the account that runs the test, so it is asked for and not written
  // out by hand.
  const std::string user = ZxClient::currentuser().value();
  // The lengths are given because the literals contain zero bytes, at which a plain C string would
  // end. A field starts with two bytes of tag and two of kind: 1 for an integer, 3 for a text, 4
  // for a nested record with its type and size. The mac record has 25 bytes: 8 for the field head
  // and text length, and 17 for the address.
  return std::string("\x00\x00\x00\x01", 4) +                                   // pack version 1
         std::string("\x00\x01\x00\x01", 4) + be32(tag) +                       // tag
         std::string("\x00\x02\x00\x03", 4) + str(user) +                       // user
         std::string("\x00\x05\x00\x03\x00\x00\x00\x01.", 9) +                  // host domain "."
         std::string("\x00\x06\x00\x04\x00\x00\x00\x9B\x00\x00\x00\x19", 12) +  // mac, 25 bytes
         std::string("\x00\x01\x00\x03\x00\x00\x00\x11", 8) + "00:1B:63:0A:0B:0C" +
         std::string("\x00\x04\x00\x01", 4) + be32(contenttype) +  // content type
         content +                                                 // content
         std::string("\x00\x07\x00\x01\x00\x00\x02\x12", 8) +      // version 530
         std::string("\x00\x08\x00\x03", 4) + str(farm) +          // farm domain
         std::string("\x00\x09\x00\x03\x00\x00\x00\x00", 8);       // farm region ""
}

// A ZxDomain "farm", id -1, region "" as the discovery content.
const std::string kFarmDomain = std::string(
    "\x00\x03\x00\x04\x00\x00\x00\x3E\x00\x00\x00\x1C"  // tag 3 record 62, 28 bytes
    "\x00\x01\x00\x03\x00\x00\x00\x04"
    "farm"                               // name
    "\x00\x02\x00\x01\xFF\xFF\xFF\xFF"   // id -1
    "\x00\x03\x00\x03\x00\x00\x00\x00",  // region ""
    40);

// A ZxHostname "127.0.0.1", port 7, id -1.
const std::string kHostContent = std::string(
    "\x00\x03\x00\x04\x00\x00\x00\x3F\x00\x00\x00\x21"  // tag 3 record 63, 33 bytes
    "\x00\x01\x00\x03\x00\x00\x00\x09"
    "127.0.0.1"
    "\x00\x02\x00\x01\x00\x00\x00\x07"
    "\x00\x03\x00\x01\xFF\xFF\xFF\xFF",
    45);

class Frames : public ClientTest {};

}  // namespace

TEST_F(Frames, TimeRequestTravelsAsOneCompressedMessageFrame) {
  std::string frame;
  // The peer reads until the line has been quiet for 300 ms and sends no reply, so the
  // conversation is expected to fail. Only the captured bytes matter.
  TcpPeer peer([&](int fd) { frame = readUntilQuiet(fd, 300); });
  ZxClient client;
  ZxMessage request(107), reply;
  EXPECT_FALSE(client.converse("127.0.0.1", peer.port(), request, reply));
  // The peer's thread writes to the captured string, so it must have finished before the string is
  // read.
  peer.join();

  const std::string want = message(107, 0, "", "");
  // The head takes nine bytes: one of type, four of compressed size and four of unpacked size.
  // Stopping here on a shorter frame protects the indexing below.
  ASSERT_GT(frame.size(), 9u);
  EXPECT_EQ(frame[0], '\x02');
  // The casts to unsigned bytes matter: where char is signed, a byte of 0x80 or more would be
  // sign-extended and spoil the sum.
  const uint32_t L = (uint8_t(frame[1]) << 24) | (uint8_t(frame[2]) << 16) |
                     (uint8_t(frame[3]) << 8) | uint8_t(frame[4]);
  EXPECT_EQ(frame.substr(5, 4), be32(static_cast<uint32_t>(want.size())));
  ASSERT_EQ(frame.size(), 9 + L);
  // The 16 spare bytes let a slightly longer message still inflate, so that it shows up as a
  // difference in content and not as a zlib error. The length goes in as the capacity and comes
  // back as the real size.
  std::string inflated(want.size() + 16, '\0');
  uLongf n = inflated.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &n,
                       reinterpret_cast<const Bytef*>(frame.data() + 9), L),
            Z_OK);
  inflated.resize(n);
  EXPECT_EQ(inflated, want);
}

TEST_F(Frames, DiscoveryIsOneDatagramWithTheDomainRecord) {
  setenv("ZX_DOMAIN", "farm", 1);
  UdpPeer peer;
  zxseam::setPorts(peer.port(), 0, 0);
  std::string datagram;
  std::thread listener([&] { datagram = peer.receive(5000); });
  ZxClient client;
  client.conversetimeout(60);
  // The request has tag 100, but no supervisor is known yet, so the first datagram is the
  // discovery with tag 401.
  ZxMessage request(100), reply;
  EXPECT_FALSE(client.converseSupervisor(request, reply));
  listener.join();
  // The farm name appears twice, in the domain record and in the message's own field. The record's
  // 28 bytes are 12 for the name, 8 for the id and 8 for the empty region.
  const std::string want = message(401, 62, kFarmDomain, "farm");
  // A datagram has the type byte and a single size, followed by the message as it is; the second
  // size and the compression belong to the TCP frame.
  EXPECT_EQ(datagram, std::string("\x02", 1) + be32(static_cast<uint32_t>(want.size())) + want);
}

TEST_F(Frames, TelegramCarriesItsContentUncompressed) {
  UdpPeer peer;
  std::string datagram;
  std::thread listener([&] { datagram = peer.receive(5000); });
  ZxClient client;
  client.setDomain("east");
  ZxMessage request(300);
  ZxHostname host("127.0.0.1", 7);
  request.content(&host);
  EXPECT_TRUE(client.telegram("127.0.0.1", peer.port(), request));
  // The host is on the stack and is destroyed before the request, so it is detached first.
  request.content(nullptr);
  listener.join();
  const std::string want = message(300, 63, kHostContent, "east");
  EXPECT_EQ(datagram, std::string("\x02", 1) + be32(static_cast<uint32_t>(want.size())) + want);
}

TEST_F(Frames, JoinTransmitAndPollRequests) {
  SupervisorStandIn supe;
  supe.on(130, Answer::of(Answer::kClose));
  supe.onUdp(300, Answer::reply(301));
  ZxClient client;
  // Naming the peer here gives joinDomain() a supervisor to contact, so the first recorded request
  // is the join with tag 402.
  client.supe_list().append(new ZxHostname("127.0.0.1", supe.port()));
  ZxDomain domain;
  client.joinDomain(domain);
  ZxMessage oneway(130), polled(300), reply;
  EXPECT_TRUE(client.transmit("127.0.0.1", supe.port(), oneway));
  EXPECT_TRUE(client.poll(supe.port(), polled, reply));
  ASSERT_TRUE(supe.waitFor(3));
  auto got = supe.requests();
  // The requests are compared by position, so the three calls above must stay in this order. No
  // farm domain is set, and the field is still sent as an empty text.
  EXPECT_EQ(got[0].packed, message(402, 0, "", ""));
  EXPECT_EQ(got[1].packed, message(130, 0, "", ""));
  EXPECT_EQ(got[2].packed, message(300, 0, "", ""));
}
