/*
 * Checks the XML form of the record classes in both directions. Filter, access and domain records
 * are held to their exact text, including element names and order; the other tests look for chosen
 * elements or compare values after a round trip. Three helpers carry the data: xml() encodes a
 * record into a string, fromXml() decodes such a text into a fresh object, and xmlRoundTrip()
 * joins the two, so a value survives only if writer and reader agree on its element.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZxAccess.h"
#include "ZxDomain.h"
#include "ZxFilter.h"
#include "ZxJobId.h"
#include "ZxJobStats.h"
#include "ZxState.h"
#include "ZxStatus.h"
#include "ZxStatusTally.h"
#include "ZxTime.h"
#include "ZxVariable.h"
#include "ZxVariableId.h"
#include "ZxWorkId.h"

namespace {
// Returns an own copy, cut by packSize(), so the text stays usable when the record is packed
// again. A failed packXML() is recorded but does not stop the test.
std::string xml(ZxPack& p) {
  EXPECT_TRUE(p.packXML());
  return std::string(p.packContents(), static_cast<size_t>(p.packSize()));
}

// packXML() gives two top elements; a reader takes them inside one more.
template <class T>
T fromXml(const std::string& text) {
  // T needs a default constructor, and the result goes back by value, so it must also be copyable
  // or movable.
  T out;
  std::string doc = "<zx>" + text + "</zx>";
  EXPECT_EQ(out.unpackXML(doc.data(), static_cast<int>(doc.size())), ZxPack::kXmlRead);
  return out;
}

template <class T>
T xmlRoundTrip(T& in) {
  return fromXml<T>(xml(in));
}
}  // namespace

// The value of a field travels as "name"; written out by hand.
TEST(ZxRecordXml, FilterGoldenWithTheRenamedValueElement) {
  // The third argument carries a sign and a value together: ">ana" must become one field with sign
  // ">" and value "ana". The second argument is the sign of the filter itself, and in XML both
  // signs are escaped.
  ZxFilter f("user", "<", ">ana");
  f.neg(1);
  const std::string golden =
      "<version>1</version>\n"
      "<object type = 'filter'>\n"
      "\t<name>user</name>\n"
      "\t<neg>1</neg>\n"
      "\t<fields>\n"
      "\t\t<object type = 'field_list'>\n"
      "\t\t\t<item>\n"
      "\t\t\t\t<object type = 'field'>\n"
      "\t\t\t\t\t<name>ana</name>\n"
      "\t\t\t\t\t<sign>&gt;</sign>\n"
      "\t\t\t\t</object>\n"
      "\t\t\t</item>\n"
      "\t\t</object>\n"
      "\t</fields>\n"
      "\t<sign>&lt;</sign>\n"
      "</object>";
  EXPECT_EQ(xml(f), golden);
  ZxFilter back = fromXml<ZxFilter>(golden);
  EXPECT_EQ(back.name(), ZxString("user"));
  EXPECT_EQ(back.neg(), 1);
  EXPECT_EQ(back.sign(), ZxString("<"));
  ASSERT_EQ(back.fields().length(), 1);
  EXPECT_EQ(back.fields().get(0)->value(), ZxString("ana"));
  EXPECT_EQ(back.fields().get(0)->sign(), ZxString(">"));
}

TEST(ZxRecordXml, AccessGoldenHasNoPasswordAndItsOwnNames) {
  ZxAccess a;
  a.name("ana");
  // The password is set only so that its absence from the golden text means something; a record
  // read back has an empty one.
  a.password("s3cret");
  a.groups("g");
  a.sudojobfilter("j");
  a.sudouserfilter("u");
  a.access(3);
  a.valid(0);
  // An empty group list and an unset time still write their elements, here a list object without
  // items and a time value of 0.
  const std::string golden =
      "<version>1</version>\n"
      "<object type = 'access'>\n"
      "\t<groups>g</groups>\n"
      "\t<sudo_job_filter>j</sudo_job_filter>\n"
      "\t<sudo_user_filter>u</sudo_user_filter>\n"
      "\t<name>ana</name>\n"
      "\t<access>3</access>\n"
      "\t<group_access>\n"
      "\t\t<object type = 'group_access_list'>\n"
      "\t\t</object>\n"
      "\t</group_access>\n"
      "\t<lastupdate>\n"
      "\t\t<object type = 'time'>\n"
      "\t\t\t<value>0</value>\n"
      "\t\t</object>\n"
      "\t</lastupdate>\n"
      "\t<valid>0</valid>\n"
      "</object>";
  EXPECT_EQ(xml(a), golden);
  ZxAccess back = fromXml<ZxAccess>(golden);
  EXPECT_EQ(back.sudojobfilter(), ZxString("j"));
  EXPECT_EQ(back.sudouserfilter(), ZxString("u"));
  EXPECT_EQ(back.valid(), 0);
  EXPECT_EQ(back.password(), ZxString(""));
}

TEST(ZxRecordXml, DomainCarriesItsValueAsName) {
  ZxDomain d("studio", "north", 4);
  EXPECT_EQ(xml(d),
            "<version>1</version>\n<object type = 'domain'>\n\t<name>studio</name>\n"
            "\t<id>4</id>\n\t<region>north</region>\n</object>");
  ZxDomain back = xmlRoundTrip(d);
  EXPECT_EQ(back.value(), ZxString("studio"));
  EXPECT_EQ(back.region(), ZxString("north"));
  EXPECT_EQ(back.id(), 4);
}

TEST(ZxRecordXml, TallyElementsAreTheCounterNamesInWireOrder) {
  ZxStatusTally t;
  // Only the first and the last counter are set, yet the loop below expects all eleven elements,
  // so untouched counters must be written too.
  t.running(1);
  t.badlogin(11);
  std::string text = xml(t);
  const char* order[] = {"running", "blocked", "complete", "pending", "suspended", "failed",
                         "killed",  "waiting", "unknown",  "warning", "badlogin"};
  size_t at = 0;
  for (const char* n : order) {
    // Searching from the previous hit makes the order count: a name that stands only before its
    // predecessor gives npos.
    size_t next = text.find(std::string("\t<") + n + ">", at);
    ASSERT_NE(next, std::string::npos) << n;
    at = next;
  }
  EXPECT_EQ(xmlRoundTrip(t).convert(), t.convert());
}

TEST(ZxRecordXml, SmallRecordsRoundTrip) {
  ZxStatus s(336);
  EXPECT_EQ(xmlRoundTrip(s).integervalue(), 336);
  ZxState st(257);
  EXPECT_EQ(xmlRoundTrip(st).integervalue(), 257);
  ZxTime tm(-12345);
  EXPECT_NE(xml(tm).find("<value>-12345</value>"), std::string::npos);
  EXPECT_EQ(xmlRoundTrip(tm).value(), -12345);
  // A sub id of -2 travels as that number but prints as "*", so the value read back is "1234.*".
  ZxJobId j(1234, -2);
  EXPECT_NE(xml(j).find("<sub_id>-2</sub_id>"), std::string::npos);
  EXPECT_EQ(xmlRoundTrip(j).value(), ZxString("1234.*"));
  // The value may itself contain a colon, and workid() is stored beside it without showing up in
  // the text: 12 and "a:b" give "12:a:b".
  ZxWorkId w(12, "a:b");
  w.workid(3);
  EXPECT_NE(xml(w).find("<work_id>3</work_id>"), std::string::npos);
  ZxWorkId wb = xmlRoundTrip(w);
  EXPECT_EQ(wb.value(), ZxString("12:a:b"));
  EXPECT_EQ(wb.workid(), 3);
}

TEST(ZxRecordXml, VariablesAndStatisticsRoundTrip) {
  ZxVariable v(12);
  // The number 12 and class 257 must come back as the prefix "12-scoped."; further down, 7 and
  // class 2 give "7-global.".
  v.cls(257);
  v.name("frame");
  // The "<" has to be escaped when written and restored when read, or it would open an element.
  v.value("a<b");
  v.lastupdate(ZxTime(9));
  std::string text = xml(v);
  EXPECT_NE(text.find("\t<last_update>\n"), std::string::npos);
  ZxVariable vb = xmlRoundTrip(v);
  EXPECT_EQ(vb.fullname(), ZxString("12-scoped.frame"));
  EXPECT_EQ(vb.value(), ZxString("a<b"));
  EXPECT_EQ(vb.lastupdate().value(), 9);

  ZxVariableId id(7, "out");
  id.cls(2);
  EXPECT_EQ(xmlRoundTrip(id).fullname(), ZxString("7-global.out"));

  ZxVariableHash h;
  // The variable is stored under its full name, so the lookup after the trip needs
  // "12-scoped.frame" and not just "frame".
  h.set(new ZxVariable(v), v.fullname());
  ZxVariableHash hb = xmlRoundTrip(h);
  ASSERT_NE(hb.get("12-scoped.frame"), nullptr);
  EXPECT_EQ(hb.get("12-scoped.frame")->value(), ZxString("a<b"));

  ZxJobStats js;
  js.jobid(4);
  js.subid(1);
  js.maxthreads(8);
  js.start(ZxTime(100));
  js.end(ZxTime(200));
  js.host("r7");
  text = xml(js);
  // The two memory limits are never set above, but their elements are expected all the same.
  for (const char* n :
       {"job_id", "sub_id", "threads", "start", "end", "max_memory", "max_swap", "host"})
    EXPECT_NE(text.find(std::string("\t<") + n + ">"), std::string::npos) << n;
  EXPECT_EQ(xmlRoundTrip(js).data(), js.data());
}

TEST(ZxRecordXml, ListsOfRecordsRoundTrip) {
  ZxAccessList l;
  auto* a = new ZxAccess;
  a->name("ana");
  auto* g = new ZxGroupAccess;
  g->fullname("12:comp");
  g->user("ana");
  // groupaccess() must give access to the record's own list, not a copy, or the appended entry
  // would be lost before packing.
  a->groupaccess().append(g);
  l.append(a);
  // A default record follows the filled one, to show that values of the first item do not carry
  // over into the second.
  l.append(new ZxAccess);
  ZxAccessList back = xmlRoundTrip(l);
  ASSERT_EQ(back.length(), 2);
  ASSERT_EQ(back.get(0)->groupaccess().length(), 1);
  EXPECT_EQ(back.get(0)->groupaccess().get(0)->fullname(), ZxString("12:comp"));
  EXPECT_EQ(back.get(0)->groupaccess().get(0)->user(), ZxString("ana"));
  EXPECT_EQ(back.get(1)->name(), ZxString(""));

  ZxJobIdList jl;
  // Sub ids run -2, -1, 0, so the first item prints "0.*" and the last "2.0".
  for (int i = 0; i < 3; ++i) jl.append(new ZxJobId(i, i - 2));
  ZxJobIdList jb = xmlRoundTrip(jl);
  ASSERT_EQ(jb.length(), 3);
  EXPECT_EQ(jb.get(0)->value(), ZxString("0.*"));
  EXPECT_EQ(jb.get(2)->value(), ZxString("2.0"));
}
