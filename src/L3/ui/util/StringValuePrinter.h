#pragma once

#include "ui/util/TypeValuePrinter.h"

namespace ui {

// Prints texts as they are.
class StringValuePrinter : public TypeValuePrinter {
 public:
  QString print(const QVariant& value) const override;
  virtual void stringValuePrinterDummy() {}
};

}  // namespace ui
