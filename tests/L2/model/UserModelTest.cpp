// The user permission model against the simulated farm: rows and check states from the users'
// permission words, the roles and flags of each cell, and a check-box change sent to the
// supervisor and read back, accepted or refused.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "KilnFarmTest.h"
#include "ListRows.h"
#include "QtPrinters.h"
#include "model/UserModel.h"

namespace user_model_test {

using model::UserModel;

// Columns do not follow the order of the bits: column 5 stands for 0x1, column 13 for 0x800 and
// column 21 for 0x8.
constexpr int adminColumn = 1;
constexpr int unblockColumn = 13;
constexpr int bumpColumn = 21;

// Starts each test with two known users: ann with the admin and bump bits, bob with none. The
// current user is made an admin so that the farm accepts the changes a model sends; the refusal
// test takes that right away again.
class UserPermissions : public kilntest::FarmTest {
 protected:
  void SetUp() override {
    FarmTest::SetUp();
    me = ZxClient::currentuser().value();
    farm->setAdmin(me, true);
    farm->setPermissions("ann", 0x40000000 | 0x8);
    farm->setPermissions("bob", 0);
  }
  // Looks rows up by name, so the tests do not depend on the order in which the farm lists its
  // users. Gives -1 for a name without a row.
  int rowOf(const UserModel& model, const QString& name) {
    for (int r = 0; r < model.rowCount(); ++r)
      if (model.index(r, 0).data().toString() == name) return r;
    return -1;
  }
  QVariant checkState(const UserModel& model, const QString& name, int column) {
    return model.index(rowOf(model, name), column).data(Qt::CheckStateRole);
  }
  std::string me;
};

TEST_F(UserPermissions, RowsShowEachUsersPermissionBits) {
  // Declared before the model and the tester so that it is destroyed after them and collects
  // warnings up to the end. The tester's Warning mode sends its findings through Qt's message
  // handler, where this object picks them up.
  listrows::TesterFindings findings;
  UserModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  // Only ann and bob have rows: bob is listed although his word is 0, and the current user is not,
  // although SetUp made him an admin.
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.columnCount(), 26);
  EXPECT_EQ(model.headerData(13, Qt::Horizontal).toString(), "Unblock job");
  EXPECT_EQ(model.headerData(25, Qt::Horizontal).toString(), "Reset job");
  EXPECT_EQ(model.permissionBit(unblockColumn), 0x800);
  EXPECT_EQ(model.permissionBit(2), 0x10000000);
  EXPECT_EQ(checkState(model, "ann", adminColumn), QVariant(int(Qt::Checked)));
  EXPECT_EQ(checkState(model, "ann", bumpColumn), QVariant(int(Qt::Checked)));
  for (int c = 1; c < 26; ++c) {
    EXPECT_EQ(checkState(model, "bob", c), QVariant(int(Qt::Unchecked))) << c;
    if (c != adminColumn && c != bumpColumn) {
      EXPECT_EQ(checkState(model, "ann", c), QVariant(int(Qt::Unchecked))) << c;
    }
  }
  // The item keeps the whole word, 0x40000000 | 0x8, from which the check states above come.
  EXPECT_EQ(model.rootItem()->child(rowOf(model, "ann"))->access().access(), 0x40000008);
  EXPECT_TRUE(findings.findings().isEmpty()) << findings.findings().join('\n').toStdString();
}

TEST_F(UserPermissions, RolesAndFlagsOfNameAndPermissionCells) {
  UserModel model;
  const QModelIndex name = model.index(rowOf(model, "ann"), 0);
  const QModelIndex admin = name.siblingAtColumn(adminColumn);
  EXPECT_EQ(name.data(), QVariant("ann"));
  EXPECT_EQ(name.data(Qt::EditRole), QVariant("ann"));
  EXPECT_FALSE(name.data(Qt::CheckStateRole).isValid());
  EXPECT_FALSE(admin.data(Qt::DisplayRole).isValid());
  EXPECT_EQ(admin.data(Qt::EditRole), QVariant(true));
  EXPECT_FALSE(admin.data(Qt::ToolTipRole).isValid());
  // 161 is 1 + 32 + 128: selectable, enabled and never with children. The permission cell's 179
  // adds 2 and 16, editable and user-checkable.
  EXPECT_EQ(int(model.flags(name)), 161);
  EXPECT_EQ(int(model.flags(admin)), 179);
  EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
  EXPECT_FALSE(model.parent(admin).isValid());
}

