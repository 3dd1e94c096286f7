#pragma once

#include <QMetaType>

#include "type/KilnItemData.h"

namespace type {

// A batch of pushed rows.
class UpdateDetail {
 public:
  UpdateDetail() = default;
  explicit UpdateDetail(const KilnItemModelData& details);

  const KilnItemModelData& details() const;

 private:
  KilnItemModelData _details;
};

}  // namespace type

Q_DECLARE_METATYPE(type::UpdateDetail)
