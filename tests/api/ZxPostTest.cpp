/*
 * Pins the byte form, the XML form and the copying of post and subscription records, and the
 * callback that a post makes. Expected bytes are spelled out by hand, so pack() and unpack() are
 * each held to a fixed layout and not merely to one another. The helpers pack a record and return
 * its buffer as a string, which lets a test compare whole records at once. Further tests send a
 * post through a list and a message, and make records from their type numbers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ZxCallback.h"
#include "ZxMessage.h"
#include "ZxPost.h"
#include "ZxRecordBytes.h"
#include "ZxSubscription.h"

namespace {

// pack() leaves its result inside the record, so it has to run before packContents() and
// packSize() are read. The size is passed on because the bytes contain zeros. EXPECT is used since
// ASSERT needs a function that returns void.
std::string packed(ZxPack& p) {
  EXPECT_TRUE(p.pack());
  return std::string(p.packContents(), static_cast<size_t>(p.packSize()));
}

// The length 4 is needed: the literal starts with a zero byte, and without a length the string
// would come out empty.
const std::string kVersion("\x00\x00\x00\x01", 4);

// A default post as written by hand: pid, id and port -1, empty triggers, then the default
// address (record 13 of 8 bytes: its value 0 at tag 1).
const std::string kDefaultPost = kVersion + std::string(
                                                "\x00\x02\x00\x01\xFF\xFF\xFF\xFF"  // pid -1
                                                "\x00\x01\x00\x01\xFF\xFF\xFF\xFF"  // id -1
                                                "\x00\x04\x00\x01\xFF\xFF\xFF\xFF"  // port -1
                                                "\x00\x05\x00\x03\x00\x00\x00\x00"  // triggers ""
                                                "\x00\x03\x00\x04\x00\x00\x00\x0D\x00\x00\x00\x08"
                                                "\x00\x01\x00\x01\x00\x00\x00\x00",  // address 0
                                                52);

// An integer entry is a two-byte tag, kind 1 and four big-endian bytes. A text has kind 3 and a
// length, a nested record kind 4, its type number and its length. Four entries of 8 bytes plus 20
// for the address make the 52 given above, which must change with the bytes.
TEST(ZxPostEncoding, DefaultPostMatchesHandWrittenBytes) {
  ZxPost p;
  EXPECT_EQ(p.type(), 133);
  EXPECT_EQ(p.typeXML(), ZxString("post"));
  EXPECT_EQ(packed(p), kDefaultPost);
}

// The 64 bytes are 20 for the address, 12 for the triggers and four integers of 8. The literal is
// split before "done" because d is a hex digit and would otherwise join the escape \x04.
TEST(ZxPostEncoding, DecodesFieldsInAnyOrder) {
  // Address first, then triggers, port, id, pid; an unknown field in between is skipped.
  const std::string bytes = kVersion + std::string(
                                           "\x00\x03\x00\x04\x00\x00\x00\x0D\x00\x00\x00\x08"
                                           "\x00\x01\x00\x01\x7F\x00\x00\x01"  // address 127.0.0.1
                                           "\x00\x05\x00\x03\x00\x00\x00\x04"
                                           "done"                               // triggers "done"
                                           "\x00\x09\x00\x01\x00\x00\x00\x07"   // unknown
                                           "\x00\x04\x00\x01\x00\x00\xC3\x50"   // port 50000
                                           "\x00\x01\x00\x01\x00\x00\x00\x05"   // id 5
                                           "\x00\x02\x00\x01\x00\x00\x04\xD2",  // pid 1234
                                           64);
  ZxPost p;
  ASSERT_EQ(p.unpack(bytes.data(), static_cast<int>(bytes.size())), ZxPack::kDecoded);
  EXPECT_EQ(p.pid(), 1234);
  EXPECT_EQ(p.id(), 5);
  // Port 50000 is above 32767, so reading it into a signed 16-bit value would show here as a
  // negative number.
  EXPECT_EQ(p.port(), 50000);
  EXPECT_EQ(p.triggers(), ZxString("done"));
  EXPECT_EQ(p.address().value(), 0x7F000001u);
}

TEST(ZxPostEncoding, CopiesEveryField) {
  ZxPost p;
  p.pid(1);
  p.id(2);
  p.port(3);
  // The length 10 counts eight letters and signs, a zero byte and the x. Copying that stopped at
  // the zero would leave 8.
  p.triggers("job-done\0x", 10);
  p.address(ZxAddress(0x0A010203));
  ZxPost c(p), a;
  a = p;
  // c went through the copy constructor and a through assignment, so both ways of copying are held
  // to the same bytes.
  for (const ZxPost* q : {&c, &a}) {
    // The cast is needed because packed() takes a record it may change: packing writes into the
    // record's own buffer.
    EXPECT_EQ(packed(const_cast<ZxPost&>(*q)), packed(p));
    EXPECT_EQ(q->triggers().length(), 10);
  }
}

TEST(ZxPostEncoding, TravelsAsMessageContentInAList) {
  ZxMessage m(1100);
  auto* list = new ZxPostList;
  auto* post = new ZxPost;
  post->port(4242);
  post->triggers("done");
  // Nothing is deleted here: the post is handed to the list, and the list to the message.
  list->append(post);
  m.content(list);
  ASSERT_TRUE(m.pack());
  ZxMessage back;
  ASSERT_EQ(back.unpack(m.packContents(), m.packSize()), ZxPack::kDecoded);
  // unpack() has to rebuild the content as the right class from what the message carries, which
  // the cast proves.
  auto* got = dynamic_cast<ZxPostList*>(back.content());
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(got->length(), 1);
  EXPECT_EQ(got->get(0)->port(), 4242);
  EXPECT_EQ(got->get(0)->triggers(), ZxString("done"));
  EXPECT_EQ(got->typeXML(), ZxString("post_list"));
}

// The address has tag 2 and is written before the port with tag 1, so entries do not follow the
// order of their tags. The address takes 20 bytes and the port 8, 28 together.
TEST(ZxSubscriptionEncoding, MatchesHandWrittenBytes) {
  ZxSubscription s;
  EXPECT_EQ(s.type(), 152);
  EXPECT_EQ(s.typeXML(), ZxString("subscription"));
  s.address(ZxAddress(0x0A010203));
  s.port(7);
  const std::string expect = kVersion + std::string(
                                            "\x00\x02\x00\x04\x00\x00\x00\x0D\x00\x00\x00\x08"
                                            "\x00\x01\x00\x01\x0A\x01\x02\x03"   // address 10.1.2.3
                                            "\x00\x01\x00\x01\x00\x00\x00\x07",  // port 7
                                            28);
  EXPECT_EQ(packed(s), expect);
}

TEST(ZxSubscriptionEncoding, MissingPortReadsZero) {
  const std::string bytes = kVersion + std::string(
                                           "\x00\x02\x00\x04\x00\x00\x00\x0D\x00\x00\x00\x08"
                                           "\x00\x01\x00\x01\x0A\x01\x02\x03",
                                           20);
  // mapobj() returns a new record for a type number, and the caller owns it.
  std::unique_ptr<ZxPack> made(ZxMessage::mapobj(zxtype::ZxSubscription));
  auto* s = dynamic_cast<ZxSubscription*>(made.get());
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->unpack(bytes.data(), static_cast<int>(bytes.size())), ZxPack::kDecoded);
  // An entry absent from the bytes is no error: decoding succeeds and the port of this fresh
  // record reads 0.
  EXPECT_EQ(s->port(), 0);
  EXPECT_EQ(s->address().value(), 0x0A010203u);
  ZxSubscription c(*s);
  EXPECT_EQ(c.address().value(), 0x0A010203u);
}

// The callback of a post, as its record's layout writes it: id -1, the post's pid, the code
// "address:port", the post's triggers, language 6, maximum -1, count 0, no user, ready "0" and
// the unset time.
std::string postCallbackBytes(int pid, const std::string& code, const std::string& triggers) {
  using namespace zxtest;
  // The tags are written in the order 1, 10, 3, 6, 2, 5, 4, 9, 8, 11. The comparison is on whole
  // strings, so moving an entry fails the test even if its value is right.
  return kVersion + i32(1, -1) + i32(10, pid) + str(3, code) + str(6, triggers) + i32(2, 6) +
         i32(5, -1) + i32(4, 0) + str(9, "") + str(8, "0") + rec(11, 33, i32(1, 0));
}

TEST(ZxPostCallback, CallsThePostsListenerInLanguagePost) {
  ZxPost set;
  set.pid(1234);
  set.id(5);
  set.port(50000);
  set.triggers("job-done", 8);
  set.address(ZxAddress(0x0A010203));
  const struct {
    const char* name;
    ZxPost post;
    std::string bytes;
  } cases[] = {
      {"set", set, postCallbackBytes(1234, "10.1.2.3:50000", "job-done")},
      {"default", ZxPost(), postCallbackBytes(-1, "0.0.0.0:-1", "")},
  };
  for (const auto& c : cases) {
    // callback() makes a new object that the caller has to free, hence the unique_ptr.
    const std::unique_ptr<ZxCallback> made(c.post.callback());
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_EQ(made->language(), ZxCallback::kPost) << c.name;
    EXPECT_EQ(made->languagestring(), ZxString("post")) << c.name;
    EXPECT_EQ(zxtest::packed(*made), c.bytes) << c.name;
  }
  // The callback holds copies: the post changed afterwards leaves it as it was.
  const std::unique_ptr<ZxCallback> made(set.callback());
  set.triggers("other", 5);
  set.port(1);
  EXPECT_EQ(made->triggers(), ZxString("job-done"));
  EXPECT_EQ(made->code(), ZxString("10.1.2.3:50000"));
}

// Ties the factory to the classes: a type number must produce a record that reports the same
// number.
TEST(ZxPostEncoding, FactoryMakesEveryWaitRecord) {
  for (int id :
       {zxtype::ZxPost, zxtype::ZxPostList, zxtype::ZxSubscription, zxtype::ZxSubscriptionList}) {
    std::unique_ptr<ZxPack> p(ZxMessage::mapobj(id));
    ASSERT_NE(p, nullptr) << id;
    EXPECT_EQ(p->type(), id);
  }
}

}  // namespace

namespace {

// packXML() leaves its text behind the same packContents() and packSize() as pack(), so the latest
// of the two calls decides what they return.
std::string xml(ZxPack& p) {
  EXPECT_TRUE(p.packXML());
  return std::string(p.packContents(), static_cast<size_t>(p.packSize()));
}

// The elements come in the same order as the byte entries, and unset numbers are written as -1.
// The address is a plain decimal: 0x7F000001 is 2130706433.
TEST(ZxPostXml, ElementsInTableOrder) {
  ZxPost p;
  p.pid(12);
  p.triggers("done");
  p.address(ZxAddress(0x7F000001));
  const std::string expect =
      "<version>1</version>\n"
      "<object type = 'post'>\n"
      "\t<pid>12</pid>\n"
      "\t<id>-1</id>\n"
      "\t<port>-1</port>\n"
      "\t<triggers>done</triggers>\n"
      "\t<address>\n"
      "\t\t<object type = 'address'>\n"
      "\t\t\t<value>2130706433</value>\n"
      "\t\t</object>\n"
      "\t</address>\n"
      "</object>";
  EXPECT_EQ(xml(p), expect);

  // The packed text has two top elements, version and object; the wrapper gives the reader a
  // single root.
  const std::string in = "<zx>" + expect + "</zx>";
  ZxPost back;
  // With the address at 0 beforehand, the value checked below must come from the text.
  back.address(ZxAddress(0));
  back.unpackXML(in.data(), static_cast<int>(in.size()));
  EXPECT_EQ(back.pid(), 12);
  EXPECT_EQ(back.id(), -1);
  EXPECT_EQ(back.triggers(), ZxString("done"));
  EXPECT_EQ(back.address().value(), 0x7F000001u);
}

// The port is set first, yet the address is written first: the order belongs to the record and not
// to the calls.
TEST(ZxSubscriptionXml, AddressThenPort) {
  ZxSubscription s;
  s.port(9);
  s.address(ZxAddress(1));
  EXPECT_EQ(xml(s),
            "<version>1</version>\n"
            "<object type = 'subscription'>\n"
            "\t<address>\n"
            "\t\t<object type = 'address'>\n"
            "\t\t\t<value>1</value>\n"
            "\t\t</object>\n"
            "\t</address>\n"
            "\t<port>9</port>\n"
            "</object>");
}

}  // namespace
