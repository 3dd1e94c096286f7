// The farm's users and permissions: permission orders applied and recorded, refused ones
// changing nothing, the user list carrying each user's permission word, and the users' options.

#include "FarmsimFixture.h"
#include "ZxAccess.h"
#include "ZxAdminOrder.h"
#include "ZxError.h"
#include "ZxStringList.h"
#include "zxadmin.h"
#include "zxquery.h"
#include "zxsettings.h"

namespace farmtest {
namespace {

// The starting point for each test here: ann holds bit 0x1, bob is listed with no bits, and the
// account running the test is an administrator. An order is therefore accepted unless the test
// takes that right away or sends something the farm refuses.
class FarmsimUsers : public FarmsimTest {
 protected:
  // The order matters: start() provides the farm that the three calls on it need. The client
  // library's supervisor is set for the whole process, because the zxadmin and zxquery calls are
  // given no address of their own.
  void SetUp() override {
    FarmsimTest::SetUp();
    start();
    zxsetsupervisor("127.0.0.1");
    farm->setPermissions("ann", 0x1);
    farm->setPermissions("bob", 0);
    farm->setAdmin(ZxClient::currentuser().value(), true);
  }
  // The supervisor setting outlives the fixture object, so a null string clears it before the next
  // test.
  void TearDown() override {
    zxsetsupervisor(ZxString());
    FarmsimTest::TearDown();
  }

  // Sends the order through the client library's own call and returns its verdict, which is false
  // for a refused order. The bits are sent for "drop" as well, where the tests pass 0 or a value
  // that changes nothing.
  static bool order(const char* method, int bits, std::vector<const char*> users) {
    ZxStringList names;
    for (const char* u : users) names.append(new ZxString(u));
    return zxadminuserperm(ZxString(method), bits, names);
  }
};

TEST_F(FarmsimUsers, OrdersAddAndDeleteBitsAndAreRecorded) {
  EXPECT_EQ(userWords(), (std::map<std::string, int>{{"ann", 0x1}, {"bob", 0}}));
  // ann goes from 0x1 to 0x801, then 0x819, and deleting 0x11 leaves 0x808. bob gets 0x18 from the
  // second order and keeps its 0x10, since the delete names ann alone.
  EXPECT_TRUE(order("add", 0x800, {"ann"}));
  EXPECT_TRUE(order("add", 0x8 | 0x10, {"ann", "bob"}));
  EXPECT_TRUE(order("delete", 0x1 | 0x10, {"ann"}));
  EXPECT_EQ(userWords(), (std::map<std::string, int>{{"ann", 0x808}, {"bob", 0x18}}));

  // Records stand in the order the orders were sent, so index 0 is the first "add" and index 1 the
  // one naming both users.
  const std::vector<farmsim::PermissionChange> changes = farm->permissionChanges();
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].action, 3);
  EXPECT_EQ(changes[0].method, "add");
  EXPECT_EQ(changes[0].value, 0x800);
  EXPECT_EQ(changes[0].users, std::vector<std::string>{"ann"});
  EXPECT_EQ(changes[0].requester, ZxClient::currentuser().value());
  EXPECT_TRUE(changes[0].applied);
  EXPECT_EQ(changes[1].users, (std::vector<std::string>{"ann", "bob"}));
}

TEST_F(FarmsimUsers, RefusedOrdersChangeNothingButAreRecorded) {
  // Two of the cases put ann beside a name the farm refuses. ann's bits must stay 0x1 even so: an
  // order is applied to all its users or to none.
  const struct {
    const char* what;
    const char* method;
    std::vector<const char*> users;
    bool admin;
  } cases[] = {
      {"not an administrator", "add", {"ann"}, false},
      {"unknown user", "add", {"ann", "zed"}, true},
      {"unknown method", "grant", {"ann"}, true},
      {"the default entry", "set", {"ann", ""}, true},
      {"unknown user dropped", "drop", {"zed"}, true},
  };
  for (const auto& c : cases) {
    // Set afresh on each pass, so the right withdrawn for the first case is back for the others
    // and they fail for their own reason.
    farm->setAdmin(ZxClient::currentuser().value(), c.admin);
    EXPECT_FALSE(order(c.method, 0x800, c.users)) << c.what;
    EXPECT_FALSE(farm->permissionChanges().back().applied) << c.what;
  }
  EXPECT_EQ(farm->permissionChanges().size(), 5u);
  EXPECT_EQ(userWords(), (std::map<std::string, int>{{"ann", 0x1}, {"bob", 0}}));
}

