#pragma once

#include "ui/widget/Widget.h"

class QLabel;

namespace ui::widget {

// A form entry that only shows a text.
class LabelWidget : public Widget {
  Q_OBJECT

 public:
  LabelWidget(const QString& text, QWidget* parent = nullptr);

  QLabel* label() const { return _label; }

 private:
  QLabel* _label;
};

}  // namespace ui::widget
