#pragma once

class QListWidget;
class QString;

namespace ui::widget {

// With the list's signals blocked, deletes every item whose text is empty or white space only
// (the pattern ^\s*$) and, when editable, makes the others editable. A row without item is a
// failed assertion with the message.
void removeBlankItems(QListWidget* list, bool editable, const QString& missingItem);

}  // namespace ui::widget
