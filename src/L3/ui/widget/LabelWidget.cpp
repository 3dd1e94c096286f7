/*
 * Shows a text in a QLabel that fills the widget without margins, so it lines up with neighbouring
 * form entries.
 */
#include "ui/widget/LabelWidget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ui::widget {

LabelWidget::LabelWidget(const QString& text, QWidget* parent) : Widget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  _label = new QLabel(text, this);
  layout->addWidget(_label);
}

}  // namespace ui::widget
