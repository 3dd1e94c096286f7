#pragma once

#include <QTextEdit>

namespace ui::widget {

// A plain text edit that tells when the user leaves it, so that its owner can take the text once
// editing is over.
class EditTextWidget : public QTextEdit {
  Q_OBJECT

 public:
  explicit EditTextWidget(QWidget* parent = nullptr);

 signals:
  void finishedEditing();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace ui::widget
