/*
 * Wraps a drop-down and translates its shown entries into their values. _items and _values run
 * parallel when values were given, while the drop-down may hold more entries appended by addItem,
 * which read as themselves. Reading maps to values; the setters take the shown text or the index.
 */
#include "ui/widget/ComboWidget.h"

#include <QComboBox>
#include <QHBoxLayout>

#include "exception/EbzAssert.h"
#include "util/SourcePath.h"

namespace ui::widget {

ComboWidget::ComboWidget(QWidget* parent) : Widget(parent) {
  QHBoxLayout* layout = buildForm(QStringLiteral("ComboWidget"), QSize(400, 20), tr("Form"));
  _comboBox = new QComboBox(this);
  addControl(layout, _comboBox, QStringLiteral("comboBox"));
  // One selection can change both index and text, and valueDidChange then runs twice.
  connect(_comboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    emit currentIndexChanged(index);
    valueDidChange();
  });
  connect(_comboBox, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    emit currentTextChanged(text);
    valueDidChange();
  });
}

void ComboWidget::addItems(const QStringList& items, const QStringList& values) {
  _items = items;
  _values = values;
  // Three items with the single value "1" get "1" and two empty texts. The lists are complete
  // before the drop-down is refilled, because refilling emits signals whose receivers may call
  // currentText.
  if (!_values.isEmpty()) _values.resize(_items.size());
  _comboBox->clear();
  _comboBox->addItems(_items);
}

void ComboWidget::addItem(const QString& text) {
  _comboBox->addItem(text);
}

void ComboWidget::clear() {
  _items.clear();
  _values.clear();
  _comboBox->clear();
}

int ComboWidget::count() const {
  return _comboBox->count();
}

int ComboWidget::currentIndex() const {
  return _comboBox->currentIndex();
}

QString ComboWidget::itemText(int index) const {
  EBZ_ASSERT(index >= 0 && index < count(),
             QStringLiteral("The index (%1) requested for combo is greater than the number of "
                            "items (%2)")
                 .arg(index)
                 .arg(count()));
  // An entry added outside the lists has no value: it reads as shown.
  if (_values.isEmpty() || index >= _values.size()) return _comboBox->itemText(index);
  return _values.at(index);
}

QString ComboWidget::currentText() const {
  const QString shown = _comboBox->currentText();
  if (_values.isEmpty()) return shown;
  // The first equal entry decides, so two items with the same text both read as the first one's
  // value. With items "Low", "High" and values "1", "2", a shown "High" returns "2".
  const qsizetype position = _items.indexOf(shown);
  // Typed, or added outside the lists: no value, so the shown text stands for itself.
  if (position < 0) return shown;
  EBZ_ASSERT(position < _values.size(),
             QStringLiteral("The position (%1) of '%2' in a combo is greater than the number of "
                            "values (%3)")
                 .arg(position)
                 .arg(shown)
                 .arg(_values.size()));
  return _values.at(position);
}

// Expects the shown text, not the value. A box that is not editable keeps its selection if no
// entry matches.
void ComboWidget::setCurrentText(const QString& text) {
  _comboBox->setCurrentText(text);
}

void ComboWidget::setCurrentIndex(int index) {
  _comboBox->setCurrentIndex(index);
}

void ComboWidget::setEditable(bool editable) {
  _comboBox->setEditable(editable);
}

bool ComboWidget::isEditable() const {
  return _comboBox->isEditable();
}

QLineEdit* ComboWidget::lineEdit() const {
  return _comboBox->lineEdit();
}

void ComboWidget::setInsertAlphabetically() {
  _comboBox->setInsertPolicy(QComboBox::InsertAlphabetically);
}

}  // namespace ui::widget
