/*
 * Exercises ZxEvent, an event whose identity can be written as hyphen-separated text. The tests go
 * from default values and the category table to parsing a name into fields, building the name back
 * from them, and copying. Parsing and building meet in fullname: setting it fills the fields its
 * category reads, getting it joins them again. The last tests carry events through the binary and
 * XML forms and compare the packed bytes, so a change of tag, order or default shows up there.
 * Expected values are written out by hand, which makes the tables the reference for the text
 * grammar and the byte layout.
 */
#include <gtest/gtest.h>

#include "ZxEvent.h"
#include "ZxFieldBytes.h"

using namespace zxbytes;

// A fresh event belongs to category 4, which has the word "unknown" and the bit 0, and its full
// name is a lone hyphen.
TEST(ZxEvent, Defaults) {
  ZxEvent e;
  EXPECT_EQ(e.id(), 0);
  EXPECT_EQ(e.category(), 4);
  EXPECT_EQ(e.pid(), -1);
  EXPECT_EQ(e.jobid(), -1);
  EXPECT_EQ(e.subid(), -1);
  EXPECT_EQ(e.start(), 0);
  EXPECT_EQ(e.interval(), -1);
  EXPECT_EQ(e.flag(), 0);
  EXPECT_EQ(e.callback(), -1);
  EXPECT_EQ(e.categorystring(), ZxString("unknown"));
  EXPECT_EQ(e.categorybit(), 0);
  EXPECT_EQ(e.fullname(), ZxString("-"));
  // The slot follows the pid: it is -1 while the pid is unset, and with pid 23 and 5 slots it is
  // 3, the remainder of 23 / 5.
  EXPECT_EQ(e.sid(5), -1);
  e.pid(23);
  EXPECT_EQ(e.sid(5), 3);
  EXPECT_EQ(e.type(), 16);
  EXPECT_EQ(e.typeXML(), ZxString("event"));
}

// Codes are not contiguous, so the table also tries values such as 3 that belong to no category.
// Those give "unknown", bit 0 and not global.
TEST(ZxEvent, CategoryTable) {
  struct Row {
    int code;
    const char* word;
    int bit;
    bool global;
  };
  const Row rows[] = {{0, "job", 1, false},
                      {1, "subjob", 2, false},
                      {2, "work", 4, false},
                      {4, "unknown", 0, false},
                      {5, "variable", 32, false},
                      {6, "client", 64, false},
                      {8, "time", 128, false},
                      {16, "repeat", 256, false},
                      {32, "unknown", 0, false},
                      {128, "global", 1024, true},
                      {136, "globaltime", 2048, true},
                      {152, "globalrepeat", 4096, true},
                      {3, "unknown", 0, false}};
  for (const Row& r : rows) {
    ZxEvent e;
    e.category(r.code);
    EXPECT_EQ(e.categorystring(), ZxString(r.word)) << r.code;
    EXPECT_EQ(e.categorybit(), r.bit) << r.code;
    EXPECT_EQ(e.isglobal(), r.global) << r.code;
    // Codes 4, 32 and 3 share the word "unknown", so that word cannot be turned back into one code
    // and the reverse check is skipped for it.
    if (std::string(r.word) != "unknown") {
      ZxEvent f;
      f.categorystring(r.word);
      EXPECT_EQ(f.category(), r.code) << r.word;
    }
  }
  ZxEvent e;
  e.categorystring("Job");  // case-sensitive
  EXPECT_EQ(e.category(), 4);
  e.categorystring("host");  // the host category has no word
  EXPECT_EQ(e.category(), 4);
}

