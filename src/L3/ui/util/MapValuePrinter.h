#pragma once

#include "ui/util/TypeValuePrinter.h"

namespace ui {

// Prints maps of text to value as "{key, :, value, ...}" in key order.
class MapValuePrinter : public TypeValuePrinter {
 public:
  QString print(const QVariant& value) const override;
  virtual void MapValuePrinterDummy() {}
};

}  // namespace ui