// A user whose name is empty gives no row.
TEST_F(UserPermissions, NamelessUsersGiveNoRow) {
  // The user has a bit set, so it is the empty name that keeps the row out.
  farm->setPermissions("", 0x1);
  UserModel model;
  EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(UserPermissions, ACheckBoxChangeGoesToTheSupervisorAndIsReadBack) {
  UserModel model;
  int resets = 0, changes = 0;
  // Connected after the constructor has loaded the list, so only reloads caused by the changes
  // count.
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changes; });
  // The third case sends PartiallyChecked, which counts as switching on: the bit is added and the
  // cell reads back as Checked.
  const struct {
    const char* user;
    int column;
    QVariant value;
    const char* method;
    int bit;
    Qt::CheckState after;
  } cases[] = {
      {"bob", unblockColumn, int(Qt::Checked), "add", 0x800, Qt::Checked},
      {"ann", bumpColumn, int(Qt::Unchecked), "delete", 0x8, Qt::Unchecked},
      {"bob", 5, int(Qt::PartiallyChecked), "add", 0x1, Qt::Checked},
  };
  size_t sent = 0;
  for (const auto& c : cases) {
    // Looked up anew in each pass, because the previous change reset the model and so invalidated
    // its indexes.
    const QModelIndex cell = model.index(rowOf(model, c.user), c.column);
    EXPECT_TRUE(model.setData(cell, c.value, Qt::CheckStateRole)) << c.user << c.column;
    const std::vector<farmsim::PermissionChange> received = farm->permissionChanges();
    // The farm's record grows over the loop, so the count shows that each setData sent exactly one
    // request.
    ASSERT_EQ(received.size(), ++sent);
    EXPECT_EQ(received.back().action, 3);
    EXPECT_EQ(received.back().method, c.method);
    EXPECT_EQ(received.back().value, c.bit);
    EXPECT_EQ(received.back().users, std::vector<std::string>{c.user});
    EXPECT_EQ(checkState(model, c.user, c.column), QVariant(int(c.after)));
  }
  // One reset for each of the three changes and no dataChanged: the new state reaches the views by
  // a reload of the list.
  EXPECT_EQ(resets, 3);
  EXPECT_EQ(changes, 0);
}

TEST_F(UserPermissions, ARefusedChangeReadsBackUnchangedAndIsReported) {
  farm->setAdmin(me, false);
  UserModel model;
  int refusals = 0;
  QObject::connect(&model, &UserModel::changeRefused, [&] { ++refusals; });
  const QModelIndex cell = model.index(rowOf(model, "bob"), unblockColumn);
  // The request still reaches the farm, which records it as not applied; the model does not hold
  // it back beforehand.
  EXPECT_FALSE(model.setData(cell, int(Qt::Checked), Qt::CheckStateRole));
  ASSERT_EQ(farm->permissionChanges().size(), 1u);
  EXPECT_FALSE(farm->permissionChanges().back().applied);
  EXPECT_EQ(checkState(model, "bob", unblockColumn), QVariant(int(Qt::Unchecked)));
  EXPECT_EQ(refusals, 1);
}

TEST_F(UserPermissions, OrdersForNamedUsersAreSentThenReadBack) {
  UserModel model;
  int refusals = 0, resets = 0;
  QObject::connect(&model, &UserModel::changeRefused, [&] { ++refusals; });
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  // cy is not known yet, so the order also creates a user and the rows go from 2 to 3. Dropping
  // ann and cy below leaves bob alone.
  EXPECT_TRUE(model.change("set", 0x10 | 0x40, {"bob", "cy"}));
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.userItem(model.index(rowOf(model, "cy"), 3))->access().access(), 0x50);
  EXPECT_EQ(model.userItem(model.index(rowOf(model, "bob"), 0))->access().access(), 0x50);
  EXPECT_TRUE(model.change("drop", 0, {"ann", "cy"}));
  EXPECT_EQ(model.rowCount(), 1);
  // No users: nothing is sent, the list is read again, and nobody refused anything.
  EXPECT_FALSE(model.change("set", 0x1, {}));
  // The empty order adds no request but does add the third reset, so a false result alone does not
  // mean that the farm refused.
  EXPECT_EQ(farm->permissionChanges().size(), 2u);
  EXPECT_EQ(resets, 3);
  EXPECT_EQ(refusals, 0);
  // bob is still listed, so this index is valid, but it belongs to another model and must give no
  // item.
  UserModel other;
  EXPECT_EQ(model.userItem(other.index(0, 0)), nullptr);
  EXPECT_EQ(model.userItem(QModelIndex()), nullptr);
}

TEST_F(UserPermissions, TheNameColumnSendsNothing) {
  UserModel model;
  EXPECT_FALSE(model.setData(model.index(0, 0), QString("eve")));
  EXPECT_FALSE(model.setData(QModelIndex(), 1));
  EXPECT_TRUE(farm->permissionChanges().empty());
}

TEST_F(UserPermissions, UnreachableFarmGivesNoRows) {
  // Stopped before the model is made, so its first load already fails. The columns do not depend
  // on the farm's answer and stay at 26.
  server->stop();
  UserModel model;
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.columnCount(), 26);
}

}  // namespace user_model_test