// The second field picks the category, and the category decides how the rest is read. A work or
// variable id takes the whole remainder, so "frame-0010" keeps its hyphen. A subjob id is -2 for
// "*" or when absent, and 0 when it is not a number. Global categories carry no label, so in
// "g-globalrepeat-100-60" the start directly follows the category word. A repeat without an
// interval gets 0, not the default -1. An unrecognised word such as "host" leaves category 4 and
// no label.
TEST(ZxEvent, NameGrammar) {
  struct Row {
    const char* text;
    const char* name;
    int category;
    const char* label;
    int subid;
    const char* textid;
    int start;
    int interval;
  };
  // Fields a category does not read keep the defaults: subid -1, text id "", start 0,
  // interval -1.
  const Row rows[] = {
      {"done-job-render", "done", 0, "render", -1, "", 0, -1},
      {"done-job-render-ignored", "done", 0, "render", -1, "", 0, -1},
      {"a-job", "a", 0, "", -1, "", 0, -1},
      {"timeout-subjob-self-*", "timeout", 1, "self", -2, "", 0, -1},
      {"a-subjob-lbl", "a", 1, "lbl", -2, "", 0, -1},
      {"a-subjob-lbl-3", "a", 1, "lbl", 3, "", 0, -1},
      {"a-subjob-lbl-x", "a", 1, "lbl", 0, "", 0, -1},
      {"timeout-work-self-*", "timeout", 2, "self", -1, "*", 0, -1},
      {"done-work-j-frame-0010", "done", 2, "j", -1, "frame-0010", 0, -1},
      {"done-work-j", "done", 2, "j", -1, "", 0, -1},
      {"set-variable-me-frame", "set", 5, "me", -1, "frame", 0, -1},
      {"up-client-c", "up", 6, "c", -1, "", 0, -1},
      {"at-time-l-500", "at", 8, "l", -1, "", 500, -1},
      {"r-repeat-l-100", "r", 16, "l", -1, "", 100, 0},
      {"r-repeat-l-100-60", "r", 16, "l", -1, "", 100, 60},
      {"g-global", "g", 128, "", -1, "", 0, -1},
      {"g-globaltime-42", "g", 136, "", -1, "", 42, -1},
      {"g-globalrepeat-100-60", "g", 152, "", -1, "", 100, 60},
      {"x-host-h-y", "x", 4, "", -1, "", 0, -1},
      {"plain", "plain", 4, "", -1, "", 0, -1},
      {"", "", 4, "", -1, "", 0, -1},
  };
  for (const Row& r : rows) {
    ZxEvent e{ZxString(r.text)};
    EXPECT_EQ(e.name(), ZxString(r.name)) << r.text;
    EXPECT_EQ(e.category(), r.category) << r.text;
    EXPECT_EQ(e.label(), ZxString(r.label)) << r.text;
    EXPECT_EQ(e.subid(), r.subid) << r.text;
    EXPECT_EQ(e.workid(), ZxString(r.textid)) << r.text;
    EXPECT_EQ(e.start(), r.start) << r.text;
    EXPECT_EQ(e.interval(), r.interval) << r.text;
    EXPECT_EQ(e.jobid(), -1) << r.text;  // never set by parsing
  }
}

// Setting fullname on an event already in use does not clear it first. Here globalrepeat reads a
// start and an interval, so the earlier label and job id survive; a caller wanting a clean event
// has to begin with a new one.
TEST(ZxEvent, ParsingKeepsWhatTheCategoryDoesNotRead) {
  ZxEvent e;
  e.label("kept");
  e.jobid(9);
  e.fullname("g-globalrepeat-100-60");
  EXPECT_EQ(e.label(), ZxString("kept"));
  EXPECT_EQ(e.jobid(), 9);
}

// Validity hangs on the second field being an exact, case-sensitive category word: "a-jobs-x" and
// "a-Job-x" fail. The other fields may be missing or empty, so "-job-x" and "g-globalrepeat" pass.
TEST(ZxEvent, Validity) {
  const std::pair<const char*, bool> rows[] = {
      {"and", false},           {"(", false},          {"x", false},
      {"a-job", true},          {"a-host-h-x", false}, {"a--x", false},
      {"-job-x", true},         {"a-Job-x", false},    {"done-work-j-f", true},
      {"g-globalrepeat", true}, {"", false},           {"a-jobs-x", false}};
  for (auto& [text, valid] : rows) EXPECT_EQ(ZxEvent::isvalid(text), valid) << text;
}

