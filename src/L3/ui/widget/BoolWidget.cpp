/*
 * Puts a check box into a form row and reports its state as a value. A change of state, by click
 * or by setChecked, arrives through the box's toggled signal, which is passed on as valueChanged
 * before valueDidChange is called.
 */
#include "ui/widget/BoolWidget.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace ui::widget {

BoolWidget::BoolWidget(QWidget* parent) : Widget(parent) {
  QHBoxLayout* layout = buildForm(QStringLiteral("BoolWidget"), QSize(400, 20), tr("Form"));
  _checkBox = new QCheckBox(this);
  addControl(layout, _checkBox, QStringLiteral("boolCheck"));
  _checkBox->setFocusPolicy(Qt::NoFocus);
  addSpacer(layout, QSize(40, 5));
  connect(_checkBox, &QCheckBox::toggled, this, [this](bool checked) {
    emit valueChanged(checked);
    valueDidChange();
  });
}

QVariant BoolWidget::value() const {
  // The map changes only what value returns; isChecked and valueChanged stay with the state
  // itself.
  if (_useBoolMap) return isChecked() ? _trueText : _falseText;
  return isChecked();
}

bool BoolWidget::isChecked() const {
  return _checkBox->isChecked();
}

void BoolWidget::setText(const QString& text) {
  _checkBox->setText(text);
}

void BoolWidget::setUseBoolMap(bool use) {
  _useBoolMap = use;
}

void BoolWidget::setBoolMapStrings(const QString& trueText, const QString& falseText) {
  _trueText = trueText;
  _falseText = falseText;
}

void BoolWidget::setChecked(bool value) {
  _checkBox->setChecked(value);
}

}  // namespace ui::widget