// "set" replaces the whole word, so ann's 0x1 is gone from 0x40000010. It also lists a user
// unknown until then, where "add" refuses one. bob, not named, stays at 0.
TEST_F(FarmsimUsers, SetGivesExactlyTheBitsAndMakesUsersDropRemovesThem) {
  EXPECT_TRUE(order("set", 0x40000000 | 0x10, {"ann", "newbie"}));
  EXPECT_EQ(userWords(),
            (std::map<std::string, int>{{"ann", 0x40000010}, {"bob", 0}, {"newbie", 0x40000010}}));
  EXPECT_TRUE(order("drop", 0, {"ann", "bob"}));
  EXPECT_EQ(userWords(), (std::map<std::string, int>{{"newbie", 0x40000010}}));
  const std::vector<farmsim::PermissionChange> changes = farm->permissionChanges();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].method, "drop");
  EXPECT_EQ(changes[1].users, (std::vector<std::string>{"ann", "bob"}));
  EXPECT_TRUE(changes[1].applied);
}

// Builds the message by hand because zxadminuserperm gives only true or false, while this test
// needs the reply's tag and error number.
TEST_F(FarmsimUsers, AnOrderFromOutsideTheAdministratorsIsRefusedWithTagThree) {
  farm->setAdmin(ZxClient::currentuser().value(), false);
  for (const char* method : {"set", "drop", "add", "delete"}) {
    auto* request = new ZxAdminOrder;
    request->action(3);
    request->method(method);
    request->value(0x40000000);
    request->userlist().append(new ZxString("bob"));
    std::unique_ptr<ZxMessage> reply = ask(1000, request);
    ASSERT_TRUE(reply) << method;
    EXPECT_EQ(reply->tag(), 3) << method;
    ZxError* error = as<ZxError>(*reply, zxtype::ZxError);
    ASSERT_NE(error, nullptr) << method;
    EXPECT_EQ(error->integervalue(), 2054) << method;
  }
  EXPECT_EQ(userWords(), (std::map<std::string, int>{{"ann", 0x1}, {"bob", 0}}));
  // One record for each of the four methods: a refusal is recorded too.
  EXPECT_EQ(farm->permissionChanges().size(), 4u);
}

// The options' farm: its own users, default entry and administrators.
class FarmsimUserOptions : public FarmsimTest {
 protected:
  void TearDown() override {
    zxsetsupervisor(ZxString());
    FarmsimTest::TearDown();
  }
  // Parses the options before start(), since the farm takes its users from them when it is made.
  // This is also why the supervisor is set here and not in SetUp.
  void startWith(const std::vector<std::pair<std::string, std::string>>& given) {
    for (const auto& [option, value] : given) {
      std::string error;
      ASSERT_TRUE(farmsim::FarmUsers::parseOption(option, value.c_str(), options.users, error));
      ASSERT_EQ(error, "") << option;
    }
    start();
    zxsetsupervisor("127.0.0.1");
  }
};

TEST_F(FarmsimUserOptions, UsersAndTheDefaultEntryAreListed) {
  startWith({{"--users", "300"}, {"--default-access", "0x11"}});
  const std::map<std::string, int> users = userWords();
  // 300 numbered users and the default entry, which is listed under the empty name.
  ASSERT_EQ(users.size(), 301u);
  EXPECT_EQ(users.at(""), 0x11);
  EXPECT_EQ(users.at("user0001"), 0x1);
  EXPECT_EQ(users.at("user0015"), 0x1 | 0x10 | 0x20 | 0x40);
  // Masked because the test fixes this one bit and leaves the user's other bits open.
  EXPECT_EQ(users.at("user0100") & 0x40000000, 0x40000000);
  EXPECT_EQ(users.count("user0301"), 0u);
}

