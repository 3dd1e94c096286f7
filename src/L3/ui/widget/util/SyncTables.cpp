/*
 * Copies one table's contents into another by handing over its whole value. Both pointers must be
 * non-null, because both are dereferenced after the assertions.
 */
#include "ui/widget/util/SyncTables.h"

#include "exception/EbzAssert.h"
#include "ui/widget/TableWidget.h"
#include "util/SourcePath.h"

namespace ui::widget {

void syncTables(const TableWidget* source, TableWidget* destination) {
  EBZ_ASSERT(source, QStringLiteral("Invalid source table passed to syncTables"));
  EBZ_ASSERT(destination, QStringLiteral("Invalid destination table passed to syncTables"));
  destination->setValue(source->value());
}

}  // namespace ui::widget
