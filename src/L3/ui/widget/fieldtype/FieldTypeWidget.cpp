/*
 * Gives the concrete editors a common frame with a margin-less row layout; the caller owns the
 * frame until it gets a parent.
 */
#include "ui/widget/fieldtype/FieldTypeWidget.h"

#include <QFrame>
#include <QHBoxLayout>

namespace ui::widget::fieldtype {

FieldTypeWidget::~FieldTypeWidget() = default;

QFrame* FieldTypeWidget::editorFrame() {
  auto* frame = new QFrame;
  auto* layout = new QHBoxLayout(frame);
  layout->setSpacing(5);
  layout->setContentsMargins(0, 0, 0, 0);
  return frame;
}

}  // namespace ui::widget::fieldtype
