#pragma once

#include "ui/util/TypeValuePrinter.h"

namespace ui {

// Prints int (32-bit) values in signed decimal.
class IntValuePrinter : public TypeValuePrinter {
 public:
  QString print(const QVariant& value) const override;
  virtual void intValuePrinterDummy() {}
};

}  // namespace ui
