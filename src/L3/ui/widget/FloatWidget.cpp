/*
 * Wraps a QDoubleSpinBox in the common editor form. Every change of its value, by hand or through
 * setValue, emits valueChanged and then calls valueDidChange.
 */
#include "ui/widget/FloatWidget.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>

namespace ui::widget {

FloatWidget::FloatWidget(QWidget* parent) : Widget(parent) {
  QHBoxLayout* layout = buildForm(QStringLiteral("FloatWidget"), QSize(400, 23), tr("Form"));
  _spinBox = new QDoubleSpinBox(this);
  addControl(layout, _spinBox, QStringLiteral("floatSpin"));
  addSpacer(layout, QSize(40, 20));
  connect(_spinBox, &QDoubleSpinBox::valueChanged, this, [this](double value) {
    emit valueChanged(value);
    valueDidChange();
  });
}

void FloatWidget::setMinimum(double minimum) {
  _spinBox->setMinimum(minimum);
}

void FloatWidget::setMaximum(double maximum) {
  _spinBox->setMaximum(maximum);
}

void FloatWidget::setRange(double minimum, double maximum) {
  _spinBox->setRange(minimum, maximum);
}

void FloatWidget::setDecimals(int decimals) {
  _spinBox->setDecimals(decimals);
}

double FloatWidget::value() const {
  return _spinBox->value();
}

// The spin box rounds to its decimals and clamps to its range: with a range of 0 to 1, a 3 is
// stored as 1. Setting an equal value emits nothing.
void FloatWidget::setValue(double value) {
  _spinBox->setValue(value);
}

}  // namespace ui::widget
