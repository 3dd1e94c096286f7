/*
 * Declares an integer editor whose value lives only in its spin box; the setters and value() go
 * straight to that box, so no second copy can get out of step.
 */
#pragma once

#include "ui/widget/Widget.h"

class QSpinBox;

namespace ui::widget {

// A spin box for 32-bit signed integers.
class IntWidget : public Widget {
  Q_OBJECT

 public:
  explicit IntWidget(QWidget* parent = nullptr);

  void setMinimum(int minimum);
  void setMaximum(int maximum);
  void setRange(int minimum, int maximum);
  int value() const;
  QSpinBox* spinBox() const { return _spinBox; }

 public slots:
  void setValue(qint32 value);

 signals:
  void valueChanged(qint32 value);

 private:
  QSpinBox* _spinBox;
};

}  // namespace ui::widget
