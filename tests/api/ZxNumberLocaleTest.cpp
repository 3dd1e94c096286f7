#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "CommaLocale.h"
#include "ZxPack.h"
#include "ZxString.h"

// A host program (Qt sets the process locale from the environment) may run the library under a
// locale whose decimal point is a comma; every number text the library writes or reads stays
// the one of the C locale.

namespace {
std::string bytes(const ZxString& s) {
  return std::string(s.value(), s.length());
}

// One float member in the XML encoding.
struct Measure : ZxPack {
  float f = 0;
  ZxString typeXML() const override { return "measure"; }
  void encodeXML() override { storeXML("f", f); }
  void decodeXML() override { restoreXML("f", f); }
};

class CommaLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(comma.active()) << "no decimal-comma locale could be had";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5");  // the locale really changes what the C library writes
  }
  zxtest::ScopedCommaLocale comma;
};
}  // namespace

TEST_F(CommaLocaleTest, StringNumberTextsKeepThePoint) {
  ZxString assigned;
  assigned.copy(-0.25f);
  ZxString set;
  set.floatvalue(2.5f);
  ZxString appended("v=");
  appended += 1.5f;
  struct Case {
    const char* what;
    ZxString text;
    const char* expect;
  } cases[] = {
      {"constructed", ZxString(1.5f), "1.500000"},
      {"copied", assigned, "-0.250000"},
      {"floatvalue(v)", set, "2.500000"},
      {"appended", appended, "v=1.500000"},
      {"concatenated", ZxString("x") + 0.125f, "x0.125000"},
      {"before a string", 3.75f + ZxString("s"), "3.750000s"},
      {"integer", ZxString(1234567), "1234567"},
      {"64-bit integer", ZxString(-9000000000LL), "-9000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(bytes(c.text), c.expect) << c.what;
}

TEST_F(CommaLocaleTest, StringReadingsTakeThePointNotTheComma) {
  struct Case {
    const char* text;
    float f;
  } cases[] = {
      {"8.1", 8.1f},   {"1.5", 1.5f}, {"  -2.5e3", -2500.0f},
      {".5", 0.5f},    {"1,5", 1.0f},  // a comma ends the number, as in the C locale
      {"0x1p3", 8.0f}, {"abc", 0.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ZxString(c.text).floatvalue(), c.f) << c.text;
  EXPECT_EQ(ZxString("1.500000").floatvalue(), 1.5f);
}

TEST_F(CommaLocaleTest, XmlFloatsAreWrittenAndReadWithThePoint) {
  Measure m;
  m.f = -1234.25f;
  ASSERT_TRUE(m.packXML());
  EXPECT_EQ(std::string(m.packContents(), m.packSize()),
            "<version>1</version>\n<object type = 'measure'>\n\t<f>-1234.250000</f>\n</object>");

  const std::string doc =
      "<zx><version>1</version>\n<object type = 'measure'>\n\t<f>8.5</f>\n</object></zx>";
  Measure back;
  ASSERT_EQ(back.unpackXML(doc.data(), static_cast<int>(doc.size())), ZxPack::kXmlRead);
  EXPECT_EQ(back.f, 8.5f);
}
