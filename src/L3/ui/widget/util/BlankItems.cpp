#include "ui/widget/util/BlankItems.h"

#include <QListWidget>
#include <QSignalBlocker>

#include "exception/EbzAssert.h"
#include "util/SourcePath.h"

namespace ui::widget {

namespace {

// ASCII white space only, as \s matches it.
bool isBlank(const QString& text) {
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\v' && c != u'\f')
      return false;
  }
  return true;
}

}  // namespace

void removeBlankItems(QListWidget* list, bool editable, const QString& missingItem) {
  const QSignalBlocker blocker(list);
  // From the end, so that removing an item moves none of those still to visit.
  for (int row = list->count() - 1; row >= 0; --row) {
    QListWidgetItem* item = list->item(row);
    EBZ_ASSERT(item, missingItem);
    if (!item) continue;
    if (isBlank(item->text())) {
      delete item;
    } else if (editable) {
      item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
  }
}

}  // namespace ui::widget
