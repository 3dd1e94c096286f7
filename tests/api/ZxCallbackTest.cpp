/*
 * Covers the callback record and the list that holds it: defaults, language names, trigger
 * parsing, ready marks, copying, and the packed and XML forms. Two overloaded names work in pairs:
 * triggers() and ready() store a text when given one, and parse that stored text into a list or
 * hash when given a container. The list tests then load callbacks from a library file and send a
 * list through pack and unpack.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "ZxCallback.h"
#include "ZxFieldBytes.h"
#include "ZxStringList.h"
#include "ZxTempDir.h"

using namespace zxbytes;

namespace {

// Stores the text with one ready() overload and lets the other parse it into a hash, which is
// copied into a std::map. The map gives a fixed order and compares in one step whatever order the
// hash returns its keys in.
std::map<std::string, std::string> marks(const ZxString& ready) {
  ZxCallback c;
  c.ready(ready);
  ZxStringHash h;
  c.ready(h);
  std::map<std::string, std::string> out;
  ZxStringList keys;
  h.copykeys(keys);
  for (int i = 0; i < keys.length(); ++i) out[keys.get(i)->value()] = h.get(*keys.get(i))->value();
  return out;
}

// Counts events by full name instead of collecting a set, so an event reported twice shows up as 2
// and fails the comparison.
std::map<std::string, int> eventNames(const ZxEventList& l) {
  std::map<std::string, int> out;
  for (int i = 0; i < l.length(); ++i) ++out[l.get(i)->fullname().value()];
  return out;
}

}  // namespace

TEST(ZxCallback, Defaults) {
  ZxCallback c;
  EXPECT_EQ(c.pid(), -1);
  EXPECT_EQ(c.id(), -1);
  EXPECT_EQ(c.count(), 0);
  EXPECT_EQ(c.maximum(), -1);
  EXPECT_EQ(c.ready(), ZxString("0"));
  EXPECT_EQ(c.triggers().length(), 0);
  EXPECT_EQ(c.code().length(), 0);
  EXPECT_EQ(c.user().length(), 0);
  EXPECT_EQ(c.languagestring(), ZxString("unknown"));
  EXPECT_EQ(c.lastupdate().value(), 0);
  EXPECT_EQ(c.sid(7), -1);
  c.pid(23);
  // With pid 23 and argument 7 the result is 2, the remainder of 23 by 7. The unset pid of -1 gave
  // -1 above, which is also the C++ remainder.
  EXPECT_EQ(c.sid(7), 2);
  EXPECT_EQ(c.type(), 46);
  EXPECT_EQ(c.typeXML(), ZxString("callback"));
}

TEST(ZxCallback, Languages) {
  // The index is the language code. Null marks codes 0 and 5, which have no name of their own and
  // read as "unknown".
  const char* names[] = {nullptr, "perl", "python", "tcl",        "kiln",
                         nullptr, "post", "mail",   "dependency", "auto_wrangling"};
  for (int code = 0; code <= 10; ++code) {
    ZxCallback c;
    c.language(code);
    // The loop runs to 10, one past the ten entries, so the bound is checked before the table is
    // read.
    const char* want = code < 10 && names[code] ? names[code] : "unknown";
    EXPECT_EQ(c.languagestring(), ZxString(want)) << code;
    if (code < 10 && names[code]) {
      ZxCallback d;
      d.languagestring(names[code]);
      EXPECT_EQ(d.language(), code);
    }
  }
  const char* others[] = {"Python", "unknown", "", "ruby", "kiln "};
  for (const char* n : others) {
    ZxCallback c;
    // Starting from 2 shows that an unmatched name overwrites the language with 5 instead of
    // leaving it alone. The match is exact: a capital letter or a trailing space is enough to
    // miss.
    c.language(2);
    c.languagestring(n);
    EXPECT_EQ(c.language(), 5) << n;
  }
}

TEST(ZxCallback, TriggersGiveOneEventPerDistinctName) {
  struct Row {
    const char* trigger;
    std::map<std::string, int> events;
  };
  // The words "and" and "or" and the parentheses only separate names, and a word that does not
  // form an event is dropped without an error. Quotes of either kind keep blanks inside a name, so
  // the two spellings of "done-job-a b" count as one event.
  const Row rows[] = {
      {"timeout-work-self-*", {{"timeout-work-self-*", 1}}},
      {"a-job-x and (b-job-y or a-job-x)", {{"a-job-x", 1}, {"b-job-y", 1}}},
      {"and or ( ) x nojob", {}},
      {"", {}},
      {"\"done-job-a b\"", {{"done-job-a b", 1}}},
      {"'done-job-a b' or \"done-job-a b\"", {{"done-job-a b", 1}}},
      {"(done-subjob-r-3)\tor\ndone-job-s", {{"done-subjob-r-3", 1}, {"done-job-s", 1}}},
      {"a-host-h-x", {}},
  };
  for (const Row& r : rows) {
    ZxCallback c;
    c.triggers(r.trigger);
    ZxEventList l;
    c.triggers(l);
    EXPECT_EQ(eventNames(l), r.events) << r.trigger;
  }
  ZxCallback c;
  c.triggers("timeout-work-self-*");
  ZxEventList l;
  c.triggers(l);
  ASSERT_EQ(l.length(), 1);
  EXPECT_EQ(l.get(0)->category(), ZxEvent::kWork);
  EXPECT_EQ(l.get(0)->name(), ZxString("timeout"));
  EXPECT_EQ(l.get(0)->label(), ZxString("self"));
  EXPECT_EQ(l.get(0)->workid(), ZxString("*"));

  c.triggers("\"done-job-a b\"");
  c.triggers(l);  // appended, the list is not cleared
  ASSERT_EQ(l.length(), 2);
  EXPECT_EQ(l.get(1)->category(), ZxEvent::kJob);
  EXPECT_EQ(l.get(1)->label(), ZxString("a b"));

  // A text without events adds nothing and leaves the two earlier entries in place.
  c.triggers("and or");
  c.triggers(l);
  EXPECT_EQ(l.length(), 2);
}

TEST(ZxCallback, ReadyMarks) {
  using M = std::map<std::string, std::string>;
  EXPECT_EQ(marks("a 1 b 0"), (M{{"a", "1"}, {"b", "0"}}));
  // A repeated name keeps its last mark: x is 1 first and ends as 2.
  EXPECT_EQ(marks("x 1 y 0 x 2"), (M{{"x", "2"}, {"y", "0"}}));
  // The default text is one name without a mark: nothing is read past its end.
  EXPECT_EQ(marks("0"), M{});
  EXPECT_EQ(marks(""), M{});
  // A name at the end without a mark is dropped, while the complete pairs before it are kept.
  EXPECT_EQ(marks("a 1 b"), (M{{"a", "1"}}));
  EXPECT_EQ(marks("a 1 b "), (M{{"a", "1"}}));
  EXPECT_EQ(marks("a 1"), (M{{"a", "1"}}));
  EXPECT_EQ(marks("a 1 "), (M{{"a", "1"}}));
  EXPECT_EQ(marks("done-job-x 1 done-job-y 0"), (M{{"done-job-x", "1"}, {"done-job-y", "0"}}));
}

TEST(ZxCallback, ReadyReadsOnlyItsOwnBytes) {
  // The text sits at the very end of a buffer of its own size: a read past it
  // shows up under the address sanitizer.
  for (const char* t : {"0", "a", "a ", "a 1 b", "ab 1 c 2 d"}) {
    std::string s(t);
    // The array has no terminating zero, so the length passed to ready() is the only bound.
    char* exact = new char[s.size()];
    std::memcpy(exact, s.data(), s.size());
    ZxCallback c;
    c.ready(exact, static_cast<int>(s.size()));
    // The buffer is freed before the marks are parsed, so the callback has to work on its own copy
    // of the text.
    delete[] exact;
    ZxStringHash h;
    c.ready(h);
  }
}

TEST(ZxCallback, CopyTakesEveryField) {
  ZxCallback a;
  a.pid(3);
  a.id(4);
  a.triggers("done-job-x");
  a.lastupdate(ZxTime(77));
  a.code("print 1");
  a.language(2);
  a.user("ann");
  a.count(5);
  a.maximum(6);
  a.ready("x 1");
  ZxCallback b(a);
  ZxCallback c;
  c = a;
  // The copy constructor and the assignment can each miss a field on their own, so both results go
  // through the same checks. Every value set above differs from its default.
  for (const ZxCallback* x : {&b, &c}) {
    EXPECT_EQ(x->pid(), 3);
    EXPECT_EQ(x->id(), 4);
    EXPECT_EQ(x->triggers(), ZxString("done-job-x"));
    EXPECT_EQ(x->lastupdate().value(), 77);
    EXPECT_EQ(x->code(), ZxString("print 1"));
    EXPECT_EQ(x->language(), 2);
    EXPECT_EQ(x->user(), ZxString("ann"));
    EXPECT_EQ(x->count(), 5);
    EXPECT_EQ(x->maximum(), 6);
    EXPECT_EQ(x->ready(), ZxString("x 1"));
  }
}

TEST(ZxCallback, GoldenBytes) {
  ZxCallback c;
  c.pid(12);
  c.id(3);
  c.code("x");
  c.triggers("done-job-a");
  c.language(4);
  c.user("u");
  c.lastupdate(ZxTime(9));
  // The fields are written in a fixed order that does not follow their tag numbers: 1, 10, 3, 6, 2
  // and so on. Fields left at their defaults are written too, such as maximum -1 under tag 5 and
  // ready "0" under tag 8. The time is a nested record with a single integer.
  const Bytes want = kVersion + i32(1, 3) + i32(10, 12) + str(3, "x") + str(6, "done-job-a") +
                     i32(2, 4) + i32(5, -1) + i32(4, 0) + str(9, "u") + str(8, "0") +
                     nested(11, 33, i32(1, 9));
  EXPECT_EQ(packed(c), want);
  ZxCallback back;
  ASSERT_EQ(unpack(back, want), 0);
  EXPECT_EQ(back.pid(), 12);
  EXPECT_EQ(back.lastupdate().value(), 9);
  EXPECT_EQ(back.triggers(), ZxString("done-job-a"));
  EXPECT_EQ(packed(back), want);
  // Tag 7 is not the callback's.
  ZxCallback skip;
  // The unpacker must step over the unknown field by its length; otherwise the count behind it
  // would not be read as 8.
  ASSERT_EQ(unpack(skip, kVersion + str(7, "zz") + i32(4, 8)), 0);
  EXPECT_EQ(skip.count(), 8);
}

TEST(ZxCallback, XmlNames) {
  ZxCallback c;
  c.maximum(4);
  // The angle bracket, ampersand and quotes have to be escaped in the XML and come back unchanged.
  c.code("a < b & \"c\"");
  ASSERT_TRUE(c.packXML());
  std::string xml(c.packContents(), c.packSize());
  size_t last = 0;
  // Each search starts where the previous element was found, so the loop checks the order as well
  // as the presence of the elements.
  for (const char* n : {"<id>", "<pid>", "<code>", "<triggers>", "<language>", "<max>", "<count>",
                        "<user", "<ready>", "<lastupdate>"}) {
    size_t at = xml.find(n, last);
    ASSERT_NE(at, std::string::npos) << n << "\n" << xml;
    last = at;
  }
  ZxCallback back;
  std::string doc = "<zx>" + xml + "</zx>";
  ASSERT_EQ(back.unpackXML(doc.data(), static_cast<int>(doc.size())), 0);
  EXPECT_EQ(back.maximum(), 4);
  EXPECT_EQ(back.code(), c.code());
  ASSERT_TRUE(back.packXML());
  EXPECT_EQ(std::string(back.packContents(), back.packSize()), xml);
}

TEST(ZxCallbackList, LoadsALibraryFile) {
  ZxTempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string file = dir / "callbacks.conf";
  // The stream is a temporary that is destroyed at the end of this statement, so the file is
  // flushed and closed before load() opens it.
  std::ofstream(file, std::ios::binary)
      << ("[done-job-render]\n"
          "language = python\n"
          "code = \"print('done')\"\n"
          "max = 3\n"
          "\n"
          "[timeout-work-self-*]\n"
          "language = mail\n"
          "code = someone@example.com\n"
          "\n"
          "[no-code-here]\n"
          "language = perl\n"
          "code = \n"
          "\n"
          "[no-language]\n"
          "code = x\n"
          "\n"
          "[exotic-job-x]\n"
          "language = ruby\n"
          "code = puts 1\n"
          "max =\n");
  ZxCallbackList l;
  l.append(new ZxCallback);  // loading appends
  l.load(file.c_str());
  // Three of the five sections load, plus the callback appended by hand. The section with empty
  // code and the one without a language are left out, but an unknown language is accepted and
  // stored as 5.
  ASSERT_EQ(l.length(), 4);
  std::map<std::string, const ZxCallback*> by;
  // Index 0 is the callback appended by hand, so the loop starts at 1. The map is keyed by trigger
  // text and borrows pointers from the list. Looking up a missing key yields null, which is why
  // each lookup is asserted before use.
  for (int i = 1; i < l.length(); ++i) by[l.get(i)->triggers().value()] = l.get(i);
  ASSERT_EQ(by.size(), 3u);
  const ZxCallback* r = by["done-job-render"];
  ASSERT_TRUE(r);
  EXPECT_EQ(r->language(), ZxCallback::kPython);
  EXPECT_EQ(r->code(), ZxString("print('done')"));
  EXPECT_EQ(r->maximum(), 3);
  EXPECT_EQ(r->pid(), -1);
  EXPECT_EQ(r->id(), -1);
  EXPECT_EQ(r->ready(), ZxString("0"));
  const ZxCallback* m = by["timeout-work-self-*"];
  ASSERT_TRUE(m);
  EXPECT_EQ(m->languagestring(), ZxString("mail"));
  EXPECT_EQ(m->maximum(), -1);
  const ZxCallback* x = by["exotic-job-x"];
  ASSERT_TRUE(x);
  EXPECT_EQ(x->language(), 5);
  EXPECT_EQ(x->maximum(), -1);

  ZxCallbackList none;
  // A missing file is not fatal: the list simply stays empty.
  none.load((dir / "missing.conf").c_str());
  EXPECT_EQ(none.length(), 0);
}

TEST(ZxCallbackList, PacksItsCallbacks) {
  ZxCallbackList l;
  ZxCallback* c = new ZxCallback;
  c->triggers("a-job-b");
  l.append(c);
  ZxCallbackList back;
  ASSERT_EQ(unpack(back, packed(l)), 0);
  ASSERT_EQ(back.length(), 1);
  EXPECT_EQ(back.get(0)->triggers(), ZxString("a-job-b"));
  EXPECT_EQ(back.type(), 47);
  EXPECT_EQ(back.typeXML(), ZxString("callback_list"));
}
