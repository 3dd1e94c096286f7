/*
 * Pins how the ZxExpression splitters cut text, one table per splitter. The list tests run through
 * checkList, which hands a splitter a list that already holds an entry and compares the whole list
 * afterwards. The pair splitters write into two strings that are likewise filled beforehand, so
 * appending and overwriting can be told apart. The splitters differ in trimming, in trailing
 * separators and in what shields a separator, and the tables put those edges side by side.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZxExpression.h"
#include "ZxStringHash.h"

namespace {

using Strings = std::vector<std::string>;

// Copies by pointer and length, so the comparison does not depend on a terminating zero.
Strings items(const ZxStringList& l) {
  Strings out;
  for (int i = 0; i < l.length(); ++i) out.emplace_back(l.get(i)->value(), l.get(i)->length());
  return out;
}

std::string str(const ZxString& s) {
  return std::string(s.value(), s.length());
}

// The items listed are those the splitter adds; checkList puts its own first entry in front of
// them.
struct ListCase {
  std::string text;
  Strings items;
};

// The splitter is passed as a lambda because split is overloaded, and its bare name would not tell
// the template which overload to take. The "before" entry turns every row into a check that the
// splitter appends and leaves existing items alone.
template <class F>
void checkList(F splitter, const std::vector<ListCase>& cases) {
  for (const ListCase& c : cases) {
    ZxStringList l;
    l.append(new ZxString("before"));
    splitter(ZxString(c.text.data(), static_cast<int>(c.text.size())), l);
    Strings want{"before"};
    want.insert(want.end(), c.items.begin(), c.items.end());
    EXPECT_EQ(items(l), want) << c.text;
  }
}

}  // namespace

// Quotes and braces shield commas and stay in the item, and an unclosed one is closed at the end:
// "{a,b" gives "{a,b}". A final comma adds nothing, but a blank after it counts as an empty item,
// so "a," gives one item and "a, " two. In "{a,'}'}" the first closing brace ends the group
// despite the quote; the next quote then opens a string that runs to the end and gets its missing
// quote added.
TEST(ZxSplit, CommaItems) {
  checkList([](const ZxString& t, ZxStringList& l) { ZxExpression::split(t, l); },
            {
                {"a, 'b,c' ,{d,{e}},'x\\'y'", {"a", "'b,c'", "{d,{e}}", "'x\\'y'"}},
                {"a, \"b,c\" ,\"x\\\"y\"", {"a", "\"b,c\"", "\"x\\\"y\""}},
                {"a,,b", {"a", "", "b"}},
                {",a", {"", "a"}},
                {"a,", {"a"}},
                {"a, ", {"a", ""}},
                {" \t\r\n", {""}},
                {"", {}},
                {"x'y,z'w", {"x'y,z'w"}},
                {"{a,b", {"{a,b}"}},
                {"'a,b", {"'a,b'"}},
                {"'a\\", {"'a\\'"}},
                {"p{a,'b'}q, r", {"p{a,'b'}q", "r"}},
                {"{a,'}'}", {"{a,'}'}'"}},  // braces do not see quotes
                {" linux , osx ", {"linux", "osx"}},
                {"\fa\f", {"\fa\f"}},  // form feed is no whitespace
            });
}

// Each item serves as its own key and value. Quotes and braces are part of the key, so a lookup
// has to include them.
TEST(ZxSplit, IntoAHashEachItemNamesItself) {
  ZxStringHash h;
  h.set(new ZxString("kept"), "x");
  ZxExpression::split("a, 'b,c' ,a,,{d}", h);
  EXPECT_EQ(h.count(), 5);  // x, a, 'b,c', the empty item and {d}: the repeated a once
  for (const char* key : {"a", "'b,c'", "", "{d}"}) {
    const ZxString* v = h.get(key);
    ASSERT_NE(v, nullptr) << key;
    EXPECT_EQ(str(*v), key);
  }
  EXPECT_EQ(str(*h.get("x")), "kept");  // entries already held stay

  ZxStringHash none;
  ZxExpression::split("", none);
  EXPECT_EQ(none.count(), 0);
}

TEST(ZxSplit, IntoANewList) {
  ZxStringList l = ZxExpression::split("a, b");
  // The parentheses around the braced list keep the preprocessor from taking its comma as a
  // separator between macro arguments.
  EXPECT_EQ(items(l), (Strings{"a", "b"}));
}

// The cut is at the first period, so "host.os.name" leaves "os.name" whole on the right. Text
// without a period goes entirely to the left. Both results are added after what the strings
// already hold, as the "<" shows.
TEST(ZxSplit, Period) {
  struct Case {
    const char* text;
    const char* left;
    const char* right;
  } cases[] = {
      {"host.os.name", "<host", "<os.name"},
      {"host", "<host", "<"},
      {".x", "<", "<x"},
      {"x.", "<x", "<"},
  };
  for (const Case& c : cases) {
    ZxString left("<"), right("<");
    ZxExpression::splitperiod(c.text, left, right);
    EXPECT_EQ(str(left), c.left) << c.text;
    EXPECT_EQ(str(right), c.right) << c.text;
  }
}

// The left side loses its whitespace everywhere, so " a b " becomes "ab", while the right side
// loses it at the front alone and keeps "c d ". A false result still writes to the left string:
// "a=b:c" stops splitbecomes at the equals sign with "a" stored.
TEST(ZxSplit, EqualAndBecomes) {
  struct Case {
    const char* text;
    bool ok;
    const char* left;
    const char* right;
  } equal[] =
      {
          {" a b = c d ", true, "<ab", "<c d "},
          {"abc", false, "<abc", "<"},
          {"k=", true, "<k", "<"},
          {"k = a=b", true, "<k", "<a=b"},
          {"\tk\r\n=\n v", true, "<k", "<v"},
      },
    becomes[] = {
        {"key: value", true, "<key", "<value"},
        {"a=b:c", false, "<a", "<"},
        {"abc:", true, "<abc", "<"},
        {" a b :  c:d ", true, "<ab", "<c:d "},
    };
  for (const Case& c : equal) {
    ZxString key("<"), value("<");
    EXPECT_EQ(ZxExpression::splitequal(c.text, key, value), c.ok) << c.text;
    EXPECT_EQ(str(key), c.left) << c.text;
    EXPECT_EQ(str(value), c.right) << c.text;
  }
  for (const Case& c : becomes) {
    ZxString left("<"), right("<");
    EXPECT_EQ(ZxExpression::splitbecomes(c.text, left, right), c.ok) << c.text;
    EXPECT_EQ(str(left), c.left) << c.text;
    EXPECT_EQ(str(right), c.right) << c.text;
  }
  ZxString left, right;
  EXPECT_FALSE(ZxExpression::splitbecomes("abc", left, right));
}

// Here the separator ends an item instead of standing between two. "/" therefore gives one empty
// item, ".." gives two, and a trailing separator adds none. Nothing is trimmed, so " a / b " keeps
// its blanks.
TEST(ZxSplit, SlashTabChar) {
  checkList([](const ZxString& t, ZxStringList& l) { ZxExpression::splitslash(t, l); },
            {
                {"/a//b/", {"", "a", "", "b"}},
                {"a/b", {"a", "b"}},
                {" a / b ", {" a ", " b "}},
                {"", {}},
                {"/", {""}},
            });
  checkList([](const ZxString& t, ZxStringList& l) { ZxExpression::splittab(t, l); },
            {
                {"1\tframe 1\t\tdone", {"1", "frame 1", "", "done"}},
                {"a b\t", {"a b"}},
            });
  checkList([](const ZxString& t, ZxStringList& l) { ZxExpression::splitchar(t, '.', l); },
            {
                {"9.0.1-beta", {"9", "0", "1-beta"}},
                {"..", {"", ""}},
            });
}

// Runs of whitespace count as one gap, so no empty items arise, and blank text adds nothing. Form
// feed is an ordinary character here too.
TEST(ZxSplit, Space) {
  checkList([](const ZxString& t, ZxStringList& l) { ZxExpression::splitspace(t, l); },
            {
                {" \t\r\n ", {}},
                {"  a  b\tc\r\nd ", {"a", "b", "c", "d"}},
                {"a\fb", {"a\fb"}},
            });
}

// Brackets shield commas, but an unclosed one is left as it is, unlike the braces in split. A
// blank after the last comma adds no item either. In "[a][b,c]" the second bracket directly
// follows a closed part and shields nothing, so its comma splits.
TEST(ZxSplit, CommaWithBrackets) {
  checkList([](const ZxString& t, ZxStringList& l) { ZxExpression::splitcomma(t, l); },
            {
                {"1-10[2], 20 , 30-40", {"1-10[2]", "20", "30-40"}},
                {"a,,b", {"a", "", "b"}},
                {"[1,2]x,3", {"[1,2]x", "3"}},
                {"n[1, 2] ,m", {"n[1, 2]", "m"}},
                {"a[1,2", {"a[1,2"}},
                {"a,", {"a"}},
                {"a, ", {"a"}},
                {" ", {}},
                {"[a][b,c]", {"[a][b", "c]"}},  // the byte after a bracketed part is ordinary
                {"[a],b", {"[a]", "b"}},
            });
}

// Brackets become tokens of their own and blanks separate the rest. Quotes have no meaning here,
// so the blank before "[x]" still splits.
TEST(ZxSplit, RangeTokens) {
  checkList([](const ZxString& t, ZxStringList& l) { ZxExpression::rangetokenize(t, l); },
            {
                {"1-10 [ 2 ]", {"1-10", "[", "2", "]"}},
                {"node[01-16]x", {"node", "[", "01-16", "]", "x"}},
                {"a b", {"a", "b"}},
                {"[[", {"[", "["}},
                {"a'b [x]\t'", {"a'b", "[", "x", "]", "'"}},
                {"", {}},
            });
}

// Quoted parts keep their quotes and blanks stay inside plain text, as in " c". A comma or quote
// met inside a running piece does not end it, so "x, 'y'" is one token, while after a quoted part
// the comma stands alone. In "_x y_Z" the first underscore is a token, the later one joins the
// text before it, and Z starts a new token.
TEST(ZxSplit, CommandTokens) {
  checkList([](const ZxString& t, ZxStringList& l) { ZxExpression::commandtokenize(t, l); },
            {
                {"run('a b',X)", {"run", "(", "'a b'", ",", "X", ")"}},
                {"f(x, 'y')", {"f", "(", "x, 'y'", ")"}},
                {"'a\\'b' c", {"'a\\'b'", " c"}},
                {"\"open", {"\"open"}},
                {"MAX_N(a)", {"MAX_N", "(", "a", ")"}},
                {"_x y_Z", {"_", "x y_", "Z"}},
                {"a b", {"a b"}},
            });
}
