/*
 * Checks which texts ZxRegEx matches, which groups it hands back, what error() holds afterwards
 * and how its limits behave. match() takes a text alone or a text with a list; groups are appended
 * behind what the list already holds, and nothing is appended when the pattern does not match,
 * does not compile or has too many groups.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZxRegEx.h"

namespace {

using Strings = std::vector<std::string>;

// Strings are built with their length, so captured zero bytes survive the conversion.
Strings items(const ZxStringList& l) {
  Strings out;
  for (int i = 0; i < l.length(); ++i) out.emplace_back(l.get(i)->value(), l.get(i)->length());
  return out;
}

}  // namespace

TEST(ZxRegExMatch, CapturesTable) {
  // A group that takes no part still yields an empty string, which keeps positions stable:
  // "(x)|(y)" on "y" gives "" and "y". Texts with a zero byte state their length, as they would
  // otherwise end there.
  struct Case {
    const char* pattern;
    std::string text;
    bool matched;
    Strings groups;
  } cases[] = {
      {"a(b)(c)?", "ab", true, {"b", ""}},
      {"([0-9]+)-([0-9]+)", "frame 10-20", true, {"10", "20"}},
      {"(x)|(y)", "y", true, {"", "y"}},
      {"fr(a)me", "frame", true, {"a"}},
      {"frame", "frame", true, {}},
      {"^frame$", "a frame", false, {}},
      {"a(.)c", std::string("a\0c", 3), true, {std::string("\0", 1)}},
      {"c$", std::string("a\0c", 3), true, {}},
      {"^\\(\\) {", "() { echo; }", true, {}},
      {"\n}", "x\n}\n", true, {}},
  };
  for (const Case& c : cases) {
    ZxRegEx re(c.pattern);
    ZxStringList l;
    l.append(new ZxString("kept"));
    const ZxString text(c.text.data(), static_cast<int>(c.text.size()));
    EXPECT_EQ(re.match(text, l), c.matched) << c.pattern;
    Strings want{"kept"};
    want.insert(want.end(), c.groups.begin(), c.groups.end());
    EXPECT_EQ(items(l), want) << c.pattern;
    EXPECT_EQ(re.match(text), c.matched) << c.pattern;
  }
}

TEST(ZxRegExMatch, TooManyGroupsForTheVectorStillMatch) {
  ZxRegEx three("(a)(b)(c)");
  EXPECT_TRUE(three.match("abc"));

  // 34 groups overflow the 102-integer vector: a match, with no groups appended.
  std::string many;
  for (int i = 0; i < 34; ++i) many += "(a)";
  ZxRegEx re(many.c_str());
  ZxStringList l;
  EXPECT_TRUE(re.match(std::string(34, 'a'), l));
  EXPECT_EQ(l.length(), 0);

  std::string most;
  // At three integers per group and three for the whole match, 33 groups need 34 * 3 = 102 and
  // just fit, while 34 would need 105.
  for (int i = 0; i < 33; ++i) most += "(a)";
  ZxRegEx fits(most.c_str());
  EXPECT_TRUE(fits.match(std::string(33, 'a'), l));
  EXPECT_EQ(l.length(), 33);
}

TEST(ZxRegExMatch, BadPatternReportsAndNextMatchClears) {
  ZxRegEx bad("a(b");
  ZxStringList l;
  EXPECT_FALSE(bad.match("ab", l));
  EXPECT_GT(bad.error().length(), 0);
  EXPECT_EQ(l.length(), 0);
  EXPECT_FALSE(bad.match("ab"));
  EXPECT_GT(bad.error().length(), 0);

  ZxRegEx good("b");
  EXPECT_FALSE(good.match("a"));
  EXPECT_EQ(good.error().length(), 0);  // no match is not an error
  EXPECT_TRUE(good.match("b"));
  EXPECT_EQ(good.error().length(), 0);
}

TEST(ZxRegExMatch, Caseless) {
  ZxRegEx re("abc");
  EXPECT_FALSE(re.match("ABC"));
  re.caseless(true);
  EXPECT_TRUE(re.match("ABC"));
  // Setting the option twice must not toggle it.
  re.caseless(true);
  EXPECT_TRUE(re.match("xAbCx"));
  re.caseless(false);
  EXPECT_FALSE(re.match("ABC"));
}

TEST(ZxRegExBounds, DeepBacktrackingFailsInsteadOfCrashing) {
  // A group repeat recurses once per repetition; a long text would overrun the stack.
  const std::string longText(1000000, 'a');
  ZxRegEx re("(a|b)*c");
  EXPECT_FALSE(re.match(longText));
  // Running into the limit counts as no match, so error() stays empty.
  EXPECT_EQ(re.error().length(), 0);

  // Ordinary texts still match through the same pattern.
  ZxStringList l;
  EXPECT_TRUE(re.match(std::string(500, 'a') + "c", l));
  // A repeated group keeps its last repetition only, so 500 rounds append a single "a".
  EXPECT_EQ(items(l), (Strings{"a"}));

  // Single-byte repeats do not recurse and match texts of any length.
  ZxRegEx flat("^a*c$");
  EXPECT_TRUE(flat.match(longText + "c"));
}
