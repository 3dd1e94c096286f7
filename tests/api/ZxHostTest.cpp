/*
 * Checks a host record: its packed and XML forms, the version numbers it derives from its
 * properties, copying, and the booking of resources. Setting the properties text, directly or by
 * decoding, looks up host.kiln_version and fills version, majorver and minorver, which are not
 * written as fields of their own. Booking goes through accept, which adds a job's reservation to
 * the used counts in the resources text, and release, which takes it back. Small helpers build
 * jobs and instances and read single fields or resources out of the results.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "ZxHost.h"
#include "ZxHostList.h"
#include "ZxPayloadBytes.h"
#include "ZxPropertyHash.h"
#include "ZxResourceHash.h"

using namespace zxbytes;

namespace {
// The top-level field headers (tag, type code) of packed bytes.
std::vector<std::pair<int, int>> headers(const std::string& bytes) {
  std::vector<std::pair<int, int>> out;
  // The first four bytes are the record version, not a field.
  size_t i = 4;
  while (i + 4 <= bytes.size()) {
    // Plain char may be signed, so without the cast a byte of 0x80 or more would turn negative and
    // spoil the tag or length built from it.
    auto u8at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    int tag = u8at(i) << 8 | u8at(i + 1), code = u8at(i + 2) << 8 | u8at(i + 3);
    out.emplace_back(tag, code);
    i += 4;
    auto be = [&](size_t k) {
      return static_cast<size_t>(u8at(k) << 24 | u8at(k + 1) << 16 | u8at(k + 2) << 8 |
                                 u8at(k + 3));
    };
    // The step over the body depends on the code: 1 is a four-byte integer, 3 a length and its
    // bytes, 4 a nested record whose length is in the second four of its eight header bytes. A
    // two-character string thus moves i by 4 + 2 = 6.
    if (code == 1) i += 4;
    if (code == 3) i += 4 + be(i);
    if (code == 4) i += 8 + be(i + 4);
  }
  return out;
}

ZxJob jobReserving(const char* reservations) {
  ZxJob job;
  job.reservations(reservations);
  return job;
}

ZxSubjob instanceWith(const char* allocations) {
  ZxSubjob s;
  s.allocations(allocations);
  return s;
}

// The resources text read back, so that slot order does not matter.
std::string resource(const ZxHost& h, const char* key) {
  ZxResourceHash r;
  r.revert(h.resources());
  const ZxResource* res = r.get(key);
  // A missing resource gives empty text, so a test can tell it from one with nothing booked, such
  // as "host.processors=0/8".
  return res ? text(res->fullname()) : "";
}
}  // namespace

TEST(ZxHostEncoding, FreshHostWritesSeventeenFieldsInTagOrder) {
  ZxHost h;
  // Empty and default values are written too, so the list is the same for a host nobody has filled
  // in. Tags 1, 4 and 8 to 11 are not written.
  const std::vector<std::pair<int, int>> expect = {
      {2, 3},  {3, 4},  {5, 3},  {6, 4},  {7, 3},  {12, 1}, {13, 3}, {14, 3}, {15, 3},
      {16, 3}, {17, 4}, {18, 3}, {19, 3}, {20, 3}, {21, 4}, {22, 3}, {23, 4}};
  EXPECT_EQ(headers(packed(h)), expect);
}

TEST(ZxHostEncoding, EveryStoredFieldRoundTripsButMemoryOnlyOnes) {
  ZxHost h;
  h.name("node01");
  h.cluster("/farm");
  h.description("rack 4");
  h.resources("host.processors=0/8");
  h.restrictions("r");
  h.stats("s");
  h.reason("why");
  h.properties("host.os=linux,host.kiln_version=7.5-1");
  h.groups("g1");
  h.locks("l");
  h.address(ZxAddress("10.1.2.3"));
  h.macaddress(ZxMacAddress("aa:bb:cc:dd:ee:ff"));
  h.recontact(5);
  h.requeue(6);
  h.flags(3);
  h.subjobs().append(new ZxSubjob);
  h.jobtypes("cmdrange");
  // Mode 0 goes through the packed bytes and mode 1 through XML; both have to give the same host.
  for (int mode = 0; mode < 2; ++mode) {
    ZxHost b;
    if (mode == 0) {
      ASSERT_EQ(unpack(b, packed(h)), ZxPack::kDecoded);
    } else {
      ASSERT_EQ(unpackXML(b, xml(h)), 0);
    }
    EXPECT_EQ(text(b.name()), "node01");
    EXPECT_EQ(text(b.cluster()), "/farm");
    EXPECT_EQ(text(b.description()), "rack 4");
    EXPECT_EQ(text(b.resources()), "host.processors=0/8");
    EXPECT_EQ(text(b.restrictions()), "r");
    EXPECT_EQ(text(b.stats()), "s");
    EXPECT_EQ(text(b.reason()), "why");
    EXPECT_EQ(text(b.groups()), "g1");
    EXPECT_EQ(text(b.locks()), "l");
    EXPECT_EQ(text(b.address().stringvalue()), "10.1.2.3");
    // The address was set in lower case and is given back in upper case.
    EXPECT_EQ(text(b.macaddress().value()), "AA:BB:CC:DD:EE:FF");
    EXPECT_EQ(b.flags(), 3);
    EXPECT_EQ(b.subjobs().length(), 1);
    EXPECT_EQ(text(b.jobtypes()), "cmdrange");
    EXPECT_EQ(b.recontact(), 0) << "memory only";
    EXPECT_EQ(b.requeue(), 0) << "memory only";
    EXPECT_EQ(text(b.version()), "7.5-1") << "derived on decoding";
    EXPECT_EQ(b.majorver(), 7);
    EXPECT_EQ(b.minorver(), 5);
  }
  std::string x = xml(h);
  const char* order[] = {
      "<name>",       "<address>",     "<cluster>",      "<state>",     "<resources>",  "<flags>",
      "<properties>", "<stats>",       "<restrictions>", "<groups>",    "<subjobs>",    "<locks>",
      "<reason>",     "<description>", "<mac_address>",  "<job_types>", "<last_update>"};
  size_t at = 0;
  for (const char* e : order) {
    // Each search starts where the last one matched, so an element that is missing or out of order
    // fails here.
    size_t k = x.find(e, at);
    ASSERT_NE(k, std::string::npos) << e;
    at = k;
  }
  // The search starts at the object because the text before it has a <version> element of its own,
  // for the format.
  EXPECT_EQ(x.find("<version>", x.find("<object")), std::string::npos);
}

TEST(ZxHostVersion, DerivedFromTheVersionProperty) {
  // The text is cut at the first dash and split at the dots: "7.5-1" gives 7 and 5. A part that is
  // not there counts as 0, so "8" gives 8 and 0, and "-3" gives 0 and 0. When the property occurs
  // twice the last one wins, and the same name under "global" does not count.
  struct Case {
    const char* properties;
    const char* version;
    int major, minor;
  } cases[] = {
      {"host.kiln_version=7.5-1", "7.5-1", 7, 5},
      {"host.os=linux,host.kiln_version=6.9-2", "6.9-2", 6, 9},
      {"host.kiln_version=8", "8", 8, 0},
      {"host.kiln_version=", "", 0, 0},
      {"host.kiln_version=-3", "-3", 0, 0},
      {"host.kiln_version=10.2.7", "10.2.7", 10, 2},
      {"host.kiln_version=7.1,host.kiln_version=8.2", "8.2", 8, 2},
      {"host . kiln_version = 9.3", "9.3", 9, 3},
      {"host.kiln_version='5.4 beta'", "5.4 beta", 5, 4},
      {"global.kiln_version=5.1,host.kiln_version=4.0", "4.0", 4, 0},
  };
  for (const Case& c : cases) {
    ZxHost h;
    h.properties(c.properties);
    EXPECT_EQ(text(h.version()), c.version) << c.properties;
    EXPECT_EQ(h.majorver(), c.major) << c.properties;
    EXPECT_EQ(h.minorver(), c.minor) << c.properties;
    // The third part of "10.2.7" is kept in version() but does not reach pointver.
    EXPECT_EQ(h.pointver(), 0);
    EXPECT_EQ(text(h.patchver()), "");
  }
}

TEST(ZxHostVersion, FindsWhatTheWholePropertyHashHolds) {
  const char* texts[] = {
      "host.kiln_version=1.2,host.os=linux,host.kiln_version=3.4",
      "host.os=linux,host.kiln_version={6.1},host.cpu=8", "host.kiln_version 2.2",
      "render.kiln_version=1.1", "host.kiln_version=value 1.9", "host.kiln_version=\"7.7\"",
      " host.kiln_version=2.1 ,host.os=linux", "host.os=linux,,host.kiln_version=3.3,",
      "\thost.kiln_version\t=\t4.4\r\n", "host.kiln_version=5.5,host.kiln_version",
      "host.kiln_version=value 1.9",
      // Blanks within the first eight bytes, where items are told apart fast.
      "host.os=linux,ho st.kiln_version=1.3", "hos\tt.kiln_version=2.6,host.kilnXversion=9.9",
      "host.os=linux,host.kil n_version=4.1,host.kiln_versio=0.1"};
  // Each text twice in a row and the list forward then backward: a worker's version never
  // comes from the worker decoded before it.
  std::vector<const char*> order;
  for (const char* t : texts) order.insert(order.end(), {t, t});
  order.insert(order.end(), std::rbegin(texts), std::rend(texts));
  for (const char* t : order) {
    // The property hash, which reads the whole text, sets the expected value. The host's own
    // lookup must agree with it on blanks, quotes, braces, empty items and duplicates.
    ZxPropertyHash hash;
    hash.revert(t);
    const ZxProperty* p = hash.get("host.kiln_version");
    ZxHost h;
    h.properties(t);
    EXPECT_EQ(text(h.version()), p ? text(p->value()) : "") << t;
  }
}

TEST(ZxHostVersion, WithoutThePropertyTheVersionStays) {
  ZxHost h;
  h.properties("host.os=linux");
  EXPECT_EQ(text(h.version()), "");
  EXPECT_EQ(h.majorver(), 0);
  h.properties("host.kiln_version=7.5");
  // This text has no version property, so the version from the line before stays, although
  // properties() no longer mentions it.
  h.properties("host.os=linux");
  EXPECT_EQ(text(h.version()), "7.5");
  EXPECT_EQ(h.minorver(), 5);

  ZxHost bare;  // copying a host without the property leaves the target's version
  bare.name("n");
  h = bare;
  EXPECT_EQ(text(h.version()), "7.5");
  EXPECT_EQ(text(h.name()), "n");
  EXPECT_EQ(text(h.properties()), "");
}

TEST(ZxHostVersion, ParseVersionString) {
  struct Case {
    const char* text;
    std::vector<std::string> parts;
  } cases[] = {{"6.9-2", {"6", "9"}}, {"", {}}, {"7", {"7"}}, {"1.2.3-4-5", {"1", "2", "3"}}};
  for (const Case& c : cases) {
    ZxStringList l;
    // What follows the first dash is dropped, so "1.2.3-4-5" gives 1, 2 and 3. Empty text gives an
    // empty list, not one empty part.
    ZxHost::_parseVersionString(c.text, l);
    std::vector<std::string> got;
    for (int i = 0; i < l.length(); ++i) got.push_back(text(*l.get(i)));
    EXPECT_EQ(got, c.parts) << c.text;
  }
}

TEST(ZxHostCopy, CopiesStoredFieldsAndSubjobItems) {
  ZxHost h;
  h.name("a");
  h.recontact(4);
  h.properties("host.kiln_version=9.1");
  h.subjobs().append(new ZxSubjob);
  ZxHost c(h);
  EXPECT_EQ(text(c.name()), "a");
  // A copy in memory takes recontact along, although the packed and XML forms leave it out.
  EXPECT_EQ(c.recontact(), 4);
  EXPECT_EQ(c.subjobs().length(), 1);
  // The items are copied, not shared: the two lists hold different objects.
  EXPECT_NE(c.subjobs().get(0), h.subjobs().get(0));
  EXPECT_EQ(c.majorver(), 9);
}

TEST(ZxHostBooking, PlainReservationAcceptedAndReleased) {
  ZxHost h;
  h.resources("host.processors=0/8");
  ZxJob job = jobReserving("host.processors=2");
  // The text reads used/total, so accepting a reservation of 2 turns 0/8 into 2/8.
  h.accept(job);
  EXPECT_EQ(resource(h, "host.processors"), "host.processors=2/8");
  h.release(job, instanceWith("host.processors=5"));  // not greedy: the slots do not count
  EXPECT_EQ(resource(h, "host.processors"), "host.processors=0/8");
}

TEST(ZxHostBooking, GreedyReservationReleasesTheInstancesSlots) {
  ZxHost h;
  h.resources("host.processors=0/8");
  // The plus sign makes the reservation greedy: it asks for at least 1 and takes all 8 free slots.
  // The job's text does not say how many were taken, so release has to read the 8 from the
  // instance; taking back 1 would leave 7/8.
  ZxJob job = jobReserving("host.processors=1+");
  h.accept(job);
  EXPECT_EQ(resource(h, "host.processors"), "host.processors=8/8");
  h.release(job, instanceWith("host.processors=8"));
  EXPECT_EQ(resource(h, "host.processors"), "host.processors=0/8");
}

TEST(ZxHostBooking, ReleaseIgnoresGlobalClassesAcceptBooksThem) {
  ZxHost h;
  h.resources("host.processors=0/8,global.licenses=0/4");
  ZxJob job = jobReserving("host.processors=1,global.licenses=2");
  h.accept(job);
  EXPECT_EQ(resource(h, "global.licenses"), "global.licenses=2/4");
  EXPECT_EQ(resource(h, "host.processors"), "host.processors=1/8");
  // Only the host class is given back: processors go from 1/8 to 0/8, while the licenses stay at
  // 2/4.
  h.release(job, instanceWith("host.processors=1"));
  EXPECT_EQ(resource(h, "global.licenses"), "global.licenses=2/4");
  EXPECT_EQ(resource(h, "host.processors"), "host.processors=0/8");
}

TEST(ZxHostBooking, ReservationOfAMissingResourceIsIgnored) {
  ZxHost h;
  h.resources("host.processors=0/8");
  ZxJob job = jobReserving("host.memory=100");
  // Accepting neither creates the missing resource nor changes the ones that are there.
  h.accept(job);
  EXPECT_EQ(resource(h, "host.processors"), "host.processors=0/8");
  EXPECT_EQ(resource(h, "host.memory"), "");
}

TEST(ZxHostFlags, NamesAndBits) {
  ZxHost h;
  EXPECT_EQ(text(h.flagsstring()), "0");
  int bits = h.flagsstring("3");
  EXPECT_EQ(bits, 3);
  EXPECT_EQ(h.flags(), 3);
  // The text made from the bits has to parse back to the same bits.
  EXPECT_EQ(h.flagsstring(text(h.flagsstring()).c_str()), 3);
}

TEST(ZxHostList, DecodesHostsWithDerivedVersions) {
  ZxHostList l;
  for (int i = 0; i < 3; ++i) {
    auto* h = new ZxHost;
    h->name(ZxString("n") += i);
    // The hosts get versions 7.0, 7.1 and 7.2. The version is not packed, so the minor number 2 of
    // the last host shows that decoding a list derives it for its items too.
    h->properties(ZxString("host.kiln_version=7.") += i);
    l.append(h);
  }
  ZxHostList back;
  ASSERT_EQ(unpack(back, packed(l)), ZxPack::kDecoded);
  ASSERT_EQ(back.length(), 3);
  EXPECT_EQ(back.get(2)->minorver(), 2);
  EXPECT_EQ(text(back.get(1)->name()), "n1");
}
