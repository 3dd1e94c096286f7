/*
 * Checks ZxMessage, the envelope that carries a sender's details and one optional content record,
 * in its binary and XML forms. The tests pack a message, compare it with bytes or text written by
 * hand, and read it back into a second message. In the binary form the content's class id goes
 * through a registry of makers to get a new record, while the XML form fills a record that is
 * already set. The remaining tests fix who deletes the content, what a copy carries and how
 * damaged content is refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZxGolden.h"
#include "ZxLogCapture.h"
#include "ZxMessage.h"
#include "ZxStringList.h"

namespace {
using zxtest::LogCapture;

std::string packed(ZxPack& p) {
  EXPECT_TRUE(p.pack());
  return std::string(p.packContents(), static_cast<size_t>(p.packSize()));
}

// The list is on the heap because the message it is given to deletes it. Do not hand the same list
// to two messages.
ZxStringList* strings(std::initializer_list<const char*> items) {
  auto* l = new ZxStringList;
  for (const char* s : items) l->append(new ZxString(s));
  return l;
}

std::string be32(unsigned v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// A message with a hand-made content field: tag 3, code 4, then the given bytes.
std::string withContent(const std::string& content) {
  // Packed without a content, the base has no tag 3 field, so the bytes added are the sole
  // content. They come last, so the envelope fields are read before any damage is met.
  ZxMessage m(100);
  std::string base = packed(m);
  return base + std::string("\x00\x03\x00\x04", 4) + content;
}

// Every field of the envelope but the tag and the content, set apart from its default.
void fillSender(ZxMessage& m) {
  m.user("ana");
  m.domain("studio");
  m.kilndomain("farm");
  m.kilnregion("north");
  m.macaddress(ZxMacAddress("00:1B:63:0A:0B:0C"));
  m.version(531);
}

// Counts deletions of a record lent to a message.
struct Counted : ZxStringList {
  // Shared by all instances and never reset by itself, so a test sets it to 0 before counting.
  // Deletion through a base pointer counts too, as the destructor is virtual.
  static inline int deleted = 0;
  ~Counted() override { ++deleted; }
};
}  // namespace

TEST(ZxMessageEncoding, DefaultMessageMatchesHandWrittenBytes) {
  ZxMessage m;
  EXPECT_EQ(packed(m), zxtest::kDefaultMessage);
  ZxMessage tagged(100);
  std::string expect = zxtest::kDefaultMessage;
  // Byte 11 is the low byte of the big-endian tag number, so going from 0 to 100 changes this byte
  // alone.
  expect[11] = 100;
  EXPECT_EQ(packed(tagged), expect);
}

TEST(ZxMessageEncoding, ContentFollowsTheContentType) {
  ZxMessage m(100);
  ZxStringList* l = strings({"a"});
  m.content(l);
  EXPECT_EQ(m.contenttype(), zxtype::ZxStringList);
  std::string bytes = packed(m);
  // After tag 4 (content type 55) comes tag 3: record 55, 17 bytes: count 1, one string "a".
  std::string expect = std::string("\x00\x04\x00\x01", 4) + be32(55) +
                       std::string("\x00\x03\x00\x04", 4) + be32(55) + be32(17) +
                       std::string("\x00\x01\x00\x01\x00\x00\x00\x01", 8) +
                       std::string(
                           "\x00\x0A\x00\x03\x00\x00\x00\x01"
                           "a",
                           9) +
                       std::string("\x00\x07\x00\x01\x00\x00\x02\x12", 8);
  EXPECT_NE(bytes.find(expect), std::string::npos);
  // The content field adds 4 bytes of tag and type code, 4 of class id and 4 of length, which is
  // 12. The list itself is 8 bytes of count plus 9 for the string "a", which is 17.
  EXPECT_EQ(bytes.size(), zxtest::kDefaultMessage.size() + 12 + 17);
}

TEST(ZxMessageEncoding, RoundTripCarriesEveryFieldAndAFreshContent) {
  ZxMessage m(100);
  fillSender(m);
  // The empty string in the middle must survive as an item of length 0, which the join shows as
  // two commas in a row.
  m.content(strings({"alpha", "", "gamma"}));
  std::string bytes = packed(m);

  ZxMessage back;
  // No content is set on the receiver: the decoder makes the list itself from the class id in the
  // bytes.
  ASSERT_EQ(back.unpack(bytes.data(), static_cast<int>(bytes.size())), ZxPack::kDecoded);
  EXPECT_EQ(back.tag(), 100);
  EXPECT_EQ(std::string(back.user().value()), "ana");
  EXPECT_EQ(std::string(back.domain().value()), "studio");
  EXPECT_EQ(std::string(back.kilndomain().value()), "farm");
  EXPECT_EQ(std::string(back.kilnregion().value()), "north");
  EXPECT_EQ(std::string(back.macaddress().value().value()), "00:1B:63:0A:0B:0C");
  EXPECT_EQ(back.version(), 531);
  EXPECT_EQ(back.contenttype(), zxtype::ZxStringList);
  auto* l = dynamic_cast<ZxStringList*>(back.content());
  ASSERT_NE(l, nullptr);
  EXPECT_NE(static_cast<ZxPack*>(l), m.content());
  EXPECT_EQ(std::string(l->join(",").value()), "alpha,,gamma");
  EXPECT_TRUE(back.address().blank());
}

TEST(ZxMessageEncoding, MissingVersionKeepsTheReceiversOwn) {
  // Cuts out bytes 52 to 59, the whole version field: tag 7, type code 1 and 530 (hex 0212). The
  // rest still decodes, so a receiver set to 12 keeps 12 and a new one keeps its default, 530.
  std::string bytes = zxtest::kDefaultMessage.substr(0, 52) + zxtest::kDefaultMessage.substr(60);
  ZxMessage back;
  back.version(12);
  ASSERT_EQ(back.unpack(bytes.data(), static_cast<int>(bytes.size())), ZxPack::kDecoded);
  EXPECT_EQ(back.version(), 12);
  ZxMessage fresh;
  ASSERT_EQ(fresh.unpack(bytes.data(), static_cast<int>(bytes.size())), ZxPack::kDecoded);
  EXPECT_EQ(fresh.version(), 530);
}

namespace {
// Written by hand: every field by name in order, the content right after its type.
const char* const kMessageXml =
    "<version>1</version>\n"
    "<object type = 'message'>\n"
    "\t<tag>100</tag>\n"
    "\t<user>ana</user>\n"
    "\t<domain>studio</domain>\n"
    "\t<mac_address>\n"
    "\t\t<object type = 'macaddress'>\n"
    "\t\t\t<value>00:1B:63:0A:0B:0C</value>\n"
    "\t\t</object>\n"
    "\t</mac_address>\n"
    "\t<content_type>55</content_type>\n"
    "\t<content>\n"
    "\t\t<object type = 'string_list'>\n"
    "\t\t\t<item>alpha</item>\n"
    "\t\t\t<item>gamma</item>\n"
    "\t\t</object>\n"
    "\t</content>\n"
    "\t<version>531</version>\n"
    "\t<kiln_domain>farm</kiln_domain>\n"
    "\t<kiln_region>north</kiln_region>\n"
    "</object>";

int readXml(ZxMessage& m, const std::string& xml) {
  // packXML writes no enclosing element, so its text is wrapped in one before it is read.
  const std::string doc = "<zx>" + xml + "</zx>";
  return m.unpackXML(doc.data(), static_cast<int>(doc.size()));
}

}  // namespace

TEST(ZxMessageXml, WritesEveryFieldAndTheContent) {
  ZxMessage m(100);
  fillSender(m);
  m.address(ZxAddress("10.1.2.3"));  // never written
  m.content(strings({"alpha", "gamma"}));
  ASSERT_TRUE(m.packXML());
  EXPECT_EQ(std::string(m.packContents(), static_cast<size_t>(m.packSize())), kMessageXml);

  // Without a content: no "content" element, the content type stays.
  m.clear();
  ASSERT_TRUE(m.packXML());
  std::string noContent = kMessageXml;
  // The closing bracket in the search text matters: without it the content_type element, which
  // comes earlier, would match and be cut as well.
  const size_t from = noContent.find("\t<content>");
  noContent.erase(from, noContent.find("\t<version>531") - from);
  EXPECT_EQ(std::string(m.packContents(), static_cast<size_t>(m.packSize())), noContent);
}

TEST(ZxMessageXml, ReadsEveryFieldAndTheContentIntoAPresetRecord) {
  ZxMessage back;
  auto* l = new ZxStringList;
  back.content(l);
  ASSERT_EQ(readXml(back, kMessageXml), ZxPack::kXmlRead);
  EXPECT_EQ(back.tag(), 100);
  EXPECT_EQ(std::string(back.user().value()), "ana");
  EXPECT_EQ(std::string(back.domain().value()), "studio");
  EXPECT_EQ(std::string(back.macaddress().value().value()), "00:1B:63:0A:0B:0C");
  EXPECT_EQ(back.contenttype(), zxtype::ZxStringList);
  EXPECT_EQ(back.version(), 531);
  EXPECT_EQ(std::string(back.kilndomain().value()), "farm");
  EXPECT_EQ(std::string(back.kilnregion().value()), "north");
  // The reader fills the preset list in place and does not replace it, so the pointer held by the
  // test is still good to read through.
  ASSERT_EQ(back.content(), l);
  EXPECT_EQ(std::string(l->join(",").value()), "alpha,gamma");

  // No preset content: the element is passed over and none is made.
  ZxMessage bare;
  ASSERT_EQ(readXml(bare, kMessageXml), ZxPack::kXmlRead);
  EXPECT_EQ(bare.tag(), 100);
  EXPECT_EQ(bare.contenttype(), zxtype::ZxStringList);
  EXPECT_EQ(bare.content(), nullptr);
}

TEST(ZxMessageFactory, UnregisteredIdGivesNullAndOneLogLine) {
  LogCapture log(0);  // written whatever the verbosity
  EXPECT_EQ(ZxMessage::mapobj(3), nullptr);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"trying to decode unregistered class: 3\n"}));
}

TEST(ZxMessageFactory, RegisteredIdGivesAnEmptyRecordOfItsClass) {
  LogCapture log;
  // The caller owns the record that mapobj returns and has to delete it.
  ZxPack* p = ZxMessage::mapobj(zxtype::ZxStringList);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->type(), zxtype::ZxStringList);
  EXPECT_EQ(dynamic_cast<ZxStringList*>(p)->length(), 0);
  delete p;
  EXPECT_TRUE(log.lines().empty());
  // Ids that are not content are never registered.
  EXPECT_FALSE(ZxContent::add(zxtype::ZxMessage, [] { return static_cast<ZxPack*>(nullptr); }));
  EXPECT_FALSE(ZxContent::add(zxtype::ZxStatus, [] { return static_cast<ZxPack*>(nullptr); }));
  EXPECT_FALSE(ZxContent::add(100000, [] { return static_cast<ZxPack*>(nullptr); }));
}

TEST(ZxMessageDecoding, HostileContentLeavesTheContentEmptyAndKeepsEarlierFields) {
  // Each content starts with a class id and a length, 8 bytes together. The cases break one thing
  // at a time: id 3 has no maker, the header stops after 6 bytes, 0xFFFFFFF0 is -16 as a signed
  // length, and a length of 9 is claimed where 8 bytes follow. The unregistered id is the one case
  // that logs.
  struct Case {
    const char* name;
    std::string content;
    int logLines;
  };
  const std::string list = std::string("\x00\x01\x00\x01\x00\x00\x00\x00", 8);  // count 0
  const Case cases[] = {
      {"unregistered id", be32(3) + be32(8) + list, 1},
      {"header cut short", be32(55) + std::string("\x00\x00", 2), 0},
      {"negative length", be32(55) + be32(0xFFFFFFF0u) + list, 0},
      {"length beyond the buffer", be32(55) + be32(9) + list, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    std::string bytes = withContent(c.content);
    ZxMessage back;
    back.content(strings({"old"}));  // replaced (deleted) or kept, never leaked
    back.unpack(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(back.tag(), 100);
    // With a whole header the old content is dropped before the new one is judged, so a refusal
    // leaves null. With fewer than 8 bytes the old content stays.
    if (c.content.size() >= 8) {
      EXPECT_EQ(back.content(), nullptr);
    } else {
      EXPECT_NE(back.content(), nullptr);  // too short to name a class: nothing replaced
    }
    EXPECT_EQ(static_cast<int>(log.lines().size()), c.logLines);
  }
}

TEST(ZxMessageDecoding, RecordAnsweringAnotherIdIsRefused) {
  // A maker that makes the wrong class for its id: the decoder must not trust it.
  ZxContent::Maker old =
      ZxContent::_replace(zxtype::ZxJob, [] { return static_cast<ZxPack*>(new ZxStringList); });
  // The bytes are a valid empty string list under class id 1, so nothing but the mismatch between
  // that id and the type of the record made can cause the refusal.
  std::string bytes =
      withContent(be32(1) + be32(8) + std::string("\x00\x01\x00\x01\x00\x00\x00\x00", 8));
  ZxMessage back;
  EXPECT_EQ(back.unpack(bytes.data(), static_cast<int>(bytes.size())), ZxPack::kPartial);
  EXPECT_EQ(back.content(), nullptr);
  // The registry is shared by the whole test program, so the real maker must go back. The checks
  // above are EXPECTs, which do not return early and skip this line.
  ZxContent::_replace(zxtype::ZxJob, old);
}

TEST(ZxMessageDecoding, ContentTypeIsReadApartFromTheContent) {
  ZxMessage m(100);
  m.content(strings({"x"}));
  std::string bytes = packed(m);
  // Say 5 in the content type field; the content is still made from its own id.
  size_t at = bytes.find(std::string("\x00\x04\x00\x01", 4) + be32(55));
  ASSERT_NE(at, std::string::npos);
  // Four bytes of tag and type code come before the number, so offset 7 is its low byte and 55
  // turns into 5. Code that needs the announced type and the content to agree has to compare them
  // itself.
  bytes[at + 7] = 5;
  ZxMessage back;
  ASSERT_EQ(back.unpack(bytes.data(), static_cast<int>(bytes.size())), ZxPack::kDecoded);
  EXPECT_EQ(back.contenttype(), 5);
  ASSERT_NE(back.content(), nullptr);
  EXPECT_EQ(back.content()->type(), zxtype::ZxStringList);
}

TEST(ZxMessageContent, LendingAndTakingBack) {
  ZxStringList mine;
  mine.append(new ZxString("kept"));
  {
    ZxMessage m(100);
    m.content(&mine);
    EXPECT_EQ(m.content(), &mine);
    // This must happen before the message goes out of scope: its destructor deletes the content it
    // holds, and this list lives on the stack.
    m.content(nullptr);  // taken back: the type stays, the field goes
    EXPECT_EQ(m.contenttype(), zxtype::ZxStringList);
    std::string bytes = packed(m);
    EXPECT_EQ(bytes.find(std::string("\x00\x03\x00\x04", 4)), std::string::npos);
    EXPECT_EQ(bytes.size(), zxtest::kDefaultMessage.size());
  }
  EXPECT_EQ(mine.length(), 1);

  ZxMessage r;
  r.content(&mine);
  // Same effect as setting null: the pointer is given up without deleting the list, and the
  // content type stays.
  r.release();
  EXPECT_EQ(r.content(), nullptr);
  EXPECT_EQ(r.contenttype(), zxtype::ZxStringList);
}

TEST(ZxMessageContent, OwnedContentIsDeletedByClearDecodeAndDestruction) {
  Counted::deleted = 0;
  {
    ZxMessage m(1);
    m.content(new Counted);
  }
  EXPECT_EQ(Counted::deleted, 1);

  ZxMessage m;
  m.content(new Counted);
  m.clear();
  EXPECT_EQ(Counted::deleted, 2);
  EXPECT_EQ(m.content(), nullptr);

  ZxMessage src(1);
  src.content(strings({"n"}));
  std::string bytes = packed(src);
  m.content(new Counted);
  // Decoding deletes the content held before, so the count goes to 3 after one deletion by the
  // destructor and one by clear().
  m.unpack(bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_EQ(Counted::deleted, 3);
}

TEST(ZxMessageCopy, CopiesFieldsButNotTheAddressOrTheContentValues) {
  LogCapture log(0);  // written whatever the verbosity
  ZxMessage m(42);
  m.user("u");
  m.kilnregion("r");
  m.address(ZxAddress(0x7F000001));
  m.content(strings({"a", "b"}));
  // The copy gets a new record of the same class but none of its values: 0 strings here against 2
  // in the source. It also logs an error line, so messages are better passed by reference.
  ZxMessage c(m);
  EXPECT_EQ(c.tag(), 42);
  EXPECT_EQ(std::string(c.user().value()), "u");
  EXPECT_EQ(std::string(c.kilnregion().value()), "r");
  EXPECT_TRUE(c.address().blank());
  ASSERT_NE(c.content(), nullptr);
  EXPECT_NE(c.content(), m.content());
  EXPECT_EQ(dynamic_cast<ZxStringList*>(c.content())->length(), 0);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR: using message copy\n"}));

  ZxMessage empty;
  // Assigning a message without content removes the content that the target held and takes over
  // the tag 0.
  c = empty;
  EXPECT_EQ(c.content(), nullptr);
  EXPECT_EQ(c.tag(), 0);
  c = c;  // self-assignment keeps the message
  EXPECT_EQ(c.version(), 530);
}
