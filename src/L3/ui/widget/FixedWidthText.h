#pragma once

#include <QPlainTextEdit>

namespace ui::widget {

// Stands in until its own work lands: only what the main window's form needs of it.
class FixedWidthText : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit FixedWidthText(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
};

}  // namespace ui::widget
