#include "ui/widget/EditTextWidget.h"

namespace ui::widget {

EditTextWidget::EditTextWidget(QWidget* parent) : QTextEdit(parent) {}

void EditTextWidget::focusOutEvent(QFocusEvent* event) {
  // The text edit's own handling stops the cursor and ends input-method composition.
  QTextEdit::focusOutEvent(event);
  emit finishedEditing();
}

}  // namespace ui::widget
