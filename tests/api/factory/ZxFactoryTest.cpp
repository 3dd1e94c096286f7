// Its own binary, including nothing but the message: every content class must reach the factory
// through the library alone, as in a program that only decodes messages.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "ZxMessage.h"
#include "ZxTypes.h"

namespace {
// Content classes whose record code is not in the library yet.
const std::set<int> kNotYetBuilt = {};
}  // namespace

TEST(ZxFactoryTable, EveryContentIdCreatesItsOwnClass) {
  std::string missing;
  for (const ZxTypeInfo& t : zxTypeTable) {
    if (!t.content || kNotYetBuilt.count(t.id)) continue;
    std::unique_ptr<ZxPack> p(ZxMessage::mapobj(t.id));
    if (!p) {
      missing += " " + std::to_string(t.id) + " " + t.cls;
      continue;
    }
    EXPECT_EQ(p->type(), t.id) << t.cls;
    ZxString xml = p->typeXML();
    EXPECT_EQ(std::string(xml.value(), xml.length()), t.xml) << t.cls;
  }
  EXPECT_EQ(missing, "");
}

TEST(ZxFactoryTable, IdsThatAreNotContentCreateNothing) {
  for (const ZxTypeInfo& t : zxTypeTable) {
    if (t.content) continue;
    bool sharedWithContent = false;  // 51 is both a hash (not content) and a list (content)
    for (const ZxTypeInfo& u : zxTypeTable) sharedWithContent |= u.id == t.id && u.content;
    if (sharedWithContent) continue;
    std::unique_ptr<ZxPack> p(ZxMessage::mapobj(t.id));
    EXPECT_EQ(p, nullptr) << t.id << " " << t.cls;
  }
  std::unique_ptr<ZxPack> none(ZxMessage::mapobj(3));
  EXPECT_EQ(none, nullptr);
}

TEST(ZxFactoryTable, DecodedContentIsTheClassItsIdNames) {
  // A message carrying an empty record of every built content class decodes into that class.
  for (const ZxTypeInfo& t : zxTypeTable) {
    if (!t.content) continue;
    ZxPack* record = ZxMessage::mapobj(t.id);
    if (!record) continue;  // reported by the table test
    ZxMessage m(100);
    m.content(record);
    ASSERT_TRUE(m.pack()) << t.cls;
    ZxMessage back;
    ASSERT_EQ(back.unpack(m.packContents(), m.packSize()), ZxPack::kDecoded) << t.cls;
    ASSERT_NE(back.content(), nullptr) << t.cls;
    EXPECT_EQ(back.content()->type(), t.id) << t.cls;
  }
}