// The names listed spell out their optional parts. "a-subjob-lbl" would not belong here: it parses
// to the same subid -2 as "a-subjob-lbl-*", so the two cannot both come back unchanged.
TEST(ZxEvent, BuildsNamesThatParseBack) {
  const char* names[] = {"done-job-render",        "a-subjob-lbl-3",        "a-subjob-lbl-*",
                         "done-work-j-frame-0010", "set-variable-me-frame", "up-client-c",
                         "at-time-l-500",          "r-repeat-l-100-60",     "g-global",
                         "g-globaltime-42",        "g-globalrepeat-100-60"};
  for (const char* n : names) {
    // The braces matter: with parentheses, ZxEvent e(ZxString(n)) would declare a function instead
    // of an event.
    ZxEvent e{ZxString(n)};
    EXPECT_EQ(e.fullname(), ZxString(n));
  }
  // A host event has to be put together through the setters because the parser does not know the
  // word. Its name can be written out but is not accepted back.
  ZxEvent h;
  h.name("up");
  h.category(ZxEvent::kHost);
  h.label("l");
  h.hostid("node1");
  EXPECT_EQ(h.fullname(), ZxString("up-host-l-node1"));
  EXPECT_FALSE(ZxEvent::isvalid(h.fullname()));
  // The text gives start 5 and interval 0. Setting the interval to -1 writes "5--1", and reading
  // that yields 0, so a negative interval does not survive the trip through text.
  ZxEvent neg;
  neg.fullname("r-repeat-l-5");
  neg.interval(-1);
  EXPECT_EQ(neg.fullname(), ZxString("r-repeat-l-5--1"));
  ZxEvent back{neg.fullname()};
  EXPECT_EQ(back.interval(), 0);  // the minus sign reads as a separator
}

// effectivename puts the job id where fullname puts the label. That is why the first event is
// "done-subjob-7-2" in one and "done-subjob--2", with an empty label, in the other. The type of
// the second argument selects the category: a number makes a subjob, a string id makes work.
TEST(ZxEvent, ConstructorsAndEffectiveName) {
  ZxEvent s(7, 2, "done");
  EXPECT_EQ(s.category(), 1);
  EXPECT_EQ(s.effectivename(), ZxString("done-subjob-7-2"));
  EXPECT_EQ(s.fullname(), ZxString("done-subjob--2"));
  ZxEvent j(7, "done");
  EXPECT_EQ(j.category(), 0);
  EXPECT_EQ(j.effectivename(), ZxString("done-job-7"));
  ZxEvent w(7, ZxString("f-1"), ZxString("done"));
  EXPECT_EQ(w.category(), 2);
  EXPECT_EQ(w.workid(), ZxString("f-1"));
  EXPECT_EQ(w.effectivename(), ZxString("done-work-7-f-1"));
  ZxEvent all(7, -2, "done");
  EXPECT_EQ(all.effectivename(), ZxString("done-subjob-7-*"));
  ZxEvent c{ZxString("up-client-x")};
  c.jobid(3);
  EXPECT_EQ(c.effectivename(), ZxString("up-client-3"));
  ZxEvent t{ZxString("at-time-l-5")};
  EXPECT_EQ(t.effectivename(), ZxString("at-"));
}

// Empty text leaves the subid as it was, here -2 from the "*" before it, while text that is not a
// number sets it to 0.
TEST(ZxEvent, SubidText) {
  ZxEvent e;
  e.subidstring("*");
  EXPECT_EQ(e.subid(), -2);
  EXPECT_EQ(e.subidstring(), ZxString("*"));
  e.subidstring("");
  EXPECT_EQ(e.subid(), -2);
  e.subidstring("12");
  EXPECT_EQ(e.subidstring(), ZxString("12"));
  e.subidstring("x");
  EXPECT_EQ(e.subid(), 0);
}

