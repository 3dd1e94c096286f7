/*
 * Supplies the whole-number side of the range editor: two spin boxes whose changes make the base
 * class report new terms, and which set_ fills through setBounds.
 */
#include "ui/widget/fieldtype/IntTypeWidget.h"

#include <QSpinBox>

namespace ui::widget::fieldtype {
namespace {

QSpinBox* spinBox(int value) {
  auto* box = new QSpinBox;
  box->setFixedWidth(60);
  // The range must come before the value: a new spin box ends at 99, so 500 would be cut to 99.
  box->setRange(0, 99999999);
  box->setValue(value);
  return box;
}

}  // namespace

IntTypeWidget::IntTypeWidget()
    : RangeTypeWidget({QStringLiteral("Between (or Equal)"), QStringLiteral("Less Than (or Equal)"),
                       QStringLiteral("Greater Than (or Equal)")},
                      120) {}

QFrame* IntTypeWidget::buildWidget_(const QString&, const QVariant& first, const QVariant& second) {
  // A variant that does not convert to a number gives 0.
  _from = spinBox(first.toInt());
  _to = spinBox(second.toInt());
  connect(_from, &QSpinBox::valueChanged, this, qOverload<int>(&IntTypeWidget::updateSearch));
  connect(_to, &QSpinBox::valueChanged, this, qOverload<int>(&IntTypeWidget::updateSearch));
  return buildRange(_from, _to);
}

std::shared_ptr<FieldTypeWidget> IntTypeWidget::create_() const {
  return std::make_shared<IntTypeWidget>();
}

void IntTypeWidget::updateSearch(int) {
  RangeTypeWidget::updateSearch();
}

QString IntTypeWidget::fromText() const {
  return QString::number(_from->value());
}

QString IntTypeWidget::toText() const {
  return QString::number(_to->value());
}

void IntTypeWidget::setBounds(int lower, int upper, bool hasLower, bool hasUpper) {
  if (hasLower && hasUpper) {
    _from->setValue(lower);
    _to->setValue(upper);
  } else {
    // A single bound goes into the "from" box, as "to" is hidden then: an upper bound of 8 alone
    // shows as at most 8.
    _from->setValue(hasUpper ? upper : lower);
  }
}

}  // namespace ui::widget::fieldtype
