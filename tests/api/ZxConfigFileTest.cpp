/*
 * Covers the configuration reader from tokens to resolved sections. The tokenizer splits the text,
 * parse builds sections with inherited options, and references in the values are then replaced,
 * starting from the last section. Most tests go through the parsed helper, which returns all
 * sections and whatever was written to standard error. Large and cyclic inputs check that
 * expansion ends at the depth, value and read limits. The remaining tests cover merging, export,
 * release and reading from disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ZxConfigFile.h"

namespace {
using Strings = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Uses the stored length, so text with a zero byte inside is compared in full.
std::string str(const ZxString& s) {
  return std::string(s.value(), s.length());
}
ZxString zs(const std::string& s) {
  return ZxString(s.data(), static_cast<int>(s.size()));
}

Strings items(const ZxStringList& l) {
  Strings out;
  for (int i = 0; i < l.length(); ++i) out.push_back(str(*l.get(i)));
  return out;
}

// Options come in the section's own order, which lets tests check order as well as values. A
// missing section gives an empty result, the same as a section without options.
Pairs pairs(const ZxConfig* c) {
  Pairs out;
  if (!c) return out;
  for (int i = 0; i < c->order().length(); ++i) {
    const ZxString& n = *c->order().get(i);
    out.emplace_back(str(n), str(c->option(n)));
  }
  return out;
}

// Every section with its options; sections in name order so the hash's slot order does not
// matter.
std::map<std::string, Pairs> all(const ZxConfigFile& f) {
  ZxStringList names;
  f.keys(names);
  std::map<std::string, Pairs> out;
  for (const auto& n : items(names)) out[n] = pairs(f.config(zs(n)));
  return out;
}

struct Parsed {
  std::map<std::string, Pairs> sections;
  std::string warnings;
};

Parsed parsed(const std::string& text, unsigned char lower = 0) {
  // The path does not exist, so the object starts without sections and all content comes from
  // parse.
  ZxConfigFile f(zs("/nonexistent/zxconfigfile"), lower);
  testing::internal::CaptureStderr();
  f.parse(zs(text));
  std::string err = testing::internal::GetCapturedStderr();
  return {all(f), err};
}
}  // namespace

TEST(ZxConfigFileTokens, Tokenize) {
  // A quoted text gives three tokens, with the marks around the content; a block in braces gives
  // one token without them. Inside quotes just the quote and the backslash are unescaped, so a
  // written \n stays two characters. A line end closes an open quote. A comment runs up to the
  // carriage return. Trailing blanks leave an empty token, and bytes outside printable ASCII are
  // dropped.
  const std::vector<std::pair<std::string, Strings>> cases = {
      {"a = b", {"a", "=", "b"}},
      {"a=b c\n", {"a", "=", "b", "c", "\n"}},
      {"x # comment\r\ny", {"x", "\r", "\n", "y"}},
      {"\"q \\\" \\\\ \\n\"z", {"\"", "q \" \\ \\n", "\"", "z"}},
      {"\"\"", {"\"", "", "\""}},
      {"\"open\nnext", {"\"", "open", "\"", "next"}},
      {"{a b\n\\}c} d", {"a b\n}c", "d"}},
      {"{open", {"open"}},
      {"[n:1]", {"[", "n", ":", "1", "]"}},
      {"a$.b,c-d", {"a$.b,c-d"}},
      {"a\\b}", {"a", "\\", "b", "}"}},
      {"a \t", {"a", ""}},
      {"caf\xc3\xa9 \x01x", {"caf", "x"}},
  };
  for (const auto& [text, expect] : cases) {
    ZxStringList l;
    // Tokens are appended, so what the caller's list already holds must stay in front.
    l.append(new ZxString("kept"));
    ZxConfigFile::tokenize(zs(text), l);
    Strings want{"kept"};
    want.insert(want.end(), expect.begin(), expect.end());
    EXPECT_EQ(items(l), want) << text;
  }
}

TEST(ZxConfigFileTokens, StringTokenizeCutsReferencesAndJoinsBack) {
  const std::string v = "$a.b  {c}\\d\r\tx\ny$";
  ZxStringList l;
  ZxConfigFile::stringtokenize(zs(v), l);
  // Runs of blanks stay together as one token, and a line feed does not cut, so "x\ny" is a single
  // token.
  EXPECT_EQ(items(l),
            (Strings{"$", "a", ".", "b", "  ", "{", "c", "}", "\\", "d", "\r\t", "x\ny", "$"}));
  // Nothing may be lost in cutting, since joining the pieces has to give back the exact value.
  EXPECT_EQ(str(l.join("")), v);
}

// Braced references are written in quotes: unquoted, the tokenizer reads "{...}" as a block.
// One file exercising ranged headers, parents, self references, qualified references resolved
// in the outermost section, the "_" key and the stop at a malformed statement.
TEST(ZxConfigFileRead, SectionedFixture) {
  // For node02, ${root} gives the inherited /srv and $_ the section's name, so dir is /srv/node02.
  // The line "stop here" has no equals sign and ends the parse, which keeps "after" out of the
  // result.
  const std::string text =
      "top = 1\n"
      "[base]\n"
      "root = /srv\n"
      "user = ann\n"
      "[node[01-03]] : base\n"
      "dir = \"${root}/$_\"\n"
      "peer = \"${self.dir}\"\n"
      "[a, b]\n"
      "x = \"${self._}-$_\"\n"
      "[render] : base ghost\n"
      "out = \"${node02.dir}/out\"\n"
      "who = $base.user\n"
      "nested = \"${node01.peer}\"\n"
      "late = $later\n"
      "gone = $nosuch.key}\n"
      "[tail] : base\n"
      "root = /override\n"
      "stop here\n"
      "after = never\n";
  Parsed p = parsed(text);
  // Inherited options come first and own ones follow, but an override keeps the inherited place.
  // For render's out, node02.dir is still "${root}/$_" when it is read, and $_ then means render,
  // which gives /srv/render/out.
  std::map<std::string, Pairs> expect = {
      {"default", {{"top", "1"}}},
      {"base", {{"root", "/srv"}, {"user", "ann"}}},
      {"node01",
       {{"root", "/srv"}, {"user", "ann"}, {"dir", "/srv/node01"}, {"peer", "/srv/node01"}}},
      {"node02",
       {{"root", "/srv"}, {"user", "ann"}, {"dir", "/srv/node02"}, {"peer", "/srv/node02"}}},
      {"node03",
       {{"root", "/srv"}, {"user", "ann"}, {"dir", "/srv/node03"}, {"peer", "/srv/node03"}}},
      {"a", {{"x", "a-a"}}},
      {"b", {{"x", "b-b"}}},
      // Resolved before node01 and node02: their values are read as written, and the names
      // without a section inside them are looked up here.
      {"render",
       {{"root", "/srv"},
        {"user", "ann"},
        {"out", "/srv/render/out"},
        {"who", "ann"},
        {"nested", "/srv/render"},
        {"late", ""},
        {"gone", ".key}"}}},
      {"tail", {{"root", "/override"}, {"user", "ann"}}},
  };
  EXPECT_EQ(p.sections, expect);
  EXPECT_EQ(p.warnings, "WARNING: render missing parent ghost... skipping.\n");
}

TEST(ZxConfigFileRead, HeadersAndDefaultSection) {
  EXPECT_EQ(parsed("[1-3]\nv = 1").sections,
            (std::map<std::string, Pairs>{
                {"1", {{"v", "1"}}}, {"2", {{"v", "1"}}}, {"3", {{"v", "1"}}}}));
  EXPECT_EQ(parsed("[x]\n").sections, (std::map<std::string, Pairs>{{"x", {}}}));
  // An unquoted value runs to the end of the line and its tokens are joined without blanks, so "w
  // = 2" becomes part of v.
  EXPECT_EQ(parsed("[x] v = 1 w = 2\n").sections,
            (std::map<std::string, Pairs>{{"x", {{"v", "1w=2"}}}}));

  ZxConfigFile f;
  // The name has to be set before parsing, because options ahead of the first header go straight
  // into that section.
  f.default_section_name("direct");
  f.parse("a = 1\n[other]\nb = 2");
  EXPECT_EQ(pairs(f.config("direct")), (Pairs{{"a", "1"}}));
  EXPECT_EQ(f.config("default"), nullptr);
}

TEST(ZxConfigFileRead, LowerCaseFlag) {
  ZxConfigFile f(zs("/nonexistent/zxconfigfile"), 1);
  f.parse("[Base]\nv = 1\n[Kid] : BASE\nw = 2");
  // The flag lowers names in headers and parent lists, but not the name passed to config, so
  // "Base" finds nothing.
  EXPECT_EQ(f.config("Base"), nullptr);
  EXPECT_EQ(pairs(f.config("base")), (Pairs{{"v", "1"}}));
  EXPECT_EQ(pairs(f.config("kid")), (Pairs{{"v", "1"}, {"w", "2"}}));
}

TEST(ZxConfigFileRead, ValueForms) {
  Parsed p = parsed(
      "plain = two  words\n"
      "quoted = \"two  words\"\n"
      "block = {two  words\r\nline}\n"
      "\"quoted name\" = 1\n"
      "high = caf\xc3\xa9\n"
      "q = \"x\" y\n"
      "after = no\n");
  // Unquoted blanks vanish, while quotes and braces keep them. After the closing quote of q a
  // stray token follows, which ends the parse, so "after" is missing.
  EXPECT_EQ(p.sections["default"], (Pairs{{"plain", "twowords"},
                                          {"quoted", "two  words"},
                                          {"block", "two  words\r\nline"},
                                          {"quoted name", "1"},
                                          {"high", "caf"},
                                          {"q", "x"}}));
  EXPECT_EQ(parsed("a = \"open\nb = 2").sections["default"], (Pairs{{"a", "open"}, {"b", "2"}}));
  EXPECT_EQ(parsed("a = 1\nb\nc = 3").sections["default"], (Pairs{{"a", "1"}}));
  // The trailing blank produces an empty token that serves as the value. Without it, as in the
  // next case, there is no value token and the option is dropped.
  EXPECT_EQ(parsed("a = ").sections["default"], (Pairs{{"a", ""}}));
  EXPECT_EQ(parsed("a = 1\nb =").sections["default"], (Pairs{{"a", "1"}}));
}

TEST(ZxConfigFileRead, ParentsAsTheyStandAndOwnOverrides) {
  Parsed p = parsed("[p]\na = 1\n[c] : p\nb = 2\na = 3\n[p]\nlate = 9\n");
  // The child took a from p when its header was read. Its own a = 3 replaces the value in place,
  // and "late", added to p afterwards, does not reach it.
  EXPECT_EQ(p.sections["c"], (Pairs{{"a", "3"}, {"b", "2"}}));
  EXPECT_EQ(p.sections["p"], (Pairs{{"a", "1"}, {"late", "9"}}));
  EXPECT_EQ(parsed("[c] : nope\na = 1").warnings, "WARNING: c missing parent nope... skipping.\n");
  // The header makes its sections before reading parents: a section may name itself.
  Parsed self = parsed("[c] : c\na = 1");
  EXPECT_EQ(self.warnings, "");
  EXPECT_EQ(self.sections["c"], (Pairs{{"a", "1"}}));
}

TEST(ZxConfigFileRead, UnqualifiedReferencesSeeEarlierResults) {
  // A lone dollar sign at the end of a value is dropped, so tail becomes "v", and $_ gives the
  // section's name.
  Parsed p = parsed("[s]\nb = $c\nc = $a\na = x\nd = $c\ntail = v$\nname = $_\n");
  // b takes c as written; c is then resolved, and d sees that result.
  EXPECT_EQ(p.sections["s"],
            (Pairs{{"b", "$a"}, {"c", "x"}, {"a", "x"}, {"d", "x"}, {"tail", "v"}, {"name", "s"}}));
}

TEST(ZxConfigFileRead, BracedBlockWithCarriageReturnsResolves) {
  // The carriage return ends the reference name r, and both line ends inside the block are kept.
  Parsed p = parsed("[s]\nr = R\nv = {a\r\n$r\r\n}\n");
  EXPECT_EQ(p.sections["s"], (Pairs{{"r", "R"}, {"v", "a\r\nR\r\n"}}));
}

TEST(ZxConfigFileRead, ReferenceCyclesStopCleanly) {
  Parsed p = parsed(
      "[s]\n"
      "me = \"<${self.me}>\"\n"
      "a = a$t.b\n"
      "[t]\n"
      "b = b$s.a\n");
  // A value that refers to itself inserts nothing, hence "<>". By the time s is resolved, t.b is
  // already "ba", so a becomes "a" + "ba".
  EXPECT_EQ(p.sections["s"], (Pairs{{"me", "<>"}, {"a", "aba"}}));
  // t is resolved first: its reference back through s.a finds itself and inserts nothing.
  EXPECT_EQ(p.sections["t"], (Pairs{{"b", "ba"}}));
}

TEST(ZxConfigFileRead, DeepChainIsBounded) {
  // Each section refers to the one before it, which is resolved after it: the last one's value
  // nests one qualified reference per section.
  std::string text;
  // Ten more than the limit, so the last sections have chains that are too long and the early ones
  // do not.
  const int n = ZxConfigFile::kMaxDepth + 10;
  for (int i = 0; i < n; ++i)
    text += "[s" + std::to_string(i) + "]\nv = " + std::to_string(i) + "$s" +
            std::to_string(i - 1) + ".v\n";
  Parsed p = parsed(text);
  // The chain runs down to s0, whose reference to a missing section leaves the text ".v" behind.
  EXPECT_EQ(p.sections["s5"][0].second, "543210.v");
  std::string last = p.sections["s" + std::to_string(n - 1)][0].second;
  // The four characters are the two-digit numbers of the last section and the one before it.
  EXPECT_EQ(last.substr(0, 4), std::to_string(n - 1) + std::to_string(n - 2));
  // The ".v" comes from s0 alone, so its absence shows that the chain was cut before reaching it.
  EXPECT_EQ(last.find(".v"), std::string::npos);
}

TEST(ZxConfigFileRead, FanningOutReferencesStopAtTheValueCap) {
  // Each option names the one before twice: a19 is exactly the cap, a20 would pass it.
  std::string text = "[s]\na0 = xx\n";
  // Lengths double from 2: a3 has 16 characters and a19 has 2^20 = 1048576, which is the cap. In
  // a20 the first reference fills the cap and the second is left out, so all later options stay at
  // that length.
  for (int i = 1; i <= 30; ++i)
    text += "a" + std::to_string(i) + " = $a" + std::to_string(i - 1) + "$a" +
            std::to_string(i - 1) + "\n";
  Parsed p = parsed(text);
  const Pairs& s = p.sections["s"];
  ASSERT_EQ(s.size(), 31u);
  EXPECT_EQ(s[3].second, "xxxxxxxxxxxxxxxx");
  EXPECT_EQ(s[19].second, std::string(ZxConfigFile::kMaxValue, 'x'));
  for (int i = 20; i <= 30; ++i)
    EXPECT_EQ(s[i].second, s[19].second) << i;  // the second one left out
  EXPECT_NE(p.warnings.find("WARNING: [s] a20 expands beyond 1048576 bytes... inserting nothing "
                            "beyond.\n"),
            std::string::npos);
  // Reaching the cap exactly must not warn.
  EXPECT_EQ(p.warnings.find("a19"), std::string::npos);
}

TEST(ZxConfigFileRead, FanningOutQualifiedReferencesStopAtTheReadTotal) {
  // Each section names the one before twice and is resolved before it: without a bound the
  // last one would take 2^30 lookups. Once the read's total is spent, references are empty.
  std::string text = "[s0]\nv = xx\n";
  // The total of 16777216 bytes is 16 times the cap for one value, and it is shared by all
  // sections of a read.
  for (int i = 1; i <= 30; ++i) {
    const std::string prev = "${s" + std::to_string(i - 1) + ".v}";
    text += "[s" + std::to_string(i) + "]\nv = \"<" + prev + prev + ">\"\n";
  }
  Parsed p = parsed(text);
  ASSERT_EQ(p.sections.size(), 31u);
  for (const auto& [name, options] : p.sections) {
    ASSERT_EQ(options.size(), 1u) << name;
    EXPECT_LE(options[0].second.size(), static_cast<size_t>(ZxConfigFile::kMaxValue)) << name;
  }
  EXPECT_EQ(p.sections["s1"][0].second, "<>");  // resolved after the total was spent
  // This value has no reference, so a spent total does not affect it.
  EXPECT_EQ(p.sections["s0"][0].second, "xx");
  EXPECT_NE(p.warnings.find("WARNING: references expand beyond 16777216 bytes in one read... "
                            "inserting nothing beyond.\n"),
            std::string::npos);
}

TEST(ZxConfigFileRead, ReferencesToEmptyOptionsCountToo) {
  // Qualified references that bring in nothing still cost their lookup: the fan-out ends.
  std::string text = "[s0]\nv = \"\"\n";
  // Three references per section over 40 sections would take about 3^40 lookups, and as none adds
  // a byte, counting inserted text alone would not stop them.
  for (int i = 1; i <= 40; ++i) {
    const std::string prev = "$s" + std::to_string(i - 1) + ".v";
    text += "[s" + std::to_string(i) + "]\nv = " + prev + prev + prev + "\n";
  }
  Parsed p = parsed(text);
  EXPECT_EQ(p.sections["s40"][0].second, "");
  EXPECT_NE(p.warnings.find("in one read"), std::string::npos);
}

TEST(ZxConfigFileRead, HeaderRangesAreCappedWithAWarning) {
  ZxConfigFile f;
  testing::internal::CaptureStderr();
  f.parse("[h[1-100001]]\na = 1\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "WARNING: h[1-100001] names more than 100000 sections... keeping 100000.\n");
  // The highest name kept is h100000; the one beyond it must not exist.
  ASSERT_NE(f.config("h100000"), nullptr);
  EXPECT_EQ(str(f.config("h100000")->option("a")), "1");
  EXPECT_EQ(f.config("h100001"), nullptr);

  // A range the splitter itself refuses names no section.
  ZxConfigFile g;
  testing::internal::CaptureStderr();
  g.parse("[h[1-2000000]]\na = 1\n[ok]\nb = 2\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "WARNING: h[1-2000000] names more than 100000 sections... keeping 0.\n");
  EXPECT_EQ(g.config("h1"), nullptr);
  // The refused header does not end the parse, so the next section is read as usual.
  ASSERT_NE(g.config("ok"), nullptr);
}

TEST(ZxConfigFileRead, SecondParseMergesWithoutResolvingOldSections) {
  ZxConfigFile f;
  f.parse("[s]\na = 1\n");
  f.parse("[s]\nb = $a\n[t]\nc = $s.a\n");
  // The section s already existed before the second parse, so the added b keeps its reference as
  // written. The new section t is resolved and can read from s.
  EXPECT_EQ(pairs(f.config("s")), (Pairs{{"a", "1"}, {"b", "$a"}}));
  EXPECT_EQ(pairs(f.config("t")), (Pairs{{"c", "1"}}));
}

TEST(ZxConfigFileApi, KeysAppendExportAndRelease) {
  ZxConfigFile f;
  f.parse("[x]\na = 1\n[y]\nb = 2\n");
  ZxStringList l;
  l.append(new ZxString("kept"));
  f.keys(l);
  Strings got = items(l);
  // The order from the hash is not fixed, so the names are sorted; the first entry stays out
  // because keys must append behind it.
  std::sort(got.begin() + 1, got.end());
  EXPECT_EQ(got, (Strings{"kept", "x", "y"}));
  EXPECT_EQ(str(f.config("x")->name()), "x");

  // The export is a deep copy that belongs to the caller, who deletes it; its sections are
  // different objects from those in the file.
  ZxConfigHash* h = f.export_hash();
  ASSERT_NE(h->get("y"), nullptr);
  EXPECT_EQ(str(h->get("y")->option("b")), "2");
  EXPECT_NE(h->get("y"), f.config("y"));
  delete h;

  // The pointers must be fetched before release, since afterwards a lookup finds nothing. Release
  // lets go of the sections without deleting them, so the caller has to delete each one.
  ZxConfig* mine = f.config("x");
  ZxConfig* other = f.config("y");
  f.release();
  EXPECT_EQ(f.config("x"), nullptr);
  EXPECT_EQ(str(mine->option("a")), "1");
  delete mine;
  delete other;
}

TEST(ZxConfigFileApi, DisplayWritesSections) {
  ZxConfigFile f;
  f.parse("[x]\na = 1 \nb = \"t u\"\n");
  testing::internal::CaptureStdout();
  f.display();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[x]\na = '1'\nb = 't u'\n");
}

TEST(ZxConfigFileApi, ReadsAFileAndAMissingOneGivesNoSections) {
  // mkdtemp writes the final name into its argument, so this has to be a writable array.
  char tmpl[] = "/tmp/zxconfigfile.XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  // The temporary stream is closed at the end of this statement, so the content is on disk before
  // the file is read.
  std::ofstream(dir + "/cb.conf") << "[Done]\ncmd = run\n";
  ZxConfigFile f(zs(dir + "/cb.conf"), 0);
  EXPECT_EQ(pairs(f.config("Done")), (Pairs{{"cmd", "run"}}));
  ZxConfigFile none(zs(dir + "/absent"), 0);
  EXPECT_TRUE(all(none).empty());
  EXPECT_EQ(f.type(), 80);
  std::filesystem::remove_all(dir);
}

TEST(ZxConfigFileApi, LocalValueAndValue) {
  ZxConfigFile f;
  // self and this are replaced by the section's name just after "$" or "${". The bare words and
  // the lone dollar sign stay as they are.
  EXPECT_EQ(str(f._localvalue("s", "$self ${this.x} self $ self")), "$s ${s.x} self $ self");
  f.parse("[s]\nx = X\n");
  // The qualified and the plain form both find x, ${s._} gives the section's name, and the lone
  // "$" at the end disappears while the blank before it stays.
  EXPECT_EQ(str(f._value("s", "s", "${self.x} $x ${s._} $")), "X X s ");
  // A reference cut off by the end of the text inserts nothing, and the text in front of it is
  // kept.
  EXPECT_EQ(str(f._value("s", "s", "${s.")), "");
  EXPECT_EQ(str(f._value("s", "s", "a${")), "a");
}
