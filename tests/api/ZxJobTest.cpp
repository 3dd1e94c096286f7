/*
 * Checks the job record: defaults, setters, binary and XML encodings, copying, grouping key,
 * predicates and registration by type id. The encoding tests rest on a table of fields kept apart
 * from the one in ZxJob, so a change of tag, code, name or order in the class shows up as a
 * mismatch. Helpers walk packed bytes and XML text field by field, and fill makes a job with lists
 * and a child job for the round trips. The rest work on jobs in memory and often compare packed
 * bytes, which covers the encoded fields at once; values that are not encoded are checked by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ZxCallbackId.h"
#include "ZxFieldBytes.h"
#include "ZxJob.h"

using namespace zxbytes;

namespace {

// The job's encoding, typed in row by row: tag, type code, nested type id (0
// for none), XML name.
struct Field {
  int tag;
  int code;
  int nestedType;
  const char* xml;
};
// The order of the rows is part of the check: it is the order in which fields are written, and it
// does not follow the tags (31 and 32 come before 3). A new field needs its row at the place where
// the encoder writes it. Code 1 is an integer, 3 a text and 4 a nested record.
const std::vector<Field> kFields = {
    {1, 1, 0, "id"},
    {2, 1, 0, "pid"},
    {4, 1, 0, "priority"},
    {31, 1, 0, "local_order"},
    {32, 1, 0, "global_order"},
    {3, 1, 0, "pgrp"},
    {5, 3, 0, "user"},
    {38, 3, 0, "domain"},
    {35, 3, 0, "password"},
    {6, 4, 2, "status"},
    {7, 4, 6, "subjobs"},
    {8, 3, 0, "name"},
    {12, 1, 0, "cpus"},
    {85, 1, 0, "max_cpus"},
    {20, 1, 0, "todo"},
    {9, 3, 0, "cluster"},
    {10, 4, 5, "children"},
    {11, 4, 15, "agenda"},
    {13, 4, 47, "callbacks"},
    {14, 3, 0, "requirements"},
    {30, 3, 0, "reservations"},
    {34, 3, 0, "restrictions"},
    {36, 3, 0, "groups"},
    {37, 3, 0, "hosts"},
    {41, 3, 0, "host_order"},
    {15, 3, 0, "data"},
    {33, 3, 0, "queue"},
    {16, 3, 0, "prototype"},
    {17, 3, 0, "path"},
    {18, 3, 0, "reason"},
    {19, 3, 0, "logpath"},
    {21, 4, 32, "cpus_tally"},
    {22, 4, 32, "todo_tally"},
    {23, 4, 33, "time_submit"},
    {39, 4, 33, "time_start"},
    {24, 4, 33, "time_complete"},
    {26, 1, 0, "flags"},
    {27, 3, 0, "label"},
    {28, 3, 0, "account"},
    {29, 4, 49, "env"},
    {40, 3, 0, "kind"},
    {42, 1, 0, "server_id"},
    {43, 4, 33, "last_update"},
    {44, 1, 0, "timeout"},
    {47, 4, 121, "variables"},
    {48, 4, 2, "agenda_status"},
    {49, 4, 2, "subjob_status"},
    {50, 4, 154, "path_map"},
    {51, 1, 0, "retry_subjob"},
    {52, 1, 0, "retry_work"},
    {53, 3, 0, "omit_hosts"},
    {60, 3, 0, "omit_groups"},
    {54, 3, 0, "dependency"},
    {55, 4, 33, "deadline"},
    {56, 3, 0, "mail_address"},
    {57, 3, 0, "notes"},
    {58, 3, 0, "prototype_path"},
    {59, 4, 13, "source_host"},
    {61, 1, 0, "immediate_cpus"},
    {62, 4, 2, "mask_status"},
    {63, 4, 33, "eta"},
    {64, 3, 0, "range"},
    {65, 1, 0, "agenda_timeout"},
    {66, 1, 0, "auto_migrate_count"},
    {67, 1, 0, "retrywork_delay"},
    {68, 4, 15, "p_agenda"},
    {69, 1, 0, "p_agenda_priority"},
    {70, 1, 0, "p_agenda_cpus"},
    {71, 3, 0, "prod_show"},
    {72, 3, 0, "prod_shot"},
    {73, 3, 0, "prod_seq"},
    {74, 3, 0, "prod_client"},
    {75, 3, 0, "prod_dept"},
    {76, 3, 0, "prod_custom1"},
    {77, 3, 0, "prod_custom2"},
    {78, 3, 0, "prod_custom3"},
    {79, 3, 0, "prod_custom4"},
    {80, 3, 0, "prod_custom5"},
    {81, 3, 0, "preflights"},
    {82, 3, 0, "postflights"},
    {83, 3, 0, "agenda_preflights"},
    {84, 3, 0, "agenda_postflights"},
};

// Reads 4 bytes, highest first; the caller makes sure that at + 3 is inside the buffer. The top
// byte is made unsigned before the shift because a value of 0x80 or more moved up 24 bits does not
// fit an int. FF FF FF FF comes out as -1.
int word(const Bytes& b, size_t at) {
  return static_cast<int>((unsigned(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) |
                          b[at + 3]);
}

// Top-level element names of the job in its XML text, in order.
std::vector<std::string> xmlChildren(const std::string& xml) {
  // Relies on the writer's layout of one element per line, indented by tabs. If there is no object
  // element, both searches give npos and the result is empty.
  std::vector<std::string> out;
  size_t at = xml.find("<object");
  at = xml.find('\n', at);
  while (at != std::string::npos && at + 2 < xml.size()) {
    ++at;
    // Exactly one tab means a direct child of the object: a second tab is something deeper, and a
    // slash is the closing tag of a nested record.
    if (xml.compare(at, 2, "\t<") == 0 && xml[at + 2] != '/' && xml[at + 2] != '\t') {
      // A name ends at the bracket, or at a space when the element has attributes.
      size_t end = xml.find_first_of("> ", at + 2);
      out.push_back(xml.substr(at + 2, end - at - 2));
    }
    at = xml.find('\n', at);
  }
  return out;
}

// Tags of the top-level fields whose bytes differ between two packed jobs of
// the same layout.
std::vector<int> differingTags(const Bytes& a, const Bytes& b) {
  // Length of the field at p with its 4-byte header. An integer takes 4 more bytes, a text its
  // length word and characters, a nested record its type id, length word and body. The text
  // "render" takes 4 + 4 + 6 = 14. Only the low byte of the code is read, enough for the codes 1,
  // 3 and 4.
  auto size = [](const Bytes& x, size_t p) -> size_t {
    int code = x[p + 3];
    return 4 + (code == 1 ? 4 : code == 3 ? 4 + word(x, p + 4) : 8 + word(x, p + 8));
  };
  std::vector<int> out;
  // Both walks start behind the 4 version bytes.
  size_t pa = 4, pb = 4;
  while (pa + 4 <= a.size() && pb + 4 <= b.size()) {
    size_t la = size(a, pa), lb = size(b, pb);
    // A field that claims more bytes than are left ends the walk, and the check after the loop
    // then reports it.
    if (pa + la > a.size() || pb + lb > b.size()) break;
    if (!std::equal(a.begin() + pa, a.begin() + pa + la, b.begin() + pb, b.begin() + pb + lb))
      out.push_back((a[pa] << 8) | a[pa + 1]);
    // Each side moves by its own field's length, so a text that differs in length is reported once
    // and later fields still line up.
    pa += la;
    pb += lb;
  }
  // -1 is no tag: it says that one side had bytes left over, so an empty result means that the two
  // agree to the end.
  if (pa != a.size() || pb != b.size()) out.push_back(-1);
  return out;
}

// Returns what the last pack call left in the object, so packXML has to be called first.
std::string text(const ZxPack& p) {
  return std::string(p.packContents(), p.packSize());
}

// The result is the reader's own status; the callers expect 0 for success.
int readXML(ZxPack& p, const std::string& xml) {
  std::string doc = "<zx>" + xml + "</zx>";
  return p.unpackXML(doc.data(), static_cast<int>(doc.size()));
}

// Made with new to be appended to a list; the callers do not delete it.
ZxWork* work(const char* name) {
  ZxWork* w = new ZxWork;
  w->name(name);
  return w;
}

// A job with something in every kind of field, lists and a child job included.
void fill(ZxJob& j) {
  j.id(1234);
  j.pid(7);
  j.pgrp(8);
  j.priority(50);
  j.localorder(2);
  j.globalorder(3);
  j.user("ann");
  j.domain("farm");
  j.password("s3cret");
  j.name("render");
  j.cpus(4);
  j.max_cpus(8);
  j.cluster("/a");
  j.status(ZxStatus(ZxStatus::kRunning));
  j.timesubmit(ZxTime(100));
  j.deadline(ZxTime(5000));
  j.reservations("host.processors=2");
  j.data("(job=(frame=1))");
  // Two separate bits, so a mix-up between the flags as a number and as names would show.
  j.flags(4 | 512);
  j.retrywork_delay(5);
  j.prod_custom5("c5");
  j.agenda_postflights("post");
  j.serverid(3);
  ZxSubjob* s = new ZxSubjob;
  s->pid(1234);
  s->id(2);
  s->host("node1");
  j.subjobs().append(s);
  j.agenda().append(work("1"));
  j.agenda().append(work("2"));
  j.p_agenda().append(work("p"));
  ZxCallback* c = new ZxCallback;
  c->triggers("done-job-x");
  j.callbacks().append(c);
  ZxVariable* v = new ZxVariable(1234);
  v->name("frame");
  j.variables().append(v);
  // The child gets three agenda items against the parent's two, so tests can tell the two lists
  // apart after decoding or copying.
  ZxJob* child = new ZxJob;
  child->id(1235);
  child->agenda().append(work("a"));
  child->agenda().append(work("b"));
  child->agenda().append(work("c"));
  j.children().append(child);
}

}  // namespace

TEST(ZxJob, Defaults) {
  ZxJob j;
  EXPECT_EQ(j.id(), 1);
  EXPECT_EQ(j.cpus(), 1);
  // -1 marks these as not set, while the next group starts at a real 0.
  for (int v : {j.max_cpus(), j.priority(), j.pid(), j.pgrp(), j.p_agenda_priority(),
                j.p_agenda_cpus(), j.timeout(), j.agenda_timeout(), j.retrysubjob(), j.retrywork()})
    EXPECT_EQ(v, -1);
  for (int v :
       {j.globalorder(), j.localorder(), j.flags(), j.immediatecpus(), j.todo(),
        j.auto_migrate_count(), j.count(), j.watch(), j.subjobswaiting(), j.retrywork_delay()})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(j.serverid(), -1);
  EXPECT_TRUE(j.none());
  EXPECT_EQ(j.timesubmit().value(), 0);
  EXPECT_EQ(j.deadline().value(), 0);
  EXPECT_TRUE(j.sourcehost().blank());
  EXPECT_EQ(j.name().length(), 0);
  EXPECT_EQ(j.password().length(), 0);
  EXPECT_EQ(j.agenda().length() + j.p_agenda().length() + j.subjobs().length() +
                j.children().length() + j.callbacks().length() + j.variables().length(),
            0);
  EXPECT_EQ(j.type(), 1);
  EXPECT_EQ(j.typeXML(), ZxString("job"));
  ZxJobList l;
  EXPECT_EQ(l.type(), 5);
  EXPECT_EQ(l.typeXML(), ZxString("job_list"));
}

TEST(ZxJob, Setters) {
  ZxJob j;
  // Anything below 1 becomes 1, so the setter cannot leave a job without an instance.
  const std::pair<int, int> cpus[] = {{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {7, 7}};
  for (auto [in, out] : cpus) {
    j.cpus(in);
    EXPECT_EQ(j.cpus(), out) << in;
  }
  j.id(1234);
  EXPECT_EQ(j.sid(10), 4);
  j.id(-1234);
  // The remainder keeps the sign of the id: -1234 by 10 gives -4.
  EXPECT_EQ(j.sid(10), -4);
  j.name("render-long", 3);
  EXPECT_EQ(j.name(), ZxString("ren"));
  j.password("abcdef", 2);
  EXPECT_EQ(j.password(), ZxString("ab"));
  // Through a const reference only const methods can be called, so this also proves that the
  // predicates work on a job that may not be changed.
  const ZxJob& ro = j;
  j.status(ZxStatus(ZxStatus::kPending));
  EXPECT_TRUE(ro.pending());
  j.status(ZxStatus(ZxStatus::kWaiting));
  EXPECT_TRUE(ro.waiting());
}

TEST(ZxJobEncoding, DefaultJobFieldsByHand) {
  ZxJob j;
  Bytes b = packed(j);
  ASSERT_GE(b.size(), 4u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), kVersion);
  // Walk the bytes against the table: each field's header, then its value in a new job: an
  // empty text, a nested record of the field's type; the integers follow by hand below.
  size_t at = 4;
  for (const Field& f : kFields) {
    ASSERT_LE(at + 4, b.size()) << f.xml;
    EXPECT_EQ(Bytes(b.begin() + at, b.begin() + at + 4), head(f.tag, f.code)) << f.xml;
    at += 4;
    if (f.code == 1) {
      at += 4;
    } else if (f.code == 3) {
      EXPECT_EQ(word(b, at), 0) << f.xml;  // every text is empty
      at += 4;
    } else {
      EXPECT_EQ(word(b, at), f.nestedType) << f.xml;
      // Skips the type id, the length word and the body; the contents of nested records are not
      // looked at here.
      at += 8 + word(b, at + 4);
    }
  }
  // Nothing may follow the last row, so a field missing from the table fails here.
  EXPECT_EQ(at, b.size());
  // The numbers, by hand.
  const std::pair<int, int> ints[] = {{1, 1},   {2, -1},  {4, -1},  {31, 0},  {32, 0},
                                      {3, -1},  {12, 1},  {85, -1}, {20, 0},  {26, 0},
                                      {42, -1}, {44, -1}, {51, -1}, {52, -1}, {61, 0},
                                      {65, -1}, {66, 0},  {67, 0},  {69, -1}, {70, -1}};
  for (auto [tag, v] : ints) {
    ZxJob one;
    // A new job's id is already 1, so it is moved away first; otherwise tag 1 would pass without
    // being decoded.
    one.id(99);
    ASSERT_EQ(unpack(one, kVersion + i32(tag, v)), 0);
    Bytes again = packed(one);
    size_t p = 4;
    for (const Field& f : kFields) {
      if (f.tag == tag) {
        EXPECT_EQ(Bytes(again.begin() + p, again.begin() + p + 8), i32(tag, v));
        break;
      }
      // Steps over the fields in front of the wanted tag, with the same length rule as
      // differingTags.
      p += 4 + (f.code == 1 ? 4 : f.code == 3 ? 4 + word(again, p + 4) : 8 + word(again, p + 8));
    }
  }
  // Empty lists are a count of 0.
  EXPECT_EQ(packed(j.agenda()), kVersion + i32(1, 0));
}

TEST(ZxJobEncoding, FieldOrderFollowsTheTable) {
  ZxJob j;
  fill(j);
  std::vector<int> codes;
  std::vector<int> tags = fieldTags(packed(j), &codes);
  ASSERT_EQ(tags.size(), kFields.size());
  for (size_t i = 0; i < kFields.size(); ++i) {
    EXPECT_EQ(tags[i], kFields[i].tag) << i;
    EXPECT_EQ(codes[i], kFields[i].code) << i;
  }
  const std::vector<int> first = {1, 2, 4, 31, 32, 3, 5, 38, 35};
  EXPECT_EQ(std::vector<int>(tags.begin(), tags.begin() + 9), first);
  // These tags must stay free in the encoding.
  for (int unused : {25, 45, 46}) EXPECT_EQ(std::count(tags.begin(), tags.end(), unused), 0);
  // The table in the code is the same table.
  const auto& rows = ZxJob::fields().rows();
  ASSERT_EQ(rows.size(), kFields.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].tag, kFields[i].tag);
    EXPECT_STREQ(rows[i].xml, kFields[i].xml);
  }
}

TEST(ZxJobEncoding, RepackGivesTheSameBytes) {
  ZxJob j;
  fill(j);
  Bytes b = packed(j);
  ZxJob back;
  ASSERT_EQ(unpack(back, b), 0);
  EXPECT_FALSE(back.faulted());
  // Equal bytes show that nothing encoded was lost. The reads below add that the values sit behind
  // the right accessors, nested ones included.
  EXPECT_EQ(packed(back), b);
  EXPECT_EQ(back.password(), ZxString("s3cret"));
  ASSERT_EQ(back.children().length(), 1);
  EXPECT_EQ(back.children().get(0)->agenda().length(), 3);
  EXPECT_EQ(back.subjobs().get(0)->host(), ZxString("node1"));
  EXPECT_EQ(back.callbacks().get(0)->triggers(), ZxString("done-job-x"));
  EXPECT_EQ(back.deadline().value(), 5000);
}

TEST(ZxJobEncoding, MemoryOnlyFieldsStayOut) {
  ZxJob j;
  // These three are set to values other than 0, so a decoded 0 means that they were not sent.
  j.count(5);
  j.watch(6);
  j.subjobswaiting(7);
  ZxJob back;
  ASSERT_EQ(unpack(back, packed(j)), 0);
  EXPECT_EQ(back.count(), 0);
  EXPECT_EQ(back.watch(), 0);
  EXPECT_EQ(back.subjobswaiting(), 0);
  EXPECT_EQ(packed(back), packed(j));
}

TEST(ZxJobEncoding, DecodingQuirks) {
  ZxJob a;
  // Tags 1 and 85 are far apart in the table, and the bytes hold nothing in between: missing
  // fields are no error.
  ASSERT_EQ(unpack(a, kVersion + i32(1, 42) + i32(85, 9)), 0);
  EXPECT_EQ(a.id(), 42);
  EXPECT_EQ(a.max_cpus(), 9);
  ZxJob fresh;
  a.id(1);
  a.max_cpus(-1);
  // With the two decoded fields set back to their defaults, equal bytes prove that no other
  // encoded field was touched.
  EXPECT_EQ(packed(a), packed(fresh));

  ZxJob b;  // tag 25 is nobody's; a known tag with another code is skipped too
  ASSERT_EQ(unpack(b, kVersion + i32(25, 3) + str(12, "9") + i32(44, 5) + i32(44, 6)), 0);
  EXPECT_EQ(b.cpus(), 1);
  EXPECT_EQ(b.timeout(), 6);  // read twice, the later wins

  // Tag 7 carrying an agenda list instead of an instance list: the rest of the
  // job is skipped.
  ZxJob c;
  // The id comes before the bad record and is kept, while name and cpus come after it and stay at
  // their defaults. The result is not 0, so the caller can tell that the job is incomplete.
  Bytes bad = kVersion + i32(1, 77) + nested(7, 15, i32(1, 1) + nested(10, 14, Bytes{})) +
              str(8, "never") + i32(12, 5);
  EXPECT_NE(unpack(c, bad), 0);
  EXPECT_EQ(c.id(), 77);
  EXPECT_EQ(c.subjobs().length(), 0);
  EXPECT_EQ(c.name().length(), 0);
  EXPECT_EQ(c.cpus(), 1);

  // Lists append what they decode.
  ZxJob three;
  for (const char* n : {"1", "2", "3"}) three.agenda().append(work(n));
  ZxJob two;
  two.agenda().append(work("x"));
  two.agenda().append(work("y"));
  // 2 items were there and 3 are decoded, giving 5. To replace a list, decode into a new job.
  ASSERT_EQ(unpack(two, packed(three)), 0);
  EXPECT_EQ(two.agenda().length(), 5);
}

TEST(ZxJobEncoding, TruncatedBytesKeepWhatWasRead) {
  ZxJob j;
  fill(j);
  Bytes b = packed(j);
  // The first field ends at byte 12, so a cut at 10 falls inside the id and a cut at 40 inside the
  // fifth field, which spans 36 to 44. The last cut takes one byte off the final text.
  for (size_t cut : {size_t(10), size_t(40), b.size() / 2, b.size() - 1}) {
    ZxJob back;
    unpack(back, Bytes(b.begin(), b.begin() + cut));
    // From 12 bytes on the id is complete and must have been read.
    if (cut >= 12) {
      EXPECT_EQ(back.id(), 1234) << cut;
    }
    // The last row of the table is incomplete in each of these cuts, and a text with a byte
    // missing is dropped as a whole, not kept in part.
    EXPECT_EQ(back.agenda_postflights().length(), 0) << cut;
  }
}

TEST(ZxJobXml, ElementNamesFollowTheTable) {
  ZxJob j;
  ASSERT_TRUE(j.packXML());
  std::vector<std::string> names = xmlChildren(text(j));
  std::vector<std::string> want;
  for (const Field& f : kFields) want.push_back(f.xml);
  // The whole text is added to the failure message, as a list of names alone does not show where
  // the layout changed.
  EXPECT_EQ(names, want) << text(j);
}

TEST(ZxJobXml, ReadsBackAndRepacks) {
  ZxJob j;
  fill(j);
  ASSERT_TRUE(j.packXML());
  const std::string xml = text(j);
  EXPECT_NE(xml.find("<retrywork_delay>5</retrywork_delay>"), std::string::npos);
  ZxJob back;
  ASSERT_EQ(readXML(back, xml), 0);
  EXPECT_EQ(back.retrywork_delay(), 5);
  EXPECT_EQ(back.name(), ZxString("render"));
  EXPECT_EQ(back.password(), ZxString("s3cret"));
  EXPECT_EQ(back.children().length(), 1);
  ASSERT_TRUE(back.packXML());
  EXPECT_EQ(text(back), xml);
  // And the binary form of what came through XML is the original's.
  EXPECT_EQ(differingTags(packed(back), packed(j)), std::vector<int>{});
}

TEST(ZxJobXml, MissingElementsKeepDefaults) {
  ZxJob back;
  // The unknown element is passed over and the call still succeeds; only the id is taken from the
  // text.
  ASSERT_EQ(readXML(back,
                    "<version>1</version><object type='job'><id>5</id>"
                    "<bogus>1</bogus></object>"),
            0);
  EXPECT_EQ(back.id(), 5);
  EXPECT_EQ(back.cpus(), 1);
  EXPECT_EQ(back.priority(), -1);
}

TEST(ZxJobOps, CopyIsDeep) {
  ZxJob src;
  fill(src);
  src.count(11);
  src.watch(12);
  src.subjobswaiting(13);
  src.reason("why");
  src.maskstatus(ZxStatus(ZxStatus::kBlocked));
  ZxJob dst;
  dst.count(1);
  dst.watch(2);
  // An item that the copy has to remove: 2 items are expected afterwards, where decoding would
  // have appended and given 3.
  dst.agenda().append(work("old"));
  dst.copy(src);
  // count and watch stay the target's own, while subjobswaiting, which is not encoded either, is
  // copied. The byte comparison cannot see these, hence the separate checks.
  EXPECT_EQ(dst.count(), 1);
  EXPECT_EQ(dst.watch(), 2);
  EXPECT_EQ(dst.subjobswaiting(), 13);
  EXPECT_EQ(dst.reason(), ZxString("why"));
  EXPECT_TRUE(dst.maskstatus().blocked());
  ASSERT_EQ(dst.agenda().length(), 2);
  ASSERT_EQ(dst.children().length(), 1);
  EXPECT_EQ(packed(dst), packed(src));  // the copied bytes are the source's
  ZxJob* child = dst.children().get(0);
  ASSERT_EQ(child->agenda().length(), 3);
  // Different pointers at two levels show that the child and its agenda items were made anew. With
  // shared items, the renaming below would reach the source and deleting both jobs would free them
  // twice.
  EXPECT_NE(child, src.children().get(0));
  EXPECT_NE(child->agenda().get(0), src.children().get(0)->agenda().get(0));
  child->agenda().get(0)->name("changed");
  dst.agenda().get(0)->name("changed");
  EXPECT_EQ(src.children().get(0)->agenda().get(0)->name(), ZxString("a"));
  EXPECT_EQ(src.agenda().get(0)->name(), ZxString("1"));

  ZxJob constructed(src);
  // A new object has no count or watch of its own to keep, so both are the defaults and not the
  // source's 11 and 12.
  EXPECT_EQ(constructed.count(), 0);
  EXPECT_EQ(constructed.watch(), 0);
  EXPECT_EQ(packed(constructed), packed(src));
  ZxJob assigned;
  assigned = src;
  EXPECT_EQ(packed(assigned), packed(src));
  // Copying empties the target's lists, so a job copied onto itself without a check would lose its
  // own items.
  assigned = assigned;  // self-assignment keeps everything
  EXPECT_EQ(packed(assigned), packed(src));
}

// Nested records left at their defaults are read, copied and encoded as defaults without being
// made; a record written to is one of its own, and decoding writes into it as before.
TEST(ZxJobOps, NestedRecordsReadAsDefaultsUntilWritten) {
  ZxJob pristine;
  const Bytes defaults = packed(pristine);
  ZxJob written;
  written.agenda().append(work("w"));
  written.env().set_cwd("/w");
  written.pathmap();
  ZxJob fresh;
  ASSERT_EQ(unpack(fresh, defaults), 0);
  // The const reference makes sure that the reads below use the const accessors, which cannot be
  // the ones that hand out a record for writing.
  const ZxJob& view = fresh;
  EXPECT_EQ(view.agenda().length() + view.children().length() + view.callbacks().length(), 0);
  EXPECT_EQ(view.env().cwd().length(), 0);
  ZxEnv seen = view.env(), none;
  EXPECT_EQ(packed(seen), packed(none));
  // Reading must leave no trace: the bytes are still those of a new job.
  EXPECT_EQ(packed(fresh), defaults);

  // Decoding the defaults into records already written goes through them as before: lists
  // append, and an empty text keeps what the record holds.
  ASSERT_EQ(unpack(written, defaults), 0);
  EXPECT_EQ(written.env().cwd(), ZxString("/w"));
  ASSERT_EQ(written.agenda().length(), 1);

  // Copies between written and default records, both ways.
  ZxJob withEnv;
  withEnv.env(ZxString("HOME=/x"));
  ZxJob back;
  ASSERT_EQ(unpack(back, packed(withEnv)), 0);
  EXPECT_EQ(packed(back.env()), packed(withEnv.env()));
  ZxJob copy(back);
  EXPECT_EQ(packed(copy), packed(withEnv));
  // The target holds a written env and the source a default one, so the copy has to go back to
  // defaults.
  copy = fresh;
  EXPECT_EQ(packed(copy), defaults);
  // back was the source of copy; that it still has its env shows that the two did not share one
  // record.
  EXPECT_EQ(packed(back.env()), packed(withEnv.env()));
}

TEST(ZxJobOps, BaseCopiesTheBaseSettingsOnly) {
  ZxJob other;
  fill(other);
  other.reason("other's reason");
  other.sourcehost(ZxAddress(ZxString("10.0.0.1")));
  other.p_agenda_priority(9);
  other.env(ZxString("HOME=/x"));
  ZxJob j;
  j.agenda().append(work("mine"));
  j.reason("mine");
  j.p_agenda_priority(1);
  // Settings such as name, priority, password, deadline and env are taken over. Reason, source
  // host and p_agenda_priority stay as they were, and so do the lists: the one agenda item of j
  // remains and none of the other's items arrive.
  j.base(other);
  EXPECT_EQ(j.name(), ZxString("render"));
  EXPECT_EQ(j.priority(), 50);
  EXPECT_EQ(j.password(), ZxString("s3cret"));
  EXPECT_EQ(j.deadline().value(), 5000);
  EXPECT_EQ(j.prod_custom5(), ZxString("c5"));
  ZxJob envs;
  // Env records are compared through the bytes of two jobs or records, so this job is made just to
  // hold the same env.
  envs.env(other.env());
  EXPECT_EQ(packed(j.env()), packed(envs.env()));
  EXPECT_EQ(j.reason(), ZxString("mine"));
  EXPECT_TRUE(j.sourcehost().blank());
  EXPECT_EQ(j.p_agenda_priority(), 1);
  ASSERT_EQ(j.agenda().length(), 1);
  EXPECT_EQ(j.agenda().get(0)->name(), ZxString("mine"));
  EXPECT_EQ(j.subjobs().length() + j.callbacks().length() + j.variables().length() +
                j.children().length() + j.p_agenda().length(),
            0);
}

TEST(ZxJobOps, Stub) {
  ZxJob j;
  j.cluster("/a");
  j.priority(5);
  // The key is "/a", then priority 5, then a 0 each for flags, local order, global order, watch
  // and deadline. Empty texts add nothing, and no separator is put between the parts.
  EXPECT_EQ(j.stub(), ZxString("/a500000"));
  ZxJob k(j);
  k.name("other");
  // Name is not part of the key, so jobs that differ just in name share it. watch is part of it,
  // although it is not encoded.
  EXPECT_EQ(k.stub(), j.stub());
  k.watch(1);
  EXPECT_NE(k.stub(), j.stub());
  ZxJob all;
  all.cluster("c");
  all.priority(1);
  all.reservations("r");
  all.restrictions("s");
  all.requirements("q");
  all.groups("g");
  all.hosts("h");
  all.flags(2);
  all.localorder(3);
  all.globalorder(4);
  all.watch(5);
  all.omithosts("o");
  all.omitgroups("p");
  all.deadline(ZxTime(-6));
  // Each field has a value of its own, so the text shows the order: cluster, priority,
  // reservations, restrictions, requirements, groups, hosts, flags, local order, global order,
  // watch, omitted hosts, omitted groups, deadline.
  EXPECT_EQ(all.stub(), ZxString("c1rsqgh2345op-6"));
}

TEST(ZxJobOps, Predicates) {
  ZxJob j;
  j.flags(4);
  // The flag 4 alone is not enough: a grid job also needs more than one instance.
  EXPECT_FALSE(j.grid());
  j.cpus(2);
  EXPECT_TRUE(j.grid());
  j.flags(512);
  EXPECT_FALSE(j.grid());
  EXPECT_TRUE(j.elite());
  // 513 is 512 + 1: the bit is tested, not the whole number.
  j.flags(513);
  EXPECT_TRUE(j.elite());
  j.flags(0);
  EXPECT_FALSE(j.elite());
  // What counts is a host.processors reservation above 1, wherever it stands in the list; the
  // amount of another resource does not matter.
  const std::pair<const char*, bool> mp[] = {{"host.processors=2", true},
                                             {"host.processors=1", false},
                                             {"license.paint=3", false},
                                             {"", false},
                                             {"license.paint=3,host.processors=4", true}};
  for (auto [text, want] : mp) {
    j.reservations(text);
    EXPECT_EQ(j.multiprocessor(), want) << text;
  }
}

TEST(ZxJobOps, FlagNames) {
  ZxJob j;
  EXPECT_EQ(j.flagsstring(), ZxString("0"));
  // This bit must be gone afterwards: names replace the flags and are not added to them. grid and
  // elite are 4 + 512 = 516.
  j.flags(1 << 30);
  j.flagsstring("grid,elite");
  EXPECT_EQ(j.flags(), 516);
  // A text that is a number is taken as the value itself.
  j.flagsstring("12");
  EXPECT_EQ(j.flags(), 12);
  j.flags(4);
  EXPECT_EQ(j.flagsstring(), ZxString("grid"));
}

TEST(ZxJobOps, Package) {
  ZxPackage p("job", "");
  p.set("frame", "1");
  // Brackets, the equals sign and the backslash have a meaning in the compact form, so the value
  // comes back right only if they are escaped.
  p.set("path", "(a=b)\\");
  ZxJob j;
  j.package(p);
  EXPECT_EQ(j.data(), p.compact());
  // The getter builds a new package from the data text, and the caller has to delete it.
  ZxPackage* back = j.package();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->compact(), p.compact());
  EXPECT_EQ(back->name(), ZxString("job"));
  delete back;
}

TEST(ZxJobPassword, KeepsItsWipeFlag) {
  ZxJob j;
  EXPECT_TRUE(j.password().secure());
  ZxString plain("pw");
  ASSERT_FALSE(plain.secure());
  // The flag belongs to the job's field: assigning an unmarked string brings in its text but does
  // not clear the mark.
  j.password(plain);
  EXPECT_TRUE(j.password().secure());
  j.password(ZxString(""));
  EXPECT_TRUE(j.password().secure());
  j.password("x", 1);
  // Five ways for a password to reach another job: copy constructor, assignment, base, binary
  // decoding and XML. Each has to leave the mark on the target.
  ZxJob c(j), d, e, u, x;
  d = j;
  e.base(j);
  ASSERT_EQ(unpack(u, packed(j)), 0);
  ASSERT_TRUE(j.packXML());
  ASSERT_EQ(readXML(x, text(j)), 0);
  for (const ZxJob* k : {&c, &d, &e, &u, &x}) {
    EXPECT_EQ(k->password(), ZxString("x"));
    EXPECT_TRUE(k->password().secure());
  }
  // A child job's password is a job's password too.
  ZxJob parent;
  parent.children().append(new ZxJob(j));
  ZxJob copy(parent);
  EXPECT_TRUE(copy.children().get(0)->password().secure());
}

TEST(ZxJobRegistry, MessageContentsAreMadeByTypeId) {
  struct Row {
    int id;
    bool content;
  };
  const Row rows[] = {
      {zxtype::ZxJob, true},         {zxtype::ZxJobList, true},      {zxtype::ZxSubjob, true},
      {zxtype::ZxSubjobList, false}, {zxtype::ZxEvent, true},        {zxtype::ZxEventList, true},
      {zxtype::ZxCallback, false},   {zxtype::ZxCallbackList, true}, {zxtype::ZxCallbackId, true}};
  for (const Row& r : rows) {
    // make gives null for a type that is not registered as content. An instance list and a single
    // callback are such types, though the single instance and the callback list are registered.
    ZxPack* p = ZxContent::make(r.id);
    if (!r.content) {
      EXPECT_EQ(p, nullptr) << r.id;
      continue;
    }
    ASSERT_NE(p, nullptr) << r.id;
    EXPECT_EQ(p->type(), r.id);
    delete p;
  }
  ZxPack* j = ZxContent::make(zxtype::ZxJob);
  ASSERT_TRUE(j);
  EXPECT_EQ(j->typeXML(), ZxString("job"));
  // The static cast relies on the type checked just above. One instance shows that the object was
  // built with a job's normal defaults.
  EXPECT_EQ(static_cast<ZxJob*>(j)->cpus(), 1);
  delete j;
}
