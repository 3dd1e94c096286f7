/*
 * Checks how the client finds the machine's Ethernet addresses, the login name and the domain. A
 * fake provider replaces the system's interface list and default route while it is in scope, so
 * ZxMacProvider, ZxConnection and ZxClient all answer from the same fixed data. Two further tests
 * query the real system and accept machines without Ethernet or without a user entry.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "ZxClient.h"
#include "ZxConnection.h"
#include "ZxLogCapture.h"
#include "ZxMacProvider.h"

namespace {
using Interface = ZxMacProvider::Interface;

// Six bytes are copied without a length check, so mac must hold at least six.
Interface iface(const char* name, int index, bool ethernet, std::vector<unsigned char> mac) {
  Interface i;
  i.name = name;
  i.index = index;
  i.ethernet = ethernet;
  for (int k = 0; k < 6; ++k) i.mac[k] = mac[k];
  return i;
}

// Installs itself on construction and puts the former provider back on destruction. Nested fakes
// must therefore end in reverse order, which scoping ensures.
class FakeProvider : public ZxMacProvider {
 public:
  FakeProvider(std::vector<Interface> all, const char* route)
      : _all(std::move(all)), _route(route) {
    _old = install(this);
  }
  ~FakeProvider() override { install(_old); }
  std::vector<Interface> interfaces() override { return _all; }
  ZxString defaultRoute() override { return _route; }

 private:
  std::vector<Interface> _all;
  ZxString _route;
  ZxMacProvider* _old = nullptr;
};

std::vector<std::string> texts(const std::vector<ZxString>& l) {
  std::vector<std::string> out;
  for (const ZxString& s : l) out.emplace_back(s.value());
  return out;
}

// The interfaces are listed out of index order on purpose: eth0 with index 2 comes after wlan0
// with index 3, so a result in list order would be noticed. tun0 has an address but is not
// Ethernet, and veth9 is Ethernet with an all-zero address; neither may appear.
const std::vector<Interface> kHost = {
    iface("wlan0", 3, true, {0xa4, 0x5e, 0x60, 0x01, 0x02, 0x03}),
    iface("lo", 1, false, {0, 0, 0, 0, 0, 0}),
    iface("tun0", 5, false, {1, 2, 3, 4, 5, 6}),
    iface("eth0", 2, true, {0x00, 0x1b, 0x63, 0x0a, 0x0b, 0x0c}),
    iface("veth9", 4, true, {0, 0, 0, 0, 0, 0}),
};
}  // namespace

// A usable default route moves its interface to the front; the others follow by index. For route
// wlan0 that gives index 3 and then 2, while an unusable or empty route leaves 2 and then 3.
TEST(ZxMacAddresses, PrimaryIsTheDefaultRoutesEthernetElseTheFirstByIndex) {
  struct Case {
    const char* route;
    std::vector<std::string> expect;
  };
  const Case cases[] = {
      {"wlan0", {"A4:5E:60:01:02:03", "00:1B:63:0A:0B:0C"}},
      {"eth0", {"00:1B:63:0A:0B:0C", "A4:5E:60:01:02:03"}},
      {"tun0", {"00:1B:63:0A:0B:0C", "A4:5E:60:01:02:03"}},   // not Ethernet
      {"veth9", {"00:1B:63:0A:0B:0C", "A4:5E:60:01:02:03"}},  // all zero
      {"", {"00:1B:63:0A:0B:0C", "A4:5E:60:01:02:03"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    FakeProvider host(kHost, c.route);
    EXPECT_EQ(texts(ZxMacProvider::ethernet(host)), c.expect);
    EXPECT_EQ(std::string(ZxConnection::primarymacaddress().value().value()), c.expect[0]);
    EXPECT_EQ(std::string(ZxClient::currentmacaddress().value().value()), c.expect[0]);
    ZxMacAddressList all;
    // The list is cleared before it is filled, so this entry must not add a third address.
    all.append(new ZxMacAddress(ZxString("stale")));
    EXPECT_TRUE(ZxConnection::getAllMacAddresses(all));
    ASSERT_EQ(all.length(), 2);
    EXPECT_EQ(std::string(all.get(0)->value().value()), c.expect[0]);
  }
}

TEST(ZxMacAddresses, NoEthernetGivesABlankAddressAndAnEmptyList) {
  FakeProvider host(
      {iface("lo", 1, false, {0, 0, 0, 0, 0, 0}), iface("eth0", 2, true, {0, 0, 0, 0, 0, 0})},
      "eth0");
  EXPECT_TRUE(ZxConnection::primarymacaddress().blank());
  ZxMacAddressList all;
  // Even when the call fails, the old entry must be gone.
  all.append(new ZxMacAddress(ZxString("stale")));
  EXPECT_FALSE(ZxConnection::getAllMacAddresses(all));
  EXPECT_EQ(all.length(), 0);
}

TEST(ZxMacAddresses, DefaultRouteFromTheRoutingTable) {
  const char* header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
  struct Case {
    std::string table;
    const char* expect;
  };
  // The default route is the row with destination 00000000 and the lowest flag bit, "up", set.
  // Flags 0003 has that bit and 0002 does not. The eth1 row names a network, so it is passed over.
  // A last row without a newline, a bare short header and an empty table give an empty name.
  const Case cases[] = {
      {std::string(header) + "eth1\t0010A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n" +
           "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\n",
       "eth0"},
      {std::string(header) + "eth0\t00000000\t0100A8C0\t0002\t0\t0\t0\t00000000\n", ""},  // down
      {std::string(header) + "eth1\t0010A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF", ""},
      {"", ""},
      {"Iface\tDestination\n", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string(ZxMacProvider::routeInterface(c.table).value()), c.expect) << c.table;
}

TEST(ZxMacAddresses, SystemListGivesWellFormedTexts) {
  ZxMacAddressList all;
  ZxConnection::getAllMacAddresses(all);  // a container may have none
  for (int i = 0; i < all.length(); ++i) {
    std::string t = all.get(i)->value().value();
    // Six pairs of hex digits and five colons make 12 + 5 = 17 characters.
    ASSERT_EQ(t.size(), 17u) << t;
    // The colons stand at positions 2, 5, 8, 11 and 14, where k % 3 is 2; the rest must be digits
    // or upper-case letters.
    for (size_t k = 0; k < t.size(); ++k)
      EXPECT_TRUE(k % 3 == 2 ? t[k] == ':' : std::isxdigit(t[k]) && !std::islower(t[k])) << t;
  }
}

TEST(ZxClientIdentity, UserIsTheRealUsersLoginName) {
  passwd entry{}, *found = nullptr;
  // The strings in entry point into this buffer, so it has to live as long as they are read.
  char buf[4096];
  ASSERT_EQ(getpwuid_r(getuid(), &entry, buf, sizeof buf, &found), 0);
  // getpwuid_r reports a missing entry as success with a null result, as can happen in containers.
  if (!found) GTEST_SKIP() << "this user id has no entry";
  zxtest::LogCapture log;
  EXPECT_EQ(std::string(ZxClient::currentuser().value()), entry.pw_name);
  EXPECT_TRUE(log.lines().empty());
}

TEST(ZxClientIdentity, UnknownUserIdGivesEmptyNameAndTwoLogLines) {
  zxtest::LogCapture log;
  // The test relies on the machine having no account with this id.
  const uid_t nobody = 2147483000u;
  EXPECT_EQ(ZxClient::_userof(nobody).length(), 0);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"WARNING: pw database entry not found for uid[2147483000]\n",
                                      "ERROR: couldn't validate user's login.\n"}));
}

// An empty name becomes a dot, while a given name comes back unchanged.
TEST(ZxClientIdentity, DomainFallsBackToDot) {
  EXPECT_EQ(std::string(ZxClient::currentdomain("").value()), ".");
  EXPECT_EQ(std::string(ZxClient::currentdomain("studio.example").value()), "studio.example");
}
