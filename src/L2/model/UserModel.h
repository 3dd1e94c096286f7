#pragma once

#include <QMap>
#include <QObject>
#include <memory>

#include "model/RecordModel.h"
#include "model/UserItem.h"

namespace model {

// The farm's users and their permissions: the name, then one check box per permission. A
// change goes to the supervisor at once and the table is read back, so it shows what the
// supervisor holds. Every read and change is a blocking farm request.
class UserModel : public RecordModel<UserModel, UserItem> {
  Q_OBJECT

 public:
  explicit UserModel(QObject* parent = nullptr);

  void setupModelData(const std::shared_ptr<UserItem>& parent);

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Grants (non-zero value) or revokes the column's permission, then reloads; false when the
  // supervisor refused or nothing was asked.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QModelIndex parent(const QModelIndex& index) const override;

  // The permission bit of a column; 0 for the name.
  int permissionBit(int column) const { return _permissionBits.value(column); }

  // Sends one permission order for the named users ("set" gives exactly the bits, "drop"
  // removes the users, "add" and "delete" change the bits), then reloads. False when nothing was
  // sent (no users) or the supervisor refused; a refusal also emits changeRefused, since the
  // reload alone would not tell the user that nothing changed.
  bool change(const QString& method, int bits, const QStringList& users);
  // The row's user; null for an invalid index or one of another model.
  const UserItem* userItem(const QModelIndex& index) const;

 signals:
  void changeRefused();

 private:
  QMap<int, int> _permissionBits;
};

}  // namespace model