// The process group stays with its own object under both the copy constructor and assignment.
// Giving c the value 5 beforehand shows that assignment leaves the target's value in place rather
// than resetting it.
TEST(ZxEvent, CopyLeavesPgrp) {
  ZxEvent a{ZxString("done-work-j-f")};
  a.pgrp(44);
  a.id(3);
  a.pid(12);
  a.extra("x");
  a.callback(2);
  a.flag(1);
  ZxEvent b(a);
  EXPECT_EQ(b.fullname(), a.fullname());
  EXPECT_EQ(b.id(), 3);
  EXPECT_EQ(b.pid(), 12);
  EXPECT_EQ(b.extra(), ZxString("x"));
  EXPECT_EQ(b.callback(), 2);
  EXPECT_EQ(b.flag(), 1);
  EXPECT_NE(b.pgrp(), 44);
  ZxEvent c;
  c.pgrp(5);
  c = a;
  EXPECT_EQ(c.pgrp(), 5);
  EXPECT_EQ(c.workid(), ZxString("f"));
}

// Fixes the packed layout byte for byte. The tags do not run in ascending order (11 follows 1, and
// 8 comes before 7), and the bytes are compared as a whole, so reordering the fields breaks this
// test even if every value is right. Start, interval and the empty text id are written although a
// subjob does not read them.
TEST(ZxEvent, GoldenBytes) {
  ZxEvent e{ZxString("done-subjob-lbl-3")};
  e.jobid(12);
  e.pid(12);
  e.pgrp(99);  // memory only
  e.extra("x");
  const Bytes want = kVersion + i32(1, 1) + str(11, "lbl") + i32(2, 12) + i32(3, 3) + str(4, "") +
                     str(8, "done") + str(7, "x") + i32(5, 0) + i32(6, -1) + i32(9, 0) +
                     i32(10, -1) + i32(12, 12) + i32(13, 0);
  EXPECT_EQ(packed(e), want);

  ZxEvent back;
  ASSERT_EQ(unpack(back, want), 0);
  EXPECT_EQ(back.fullname(), ZxString("done-subjob-lbl-3"));
  EXPECT_EQ(back.jobid(), 12);
  EXPECT_EQ(back.extra(), ZxString("x"));
  EXPECT_EQ(back.pgrp(), -1);
  EXPECT_EQ(packed(back), want);
}

// The second event is fetched by index after unpacking, so the order of the list has to survive
// along with the contents.
TEST(ZxEvent, ListPacksItsEvents) {
  ZxEventList l;
  l.append(new ZxEvent(ZxString("a-job-x")));
  l.append(new ZxEvent(ZxString("b-work-y-1")));
  Bytes b = packed(l);
  ZxEventList back;
  ASSERT_EQ(unpack(back, b), 0);
  ASSERT_EQ(back.length(), 2);
  EXPECT_EQ(back.get(1)->fullname(), ZxString("b-work-y-1"));
  EXPECT_EQ(back.type(), 17);
  EXPECT_EQ(back.typeXML(), ZxString("event_list"));
}

TEST(ZxEvent, XmlNamesAndRoundTrip) {
  ZxEvent e{ZxString("done-work-j-frame-1")};
  e.jobid(5);
  e.extra("a<b");
  ASSERT_TRUE(e.packXML());
  const std::string xml(e.packContents(), e.packSize());
  // Searching from the previous hit makes this a check of order as well as presence: an element
  // written too early is not found again.
  size_t last = 0;
  for (const char* n :
       {"<category>", "<label>", "<job_id>", "<sub_id>", "<text_id>", "<name>", "<extra>",
        "<start>", "<interval>", "<flag>", "<callback>", "<pid>", "<id>"}) {
    size_t at = xml.find(n, last);
    ASSERT_NE(at, std::string::npos) << n << "\n" << xml;
    last = at;
  }
  // The packed XML is a run of sibling elements, so it needs one enclosing element to form a
  // document. The "<" in the extra text has to be escaped on the way out, or it would read as
  // markup.
  const std::string doc = "<zx>" + xml + "</zx>";
  ZxEvent back;
  ASSERT_EQ(back.unpackXML(doc.data(), static_cast<int>(doc.size())), 0);
  EXPECT_EQ(back.fullname(), e.fullname());
  EXPECT_EQ(back.jobid(), 5);
  EXPECT_EQ(back.extra(), ZxString("a<b"));
  // Comparing the binary forms covers every packed field at once, including those not checked by
  // name above.
  EXPECT_EQ(packed(back), packed(e));
}
