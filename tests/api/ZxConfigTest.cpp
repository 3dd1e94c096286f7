/*
 * Pins down how a ZxConfig set is read from text, held, written back and sent. Many tests parse a
 * string or set options, then compare the whole set through pairs(), so names, values and their
 * order are checked at once. The writing tests feed the text of convert() or usetemplate() back
 * into parse(), which holds reader and writer to one grammar. Two golden tests fix the exact
 * packed bytes and XML text before decoding them into a fresh object. Tests that need files work
 * in a temporary directory made for each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ZxConfig.h"
#include "ZxConfigHash.h"
#include "ZxConfigList.h"

namespace {
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The length is passed on, so a value holding a zero byte is not cut short there.
std::string str(const ZxString& s) {
  return std::string(s.value(), s.length());
}
ZxString zs(const std::string& s) {
  return ZxString(s.data(), static_cast<int>(s.size()));
}

// Walks the order list and looks each value up by name. An option that is held but missing from
// the order list does not show up here, which the pack test without an order field relies on.
Pairs pairs(const ZxConfig& c) {
  Pairs out;
  for (int i = 0; i < c.order().length(); ++i) {
    const ZxString& n = *c.order().get(i);
    out.emplace_back(str(n), str(c.option(n)));
  }
  return out;
}

// Starts from an empty set, so the result holds just what this one text defines.
Pairs parsed(const std::string& text) {
  ZxConfig c;
  c.parse(zs(text));
  return pairs(c);
}

class TempDir : public ::testing::Test {
 protected:
  // mkdtemp overwrites the X characters in place, so the template has to be a writable array and
  // not a string literal.
  void SetUp() override {
    char tmpl[] = "/tmp/zxconfigtest.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Binary mode keeps line ends as given. The temporary stream is destroyed at the end of its
  // statement, which flushes and closes the file before the path is handed to a reader.
  std::string write(const std::string& name, const std::string& text) {
    std::string p = dir + "/" + name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  std::string dir;
};
}  // namespace

// One input text and the pairs expected from it, in order; the first field only labels the row in
// a failure message.
struct GrammarCase {
  const char* what;
  std::string text;
  Pairs expect;
};

// The rows fix the edges of the grammar. A bare value stops at a blank, at # or at a high byte,
// while quotes and braces keep high bytes. An unclosed quote ends at the line feed, but an
// unclosed brace or header runs to the end of the text.
TEST(ZxConfigGrammar, ValueFormsCommentsAndLines) {
  // Some rows are easy to break by accident. "b =" at the very end of the text defines nothing,
  // while one more blank or a line feed gives b an empty value. In "word # a = b" the assignment
  // after # is still read, because # opens a comment there only for the words before it to be
  // dropped. A repeated key takes the new value but keeps its first place.
  const std::vector<GrammarCase> cases = {
      {"no blanks", "a=1", {{"a", "1"}}},
      {"blanks around =", "a = 1\n", {{"a", "1"}}},
      {"tabs and CRLF", "a\t=\t1\r\nb = 2\r\n", {{"a", "1"}, {"b", "2"}}},
      {"trailing comment", "a = 1 # note\n", {{"a", "1"}}},
      {"bare keeps first word", "a = two words\nb = 2", {{"a", "two"}, {"b", "2"}}},
      {"double quotes", "a = \"two words\"\n", {{"a", "two words"}}},
      {"single quotes", "a = 'two words'\n", {{"a", "two words"}}},
      {"rest after quote skipped", "a = \"x\" b = 2\nc = 3", {{"a", "x"}, {"c", "3"}}},
      {"other quote inside", "a = 'say \"hi\"'", {{"a", "say \"hi\""}}},
      {"quote dropping CR", "a = \"x\ry\"", {{"a", "xy"}}},
      {"unclosed quote ends at LF", "a = \"open\nb = 2", {{"a", "open"}, {"b", "2"}}},
      {"block over lines", "a = {x\n{y}\nz} tail\nb = 2", {{"a", "x\n{y}\nz"}, {"b", "2"}}},
      {"block drops CR", "a = {x\r\ny}\r\n", {{"a", "x\ny"}}},
      {"unclosed block runs to end", "a = {open\nb = 2", {{"a", "open\nb = 2"}}},
      {"high byte ends bare", "a = caf\xc3\xa9 x\nb = 1", {{"a", "caf"}, {"b", "1"}}},
      {"high byte kept quoted", "a = \"caf\xc3\xa9\"", {{"a", "caf\xc3\xa9"}}},
      {"high byte kept in block", "a = {caf\xc3\xa9}", {{"a", "caf\xc3\xa9"}}},
      {"repeated key keeps place", "a = 1\nb = 2\na = 3\n", {{"a", "3"}, {"b", "2"}}},
      {"ends right after =", "a = 1\nb =", {{"a", "1"}}},
      {"= then blank then end", "b = ", {{"b", ""}}},
      {"= then line feed", "b =\nc = 1", {{"b", ""}, {"c", "1"}}},
      {"= then comment", "b = # none\nc = 1", {{"b", ""}, {"c", "1"}}},
      {"inner blanks of name dropped", "my long name = v", {{"mylongname", "v"}}},
      {"empty name", "= v", {{"", "v"}}},
      {"word then # then assignment", "word # a = b\n", {{"a", "b"}}},
      {"line without =", "noequals\nb = 1", {{"b", "1"}}},
      {"comment and blank lines", "# c = 1\n\n   \n\t\nb = 2\n", {{"b", "2"}}},
      {"header skipped, same line read", "[sect] a = 1\nb = 2", {{"a", "1"}, {"b", "2"}}},
      {"header over lines", "[one\ntwo] a = 1", {{"a", "1"}}},
      {"unclosed header swallows rest", "[open\na = 1", {}},
      {"high byte in name kept", "n\xe9 = 1", {{"n\xe9", "1"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.text), c.expect) << c.what;
}

// A second parse merges into the set: b changes from 1 to 3 where it stands and c goes to the end.
// A set that has parsed nothing yet reports itself as not valid.
TEST(ZxConfigGrammar, ParsingAddsToWhatIsHeld) {
  ZxConfig c;
  EXPECT_FALSE(c.valid());
  c.parse("a = 1\nb = 2");
  c.parse("b = 3\nc = 4");
  EXPECT_TRUE(c.valid());
  EXPECT_EQ(pairs(c), (Pairs{{"a", "1"}, {"b", "3"}, {"c", "4"}}));
}

TEST_F(TempDir, LoadReadsAFileAndMissingFileKeepsTheSet) {
  std::string p = write("zx.conf", "name = 'value here'\nport = 5000\n");
  ZxConfig c{zs(p)};
  EXPECT_TRUE(c.valid());
  EXPECT_EQ(pairs(c), (Pairs{{"name", "value here"}, {"port", "5000"}}));

  // A failed load clears the valid flag but leaves the options as they were, so valid() tells
  // about the last load and not about whether the set has content.
  c.load(zs(dir + "/absent"));
  EXPECT_FALSE(c.valid());
  EXPECT_EQ(pairs(c), (Pairs{{"name", "value here"}, {"port", "5000"}}));

  ZxConfig none{zs(dir + "/absent")};
  EXPECT_FALSE(none.valid());
  EXPECT_TRUE(pairs(none).empty());
}

TEST(ZxConfigOptions, SetGetExistsRemove) {
  ZxConfig c;
  // Reading an absent option gives an empty value, the same as an option set to empty, so exists()
  // is the only way here to tell the two apart.
  EXPECT_EQ(str(c.option("x")), "");
  EXPECT_FALSE(c.exists("x"));
  c.option("x", "");
  EXPECT_TRUE(c.exists("x"));
  c.option("y", "2");
  // Setting x again must not move it behind y.
  c.option("x", "1");
  EXPECT_EQ(pairs(c), (Pairs{{"x", "1"}, {"y", "2"}}));
  EXPECT_FALSE(c.remove("z"));
  EXPECT_TRUE(c.remove("x"));
  EXPECT_FALSE(c.exists("x"));
  EXPECT_EQ(pairs(c), (Pairs{{"y", "2"}}));

  // The list starts with an old entry to show that labels() replaces the contents instead of
  // adding to them.
  ZxStringList l;
  l.append(new ZxString("old"));
  c.labels(l);
  ASSERT_EQ(l.length(), 1);
  EXPECT_EQ(str(*l.get(0)), "y");
  // optionlist() hands out a list that the caller has to delete, unlike order(), which is only
  // read in place.
  ZxStringList* own = c.optionlist();
  EXPECT_EQ(own->length(), 1);
  delete own;
}

TEST(ZxConfigOptions, SettingAnOptionToItsOwnValue) {
  ZxConfig c;
  c.option("a", "text");
  // If the getter returns a reference to the held value, the setter receives its own storage as
  // input, so it must not drop the old value before it has taken the new one.
  c.option("a", c.option("a"));
  EXPECT_EQ(str(c.option("a")), "text");
}

TEST(ZxConfigOptions, InheritAndMatchSubset) {
  ZxConfig base, other;
  base.parse("a = 1\nb = 2");
  other.parse("b = 3\nc = 4");
  // On a clash the set passed in wins: b becomes 3 but keeps its place, and c is appended.
  base.inherit(other);
  EXPECT_EQ(pairs(base), (Pairs{{"a", "1"}, {"b", "3"}, {"c", "4"}}));

  ZxConfig sub;
  // The argument is the subset: its options must have equal values in base, and an empty set
  // matches trivially. Extra options in base do no harm.
  EXPECT_TRUE(base.matchsubset(sub));
  sub.option("a", "1");
  EXPECT_TRUE(base.matchsubset(sub));
  sub.option("zz", "");
  EXPECT_TRUE(base.matchsubset(sub));  // absent counts as empty
  // base holds c = 4, so one differing value is enough to fail the match.
  sub.option("c", "5");
  EXPECT_FALSE(base.matchsubset(sub));
}

TEST(ZxConfigOptions, CopyTakesEverythingAndRebuildsAMissingOrder) {
  ZxConfig a;
  a.name("set");
  a.parse("x = 1\ny = 2");
  ZxConfig b(a);
  EXPECT_EQ(str(b.name()), "set");
  EXPECT_EQ(pairs(b), pairs(a));
  ZxConfig c;
  // Assignment has to replace the old contents and not merge them as parse() and inherit() do, so
  // this option must be gone afterwards.
  c.option("keep", "no");
  c = a;
  EXPECT_EQ(pairs(c), pairs(a));
  EXPECT_FALSE(c.exists("keep"));
}

// The results are compared with exactly -1, 1 and 0, so a function returning some other negative
// or positive number would fail.
TEST(ZxConfigOptions, SortFunctionsOrderByBytes) {
  ZxString a("a"), b("b");
  EXPECT_EQ(_zx_config_cmp(&a, &b), -1);
  EXPECT_EQ(zx_config_sort_func(&b, &a), 1);
  EXPECT_EQ(zx_config_sort_func(&a, &a), 0);
}

TEST(ZxConfigConvert, UsualForms) {
  ZxConfig c;
  c.option("plain", "word");
  c.option("spaced", "two words");
  c.option("block", "l1\nl2");
  c.option("empty", "");
  // The plainest form that can carry the value is chosen: a bare word, double quotes once there is
  // a blank, braces once there is a line feed. Options come out in the order they were set, not
  // sorted.
  EXPECT_EQ(str(c.convert()), "plain = word\nspaced = \"two words\"\nblock = {l1\nl2}\nempty = \n");
}

// Values the usual forms could not carry: each is written so that reading it back gives the
// value itself.
TEST(ZxConfigConvert, EveryValueReadsBack) {
  // The values mix characters that have a meaning in the grammar, so that a form which fits one of
  // them may fail on another. The one with both quote marks and {x} can still use braces because
  // its braces balance.
  const std::vector<std::string> values = {
      "a#b",
      "#lead",
      "\"quoted\"",
      "'single'",
      "{brace}",
      "{open",
      "close}",
      "say \"hi\"",
      "it's \"so\"",
      "x\"y'z",
      "a}b{c",
      "caf\xc3\xa9",
      "two caf\xc3\xa9",
      "  padded  ",
      "tab\there",
      "x = y",
      "[hdr]",
      "l1\nl2 # not a comment",
      "\"both' {x}",
      "",
      "=",
      "l1\n\"q\" 'q'",
  };
  for (const auto& v : values) {
    ZxConfig c;
    c.option("k", zs(v));
    // A second option follows the tested one, so a value that ends too early or too late also
    // damages "next" and is noticed.
    c.option("next", "after");
    ZxConfig back;
    back.parse(c.convert());
    EXPECT_EQ(pairs(back), (Pairs{{"k", v}, {"next", "after"}}))
        << "value [" << v << "] written as [" << str(ZxConfig::written(zs(v))) << "]";
  }
}

// No form carries these whole; what is written stays one value and never spills into options.
TEST(ZxConfigConvert, ValuesNoFormCarriesStayContained) {
  // Each row pairs a value with what reads back. Carriage returns are lost, and so is an unmatched
  // brace where the block form is needed: "x\n}\nevil = 1" comes back without its brace, but "evil
  // = 1" remains text inside k.
  const std::vector<std::pair<std::string, std::string>> values = {
      {"a\rb", "ab"},         {"x\n}\nevil = 1", "x\n\nevil = 1"}, {"\"'{ #", "\"' #"},
      {"l1\r\nl2", "l1\nl2"}, {"l1\n}\nl2", "l1\n\nl2"},           {"l1\n{\nl2", "l1\n\nl2"},
  };
  for (const auto& [v, got] : values) {
    ZxConfig c;
    c.option("k", zs(v));
    c.option("next", "after");
    ZxConfig back;
    back.parse(c.convert());
    EXPECT_EQ(pairs(back), (Pairs{{"k", got}, {"next", "after"}})) << v;
  }
}

TEST(ZxConfigTemplate, EmptyTemplateGetsMarkerOptionsAndFinalLine) {
  ZxConfig c;
  c.parse("a = 1\nb = 'x y'");
  EXPECT_EQ(str(c.usetemplate("")), std::string("# these are not included in the template\n"
                                                "a = 1\nb = \"x y\"\n\n"));
  // With no options to add, the marker line and the closing empty line are left out as well.
  ZxConfig none;
  EXPECT_EQ(str(none.usetemplate("")), "");
}

TEST(ZxConfigTemplate, MergeRules) {
  // Each option meets a different rule: port and host are named in the template, extra and x.y are
  // not, and Upper is named there but with a capital letter.
  ZxConfig c;
  c.parse("port = 7000\nhost = farm\nextra = {l1\nl2}\nUpper = 1\nx.y = 2");
  const std::string tmpl =
      "# Settings.\n"
      "port=5000   # default port\n"
      "#host = localhost\n"
      "host = again\n"
      "gone = 1\n"
      "# A sentence. with = sign\n"
      "\n"
      "NO LOWER\n"
      "Upper = 9\n"
      "# these are not included in the template\n";
  // port takes the held value and loses its trailing comment. The commented #host line is switched
  // on, and the later host line is dropped so the name appears once. gone is not in the set, so it
  // is commented out. The template's Upper line is commented out too and the option is appended
  // below the marker, which still appears only once.
  const std::string expect =
      "# Settings.\n"
      "port = 7000\n"
      "host = farm\n"
      "#gone = 1\n"
      "# A sentence. with = sign\n"
      "\n"
      "NO LOWER\n"
      "#Upper = 9\n"
      "# these are not included in the template\n"
      "extra = {l1\nl2}\n"
      "Upper = 1\n"
      "x.y = 2\n"
      "\n";
  EXPECT_EQ(str(c.usetemplate(zs(tmpl))), expect);
}

TEST(ZxConfigTemplate, TemplateNamingEveryOptionAddsNothing) {
  ZxConfig c;
  c.parse("a = 1\nb = 2");
  // Lines follow the template's order and not the set's, and with nothing left to append there is
  // neither a marker nor a closing empty line.
  EXPECT_EQ(str(c.usetemplate("# head\nb = 0\na = 0\n")), "# head\nb = 2\na = 1\n");
}

TEST(ZxConfigTemplate, OwnOutputIsAFixedPoint) {
  ZxConfig c;
  c.option("plain", "word");
  c.option("spaced", "two words");
  c.option("block", "l1\n{inner}\nl2");
  c.option("hash", "a#b");
  c.option("quote", "say \"hi\"");
  c.option("open", "x{y");
  c.option("shut", "x}y");
  c.option("empty", "");
  // The template names only plain, so the other seven options are appended below the marker. In
  // the second pass these appended lines are themselves template lines, which is why the marker
  // disappears. From then on the text must stop changing.
  ZxString once = c.usetemplate("# my settings\nplain = old\n");
  ZxString twice = c.usetemplate(once);
  ZxString thrice = c.usetemplate(twice);
  EXPECT_NE(str(once).find("# these are not included"), std::string::npos);
  EXPECT_EQ(str(twice).find("# these are not included"), std::string::npos);
  EXPECT_EQ(str(thrice), str(twice));
  ZxConfig back;
  back.parse(twice);
  // The order agrees too, because plain comes first both in the template and in the set.
  EXPECT_EQ(pairs(back), pairs(c));
}

// Rewriting a file whose set lost a block option comments out every line of the block, so its
// inner lines do not come back as options.
TEST(ZxConfigTemplate, CommentedOutBlockStaysOutOfTheSet) {
  ZxConfig c;
  c.option("keep", "1");
  ZxString out = c.usetemplate("keep = 0\ngone = {l1\ninner = 2\n}\nafter = 3\n");
  // after is commented out because the set lacks it, not because it follows the block.
  EXPECT_EQ(str(out), "keep = 1\n#gone = {l1\n#inner = 2\n#}\n#after = 3\n");
  ZxConfig back;
  back.parse(out);
  EXPECT_EQ(pairs(back), (Pairs{{"keep", "1"}}));
  // Lines that are already commented out must not gain another # on each rewrite.
  EXPECT_EQ(str(c.usetemplate(out)), str(out));
}

TEST_F(TempDir, LoadTemplateReadsTheFile) {
  std::string p = write("t.conf", "a = 0\n");
  ZxConfig c;
  c.option("a", "5");
  EXPECT_EQ(str(c.loadtemplate(zs(p))), "a = 5\n");
  // A template file that can't be read behaves like an empty template, so the options are still
  // written.
  EXPECT_EQ(str(c.loadtemplate(zs(dir + "/absent"))),
            "# these are not included in the template\na = 5\n\n");
}

TEST(ZxConfigList, HoldsOptionSets) {
  ZxConfigList l;
  auto* c = new ZxConfig;
  c->option("a", "1");
  l.append(c);
  ZxConfigList copy;
  copy.copy(l);
  // Checked fatally because the next line dereferences the first element.
  ASSERT_EQ(copy.length(), 1);
  EXPECT_EQ(str(copy.get(0)->option("a")), "1");
  EXPECT_EQ(copy.type(), 51);
  EXPECT_EQ(str(copy.typeXML()), "config_list");
}

namespace {
using Bytes = std::vector<unsigned char>;
// pack() has to run before the contents and size are read. The bytes are copied out, so the result
// does not depend on the object's buffer afterwards.
Bytes packed(ZxPack& p) {
  p.pack();
  return Bytes(p.packContents(), p.packContents() + p.packSize());
}
}  // namespace

TEST(ZxConfigPack, GoldenBytesAndBack) {
  ZxConfig c;
  c.name("n");
  c.option("a", "1");
  // Field order, widths and lengths are all fixed here, so a change in any of them shows as a
  // difference from what other readers of the format expect.
  const Bytes expect = {
      0, 0,  0, 1,                                                // version
      0, 1,  0, 4, 0, 0, 0, 13, 0,   0,  0, 8,                    // address record
      0, 1,  0, 1, 0, 0, 0, 0,                                    //   value 0
      0, 3,  0, 4, 0, 0, 0, 55, 0,   0,  0, 17,                   // option order
      0, 1,  0, 1, 0, 0, 0, 1,  0,   10, 0, 3,  0, 0, 0, 1, 'a',  //
      0, 0,  0, 4, 0, 0, 0, 56, 0,   0,  0, 26,                   // options
      0, 1,  0, 1, 0, 0, 0, 1,  0,   10, 0, 3,  0, 0, 0, 1, 'a',  //
      0, 30, 0, 3, 0, 0, 0, 1,  '1',                              //
      0, 2,  0, 3, 0, 0, 0, 1,  'n',                              // name
  };
  Bytes got = packed(c);
  EXPECT_EQ(got, expect);

  ZxConfig back;
  ASSERT_EQ(back.unpack(reinterpret_cast<const char*>(got.data()), static_cast<int>(got.size())),
            ZxPack::kDecoded);
  EXPECT_EQ(str(back.name()), "n");
  EXPECT_EQ(pairs(back), (Pairs{{"a", "1"}}));
}

// Unpacking does not invent an order: values can be looked up by name while order() is empty.
// Copying is the step that fills it in.
TEST(ZxConfigPack, OptionsWithoutOrderGetAnOrderWhenCopied) {
  // Options field alone, as a peer may send it: the order is rebuilt from the keys on copy.
  ZxConfig src;
  src.option("x", "1");
  src.option("y", "2");
  Bytes all = packed(src);
  // Drop the order field (tag 3) from the bytes.
  Bytes cut(all.begin(), all.begin() + 24);
  // The first 24 bytes are the version (4), the address record (12) and its value (8). The order
  // field's 12-byte header follows, with its content length in bytes 32 to 35, high byte first.
  // The content starts at 36, so the next field begins at 36 + orderLen.
  size_t orderLen = (all[32] << 24) | (all[33] << 16) | (all[34] << 8) | all[35];
  cut.insert(cut.end(), all.begin() + 36 + orderLen, all.end());
  ZxConfig back;
  ASSERT_EQ(back.unpack(reinterpret_cast<const char*>(cut.data()), static_cast<int>(cut.size())),
            ZxPack::kDecoded);
  EXPECT_EQ(back.order().length(), 0);
  EXPECT_EQ(str(back.option("y")), "2");
  ZxConfig copy(back);
  Pairs got = pairs(copy);
  // Sorted before comparing, as the test does not promise which order the rebuilt list has.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (Pairs{{"x", "1"}, {"y", "2"}}));
}

TEST(ZxConfigPack, ListOfSetsTravels) {
  ZxConfigList l;
  auto* c = new ZxConfig;
  c->name("s");
  c->option("k", "v w");
  l.append(c);
  Bytes got = packed(l);
  ZxConfigList back;
  ASSERT_EQ(back.unpack(reinterpret_cast<const char*>(got.data()), static_cast<int>(got.size())),
            ZxPack::kDecoded);
  ASSERT_EQ(back.length(), 1);
  EXPECT_EQ(str(back.get(0)->name()), "s");
  EXPECT_EQ(pairs(*back.get(0)), (Pairs{{"k", "v w"}}));
}

TEST(ZxConfigPack, HashOfSetsTravels) {
  ZxConfigHash h;
  auto* c = new ZxConfig;
  c->name("s");
  c->option("k", "v");
  // The set is stored under the key "s", which is separate from the set's own name; both are
  // checked after the trip.
  h.set(c, "s");
  Bytes got = packed(h);
  ZxConfigHash back;
  ASSERT_EQ(back.unpack(reinterpret_cast<const char*>(got.data()), static_cast<int>(got.size())),
            ZxPack::kDecoded);
  ASSERT_NE(back.get("s"), nullptr);
  EXPECT_EQ(str(back.get("s")->name()), "s");
  EXPECT_EQ(pairs(*back.get("s")), (Pairs{{"k", "v"}}));
  // The hash reports the same type number and XML name as ZxConfigList.
  EXPECT_EQ(back.type(), 51);
  EXPECT_EQ(str(back.typeXML()), "config_list");
}

TEST(ZxConfigXml, GoldenTextAndBack) {
  ZxConfig c;
  c.name("n");
  // The < in the value must be written as an entity, or the document would no longer parse.
  c.option("a", "x<y");
  ASSERT_TRUE(c.packXML());
  const std::string xml(c.packContents(), c.packSize());
  EXPECT_EQ(xml,
            "<version>1</version>\n<object type = 'config'>\n"
            "\t<address>\n\t\t<object type = 'address'>\n\t\t\t<value>0</value>\n"
            "\t\t</object>\n\t</address>\n"
            "\t<optionlist>\n\t\t<object type = 'string_list'>\n\t\t\t<item>a</item>\n"
            "\t\t</object>\n\t</optionlist>\n"
            "\t<options>\n\t\t<object type = 'string_hash'>\n\t\t\t<key>a</key>\n"
            "\t\t\t<element>x&lt;y</element>\n\t\t</object>\n\t</options>\n"
            "\t<name>n</name>\n</object>");
  ZxConfig back;
  // The packed text has two elements side by side, version and object, so it needs an enclosing
  // element to be one XML document.
  const std::string doc = "<zx>" + xml + "</zx>";
  ASSERT_EQ(back.unpackXML(doc.data(), static_cast<int>(doc.size())), 0);
  EXPECT_EQ(str(back.name()), "n");
  EXPECT_EQ(pairs(back), (Pairs{{"a", "x<y"}}));
}
