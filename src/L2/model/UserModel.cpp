/*
 * Fills a flat table of farm users from the supervisor and sends permission changes back to it.
 * One column table drives the titles, the row values and the column-to-bit map, which keeps the
 * three in step. A toggled check box goes from setData() to change(), which sends the order and
 * then reloads; data() draws the box from the row's access record, not from a locally edited
 * value.
 */
#include "model/UserModel.h"

#include <array>

#include "ZxStringList.h"
#include "farm/RecordConversion.h"
#include "util/Strings.h"
#include "zxadmin.h"
#include "zxquery.h"

namespace model {

namespace {

// One check box column: its title and the single access bit it shows. Entry i of the table is
// model column i + 1, since column 0 holds the name.
struct UserPermissionColumn {
  const char* title;
  int bit;
};

// In column order, which is not the bit order.
constexpr std::array<UserPermissionColumn, 25> userPermissionColumns{{
    {"Admin", 0x40000000},
    {"Sudo admin", 0x10000000},
    {"Impersonate user", 0x20000000},
    {"Lock host", 0x8000000},
    {"Submit job", 0x1},
    {"Submit callback", 0x2},
    {"Submit global callback", 0x4},
    {"Kill job", 0x10},
    {"Remove job", 0x20},
    {"Modify job", 0x40},
    {"Preempt job", 0x80},
    {"Block job", 0x100},
    {"Unblock job", 0x800},
    {"Interrupt job", 0x200},
    {"Complete job", 0x400},
    {"Suspend job", 0x1000},
    {"Resume job", 0x2000},
    {"Retry job", 0x4000},
    {"Requeue job", 0x8000},
    {"Migrate job", 0x10000},
    {"Bump job", 0x8},
    {"Shove job", 0x20000},
    {"Fail job", 0x40000},
    {"Retire job", 0x80000},
    {"Reset job", 0x100000},
}};

// These become the root item's values, so their order and number must match the values
// setupModelData() gives each row.
QList<QVariant> userColumnTitles() {
  QList<QVariant> titles{QStringLiteral("Name")};
  for (const UserPermissionColumn& permission : userPermissionColumns)
    titles.append(QString::fromLatin1(permission.title));
  return titles;
}

}  // namespace

UserModel::UserModel(QObject* parent)
    : RecordModel(this, exception::makeShared<UserItem>(userColumnTitles(), nullptr, nullptr),
                  parent) {
  setupModelData(rootItem());
  // The name column has no bit. "Admin", entry 0 of the table, becomes column 1 with bit
  // 0x40000000.
  _permissionBits.insert(0, 0);
  for (int i = 0; i < int(userPermissionColumns.size()); ++i)
    _permissionBits.insert(i + 1, userPermissionColumns[size_t(i)].bit);
}

void UserModel::setupModelData(const std::shared_ptr<UserItem>& parent) {
  EBZ_ASSERT(parent, QStringLiteral("Invalid parent user item"));
  ZxAccessList users;
  zxusers(users);
  for (int i = 0; i < users.length(); ++i) {
    const ZxAccess* access = users.get(i);
    // Null entries and users without a name get no row, so a row number can differ from the
    // position in the users list.
    if (!access) continue;
    const QString name = farm::zxText(access->name());
    if (name.isEmpty()) continue;
    QList<QVariant> values{name};
    for (const UserPermissionColumn& permission : userPermissionColumns)
      values.append((access->access() & permission.bit) != 0);
    parent->appendChild(std::make_shared<UserItem>(values, access, parent));
  }
}

QVariant UserModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
      // No text beside the check boxes.
      return index.column() == 0 ? _indexer->item(index)->data(0) : QVariant();
    case Qt::EditRole:
      return _indexer->item(index)->data(index.column());
    case Qt::CheckStateRole: {
      if (index.column() == 0) return {};
      // The highest bit in the table is 0x40000000, so the masked value stays positive in a
      // qint32. A permission on the sign bit would come out negative and fail the test for > 0
      // below.
      const qint32 held = _indexer->item(index)->access().access() & permissionBit(index.column());
      return int(held > 0 ? Qt::Checked : Qt::Unchecked);
    }
    default:
      return {};
  }
}

// The role is not looked at. A view's Qt::Checked (2) sends "add" and Qt::Unchecked (0) sends
// "delete"; the user name is copied out of the row before change() reloads the table.
bool UserModel::setData(const QModelIndex& index, const QVariant& value, int) {
  if (index.column() <= 0 || !index.model()) return false;
  const QModelIndex nameCell = index.siblingAtColumn(0);
  if (!nameCell.isValid()) return false;
  // The reset of the reload tells every view; `index` is gone with it.
  return change(value.toInt() != 0 ? QStringLiteral("add") : QStringLiteral("delete"),
                permissionBit(index.column()),
                {farm::zxText(_indexer->item(nameCell)->access().name())});
}

bool UserModel::change(const QString& method, int bits, const QStringList& users) {
  ZxStringList names;
  for (const QString& user : users) names.append(new ZxString(util::toZxString(user)));
  const bool granted = zxadminuserperm(util::toZxString(method), bits, names);
  // Runs before the signal below, so slots of changeRefused already meet the reloaded table.
  update();
  if (!granted && !users.isEmpty()) emit changeRefused();
  return granted;
}

// The model check comes first because the indexer can only resolve this model's own indexes. The
// pointer does not own the row; fetch it again after a reload, which builds new items.
const UserItem* UserModel::userItem(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return nullptr;
  return _indexer->item(index).get();
}

Qt::ItemFlags UserModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const Qt::ItemFlags shown = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  return index.column() == 0 ? shown : shown | Qt::ItemIsEditable | Qt::ItemIsUserCheckable;
}

// The table is flat: each user is a top-level row.
QModelIndex UserModel::parent(const QModelIndex&) const {
  return {};
}

}  // namespace model
