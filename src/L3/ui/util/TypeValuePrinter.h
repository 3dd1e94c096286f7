#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>

namespace ui {

// Prints a value of one type as table text; stateless, so one instance serves every thread.
class TypeValuePrinter {
 public:
  virtual ~TypeValuePrinter() = default;
  // Empty text for a value of any other type.
  virtual QString print(const QVariant& value) const = 0;
  virtual void typeValuePrinterDummy() {}
};

// Qt's type id of a value (user types all under QMetaType::User) to its printer.
using TypePrinterMap = QMap<int, std::shared_ptr<TypeValuePrinter>>;

// A new map with the int, string and map printers.
TypePrinterMap buildTypePrinterMap();

// Whole 32-bit numbers in decimal, texts as they are, maps in braces; any other kind gives
// empty text and a debug warning. Safe from any thread.
QString variantToString(const QVariant& value);

}  // namespace ui
