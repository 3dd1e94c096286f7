#pragma once

#include <QStringList>

#include "ui/widget/Widget.h"

class QComboBox;
class QLineEdit;

namespace ui::widget {

// A drop-down choice whose entries may carry a parallel list of values: the user sees the entry,
// the argument gets its value.
class ComboWidget : public Widget {
  Q_OBJECT

 public:
  explicit ComboWidget(QWidget* parent = nullptr);

  // values is empty or cut or padded with empty texts to one per item.
  void addItems(const QStringList& items, const QStringList& values = {});
  // An entry of the drop-down only, with no value of its own.
  void addItem(const QString& text);
  void clear();
  int count() const;
  int currentIndex() const;
  // The value at index with a value list, else the shown entry.
  QString itemText(int index) const;
  // The value of the shown text with a value list, else the shown text.
  QString currentText() const;
  void setCurrentText(const QString& text);
  void setCurrentIndex(int index);
  void setEditable(bool editable);
  bool isEditable() const;
  QLineEdit* lineEdit() const;
  void setInsertAlphabetically();
  const QStringList& values() const { return _values; }
  QComboBox* comboBox() const { return _comboBox; }

 signals:
  void currentIndexChanged(int index);
  void currentTextChanged(const QString& text);

 private:
  QComboBox* _comboBox;
  QStringList _items;
  QStringList _values;
};

}  // namespace ui::widget
