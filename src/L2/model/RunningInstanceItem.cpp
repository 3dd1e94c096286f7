/*
 * Builds a row; without a duty the record member stays as its default constructor made it.
 */
#include "model/RunningInstanceItem.h"

namespace model {

RunningInstanceItem::RunningInstanceItem(const QList<QVariant>& values, const ZxDuty* duty,
                                         const std::shared_ptr<RunningInstanceItem>& parent)
    : KilnModelItem(values, parent) {
  if (duty) _duty = *duty;
}

}  // namespace model
