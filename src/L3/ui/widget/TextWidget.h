#pragma once

#include "ui/widget/Widget.h"

namespace ui::widget {

class EditTextWidget;

// A multi-line plain-text editor. Its value text writes each line break as backslash and n, so
// the value is one line.
class TextWidget : public Widget {
  Q_OBJECT

 public:
  // With updateOnEveryEdit false the editor reports only when the user leaves it.
  TextWidget(QWidget* parent, bool updateOnEveryEdit);

  QString toPlainText() const;
  // One paragraph per piece between backslash-n pairs.
  void setPlainText(const QString& text);
  EditTextWidget* textEdit() const { return _textEdit; }

 signals:
  void textChanged();

 private:
  EditTextWidget* _textEdit;
};

}  // namespace ui::widget
