/*
 * Declares a text editor that keeps no copy of its text: reads and writes go straight to the line
 * edit.
 */
#pragma once

#include "ui/widget/Widget.h"

class QLineEdit;

namespace ui::widget {

// A single-line text editor.
class StringWidget : public Widget {
  Q_OBJECT

 public:
  explicit StringWidget(QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);
  QLineEdit* lineEdit() const { return _lineEdit; }

 signals:
  void textChanged(const QString& text);
  // Follows Return or loss of focus, not each keystroke.
  void editingFinished();

 private:
  QLineEdit* _lineEdit;
};

}  // namespace ui::widget
