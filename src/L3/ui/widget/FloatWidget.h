#pragma once

#include "ui/widget/Widget.h"

class QDoubleSpinBox;

namespace ui::widget {

// A spin box for double-precision numbers with a settable number of decimals.
class FloatWidget : public Widget {
  Q_OBJECT

 public:
  explicit FloatWidget(QWidget* parent = nullptr);

  void setMinimum(double minimum);
  void setMaximum(double maximum);
  void setRange(double minimum, double maximum);
  void setDecimals(int decimals);
  double value() const;
  QDoubleSpinBox* spinBox() const { return _spinBox; }

 public slots:
  void setValue(double value);

 signals:
  void valueChanged(double value);

 private:
  QDoubleSpinBox* _spinBox;
};

}  // namespace ui::widget
