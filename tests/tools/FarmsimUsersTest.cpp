// The farm's users and permissions: permission orders applied and recorded, refused ones
// changing nothing, and the user list carrying each user's permission word.

#include "FarmsimFixture.h"
#include "ZxAccess.h"
#include "ZxStringList.h"
#include "zxadmin.h"
#include "zxquery.h"
#include "zxsettings.h"

namespace farmtest {
namespace {

class FarmsimUsers : public FarmsimTest {
 protected:
  void SetUp() override {
    FarmsimTest::SetUp();
    start();
    zxsetsupervisor("127.0.0.1");
    farm->setPermissions("ann", 0x1);
    farm->setPermissions("bob", 0);
    farm->setAdmin(ZxClient::currentuser().value(), true);
  }
  void TearDown() override {
    zxsetsupervisor(ZxString());
    FarmsimTest::TearDown();
  }

  static bool order(const char* method, int bits, std::vector<const char*> users) {
    ZxStringList names;
    for (const char* u : users) names.append(new ZxString(u));
    return zxadminuserperm(ZxString(method), bits, names);
  }

  std::map<std::string, int> words() {
    ZxAccessList list;
    EXPECT_TRUE(zxusers(list));
    std::map<std::string, int> out;
    for (int i = 0; i < list.length(); ++i)
      out[list.get(i)->name().value()] = list.get(i)->access();
    return out;
  }
};

TEST_F(FarmsimUsers, OrdersAddAndDeleteBitsAndAreRecorded) {
  EXPECT_EQ(words(), (std::map<std::string, int>{{"ann", 0x1}, {"bob", 0}}));
  EXPECT_TRUE(order("add", 0x800, {"ann"}));
  EXPECT_TRUE(order("add", 0x8 | 0x10, {"ann", "bob"}));
  EXPECT_TRUE(order("delete", 0x1 | 0x10, {"ann"}));
  EXPECT_EQ(words(), (std::map<std::string, int>{{"ann", 0x808}, {"bob", 0x18}}));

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
  const struct {
    const char* what;
    const char* method;
    std::vector<const char*> users;
    bool admin;
  } cases[] = {
      {"not an administrator", "add", {"ann"}, false},
      {"unknown user", "add", {"ann", "zed"}, true},
      {"unknown method", "set", {"ann"}, true},
  };
  for (const auto& c : cases) {
    farm->setAdmin(ZxClient::currentuser().value(), c.admin);
    EXPECT_FALSE(order(c.method, 0x800, c.users)) << c.what;
    EXPECT_FALSE(farm->permissionChanges().back().applied) << c.what;
  }
  EXPECT_EQ(farm->permissionChanges().size(), 3u);
  EXPECT_EQ(words(), (std::map<std::string, int>{{"ann", 0x1}, {"bob", 0}}));
}

TEST_F(FarmsimUsers, SubmittersBecomeUsersWithoutPermissions) {
  ZxJob* j = job("one", 1);
  j->user("cy");
  ASSERT_EQ(submit({j}).size(), 1u);
  EXPECT_EQ(words().at("cy"), 0);
}

}  // namespace
}  // namespace farmtest
