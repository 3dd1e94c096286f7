/*
 * Places a combo box and a small button side by side and forwards their signals as its own. The
 * text methods pass straight through to the combo box. The button's icon depends on the combo
 * box's height and the main window's palette, so it is built when the widget is shown, not in the
 * constructor.
 */
#include "ui/widget/RemovableComboBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QToolButton>

#include "image/ButtonIcon.h"
#include "ui/widget/util/MainWindowPalette.h"

namespace ui::widget {

RemovableComboBox::RemovableComboBox(QWidget* parent)
    : QWidget(parent),
      _layout(new QHBoxLayout(this)),
      _comboBox(new QComboBox(this)),
      _removeButton(new QToolButton(this)) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("RemovableComboBox"));
  resize(200, 22);
  // Fixed makes a parent layout keep to the size hint, while the limits below hold the width
  // between 150 and 300 pixels.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setMinimumSize(150, 0);
  setMaximumSize(300, QWIDGETSIZE_MAX);
  setWindowTitle(QCoreApplication::translate("RemovableComboBox", "Form"));

  _layout->setObjectName(QStringLiteral("horizontalLayout"));
  _layout->setSpacing(0);
  _layout->setContentsMargins(0, 0, 0, 0);
  _comboBox->setObjectName(QStringLiteral("comboBox"));
  // The combo box's size hint follows its widest item, so adding items can change the width
  // wanted.
  _comboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  _layout->addWidget(_comboBox);
  _removeButton->setObjectName(QStringLiteral("removeButton"));
  _removeButton->setMinimumSize(22, 22);
  _removeButton->setMaximumSize(22, 22);
  _removeButton->setText(QCoreApplication::translate("RemovableComboBox", "-"));
  _layout->addWidget(_removeButton);

  // Changes made by code are forwarded too: adding items to an empty combo box selects the first
  // and emits the signal.
  connect(_comboBox, &QComboBox::currentTextChanged, this, &RemovableComboBox::currentTextChanged);
  connect(_removeButton, &QToolButton::released, this, &RemovableComboBox::removeButtonClicked);
}

void RemovableComboBox::addItems(const QList<QString>& texts) {
  _comboBox->addItems(texts);
}

int RemovableComboBox::currentIndex() const {
  return _comboBox->currentIndex();
}

QString RemovableComboBox::currentText() const {
  return _comboBox->currentText();
}

// While the combo box is not editable, a text that matches no item leaves the selection as it was.
void RemovableComboBox::setCurrentText(const QString& text) {
  _comboBox->setCurrentText(text);
}

void RemovableComboBox::updateButton() {
  if (!_removeButton || !_comboBox) return;
  _removeButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
  const QColor colour = mainWindowColour(QPalette::WindowText);
  // A height of 22 gives a 22 by 22 button with a 14 by 14 icon. Heights of 8 or less would leave
  // no room for the icon.
  const int h = _comboBox->height();
  image::buildButtonIcon(_removeButton, QStringLiteral("remove.png"), QSize(h, h),
                         QSize(h - 8, h - 8), colour, colour);
}

QComboBox* RemovableComboBox::comboBox() const {
  return _comboBox;
}

QToolButton* RemovableComboBox::removeButton() const {
  return _removeButton;
}

// Each showing rebuilds the icon, which picks up a height or palette colour that changed while the
// widget was hidden.
void RemovableComboBox::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  updateGeometry();
  updateButton();
}

}  // namespace ui::widget
