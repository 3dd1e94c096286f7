/*
 * Wraps a QSpinBox in the common editor form. Every change of its value, by hand or through
 * setValue, emits valueChanged and then calls valueDidChange.
 */
#include "ui/widget/IntWidget.h"

#include <QHBoxLayout>
#include <QSpinBox>

namespace ui::widget {

IntWidget::IntWidget(QWidget* parent) : Widget(parent) {
  QHBoxLayout* layout = buildForm(QStringLiteral("IntWidget"), QSize(400, 23), tr("Form"));
  _spinBox = new QSpinBox(this);
  addControl(layout, _spinBox, QStringLiteral("intSpin"));
  addSpacer(layout, QSize(40, 20));
  connect(_spinBox, &QSpinBox::valueChanged, this, [this](int value) {
    emit valueChanged(value);
    valueDidChange();
  });
}

void IntWidget::setMinimum(int minimum) {
  _spinBox->setMinimum(minimum);
}

void IntWidget::setMaximum(int maximum) {
  _spinBox->setMaximum(maximum);
}

void IntWidget::setRange(int minimum, int maximum) {
  _spinBox->setRange(minimum, maximum);
}

int IntWidget::value() const {
  return _spinBox->value();
}

// A value outside the range is clamped to the nearer bound, and setting the current value again
// emits nothing.
void IntWidget::setValue(qint32 value) {
  _spinBox->setValue(value);
}

}  // namespace ui::widget
