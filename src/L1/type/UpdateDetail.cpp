/*
 * Keeps its own copy of the rows and returns it by reference.
 */
#include "type/UpdateDetail.h"

namespace type {

UpdateDetail::UpdateDetail(const KilnItemModelData& details) : _details(details) {}

const KilnItemModelData& UpdateDetail::details() const {
  return _details;
}

}  // namespace type
