#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QToolButton;

namespace ui::widget {

// A combo box with a square remove button to its right; it passes the combo box's text changes
// and the button's presses on and removes nothing itself.
class RemovableComboBox : public QWidget {
  Q_OBJECT

 public:
  explicit RemovableComboBox(QWidget* parent = nullptr);

  void addItems(const QList<QString>& texts);
  int currentIndex() const;
  QString currentText() const;
  void setCurrentText(const QString& text);
  // Makes the button as high as the combo box, its icon 4 pixels in from each side, in the
  // main window's text colour.
  void updateButton();

  QComboBox* comboBox() const;
  QToolButton* removeButton() const;

 signals:
  void currentTextChanged(QString text);
  void removeButtonClicked();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QHBoxLayout* _layout;
  QComboBox* _comboBox;
  QToolButton* _removeButton;
};

}  // namespace ui::widget
