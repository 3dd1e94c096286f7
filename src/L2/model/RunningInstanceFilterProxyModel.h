#pragma once

#include <QList>

#include "model/CustomFieldFilterProxyModel.h"

namespace model {

// The running-instances panel's proxy: besides the base's search, the filter expression must
// match within the Worker column.
class RunningInstanceFilterProxyModel : public CustomFieldFilterProxyModel {
  Q_OBJECT

 public:
  using CustomFieldFilterProxyModel::CustomFieldFilterProxyModel;

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

}  // namespace model
