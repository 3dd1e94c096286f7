/*
 * Turns a call of update() into the updateRequired() signal; it refreshes nothing itself.
 */
#include "model/UpdatableItem.h"

namespace model {

void UpdatableItem::update() {
  emit updateRequired();
}

}  // namespace model