TEST_F(FarmsimUserOptions, WithoutADefaultAccessThereIsNoEmptyName) {
  startWith({{"--users", "2"}});
  EXPECT_EQ(userWords(), (std::map<std::string, int>{{"user0001", 1}, {"user0002", 1}}));
}

TEST_F(FarmsimUserOptions, OnlyTheNamedAdministratorsChangePermissions) {
  const std::string me = ZxClient::currentuser().value();
  // The administrators come as one comma-separated value, here "ops" and the account running the
  // test.
  startWith({{"--users", "1"}, {"--admins", "ops," + me}});
  ZxStringList names;
  names.append(new ZxString("user0001"));
  EXPECT_TRUE(zxadminuserperm("set", 0x8, names));
  farm->setAdmin(me, false);
  // Withdrawing the right leaves the earlier record as it was; the next order is the one refused,
  // so user0001 keeps 0x8.
  EXPECT_TRUE(farm->permissionChanges().back().applied);
  EXPECT_FALSE(zxadminuserperm("set", 0x10, names));
  EXPECT_EQ(userWords(), (std::map<std::string, int>{{"user0001", 0x8}}));
  EXPECT_FALSE(farm->permissionChanges().back().applied);
}

// A submitter is listed from then on with the rights it had: the default entry's while it was
// unlisted, its own when listed.
TEST_F(FarmsimUserOptions, SubmittingChangesNoUsersRights) {
  // Five entries at the end: three numbered users, the default entry and cy. cy takes over the
  // default 0x40000001, while user0003 keeps its own 0x31.
  startWith({{"--users", "3"}, {"--default-access", "0x40000001"}});
  for (const char* user : {"cy", "user0003"}) {
    ZxJob* j = job("one", 1);
    j->user(user);
    ASSERT_EQ(submit({j}).size(), 1u);
  }
  const std::map<std::string, int> users = userWords();
  EXPECT_EQ(users.at("cy"), 0x40000001);
  EXPECT_EQ(users.at("user0003"), 0x1 | 0x10 | 0x20);
  EXPECT_EQ(users.size(), 5u);
}

TEST_F(FarmsimUserOptions, WithoutADefaultEntryASubmitterIsListedWithoutRights) {
  startWith({{"--users", "1"}});
  ZxJob* j = job("one", 1);
  j->user("cy");
  ASSERT_EQ(submit({j}).size(), 1u);
  // cy is now listed, but with 0: a submitter gains no bits when there is no default entry to
  // copy.
  EXPECT_EQ(userWords(), (std::map<std::string, int>{{"cy", 0}, {"user0001", 1}}));
}

// Two answers are kept apart: the return value tells whether the option belongs to the users'
// part, the error text whether its value is bad. "--users -1" gives true with an error; "--workers
// 3" gives false without one, leaving it to another parser. No farm is needed.
TEST(FarmsimUserOptionValues, BadValuesAreNamedOthersAreNotOurs) {
  const struct {
    const char* option;
    const char* value;
    bool ours;
    bool bad;
  } cases[] = {
      {"--users", "5000", true, false},        {"--users", "-1", true, true},
      {"--users", "many", true, true},         {"--default-access", "0x40000000", true, false},
      {"--default-access", "17", true, false}, {"--default-access", "0x", true, true},
      {"--admins", "", true, false},           {"--workers", "3", false, false},
  };
  for (const auto& c : cases) {
    // New for each case, so an error left by one value cannot count against the next.
    farmsim::UserOptions options;
    std::string error;
    EXPECT_EQ(farmsim::FarmUsers::parseOption(c.option, c.value, options, error), c.ours)
        << c.option << " " << c.value;
    EXPECT_EQ(!error.empty(), c.bad) << c.option << " " << c.value;
  }
  farmsim::UserOptions options;
  std::string error;
  // The empty name between the commas is dropped, leaving two administrators.
  ASSERT_TRUE(farmsim::FarmUsers::parseOption("--admins", "a,,b", options, error));
  EXPECT_EQ(options.admins, (std::vector<std::string>{"a", "b"}));
  ASSERT_TRUE(farmsim::FarmUsers::parseOption("--default-access", "0x41", options, error));
  EXPECT_EQ(options.defaultAccess, 0x41);
}

}  // namespace
}  // namespace farmtest
