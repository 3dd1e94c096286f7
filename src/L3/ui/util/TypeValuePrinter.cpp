/*
 * Prints a variant by looking up a printer under its type id. Map values come back through
 * variantToString, so nested maps print recursively.
 */
#include "ui/util/TypeValuePrinter.h"

#include <QDebug>
#include <QMetaType>

#include "ui/util/IntValuePrinter.h"
#include "ui/util/MapValuePrinter.h"
#include "ui/util/StringValuePrinter.h"

namespace ui {

TypePrinterMap buildTypePrinterMap() {
  TypePrinterMap printers;
  printers.insert(QMetaType::Int, std::make_shared<IntValuePrinter>());
  printers.insert(QMetaType::QString, std::make_shared<StringValuePrinter>());
  printers.insert(QMetaType::QVariantMap, std::make_shared<MapValuePrinter>());
  return printers;
}

QString variantToString(const QVariant& value) {
  // Built once, before any reader sees it; only read afterwards.
  static const TypePrinterMap printers = buildTypePrinterMap();
  int type = value.userType();
  // Custom types have ids from QMetaType::User upwards and share that one key; no printer is
  // registered for it, so they end in the warning and an empty text.
  if (type >= QMetaType::User) type = QMetaType::User;
  const auto found = printers.constFind(type);
  if (found != printers.constEnd()) return (*found)->print(value);
  qDebug().noquote() << "WARNING: Value type" << QString::fromLatin1(value.typeName())
                     << "is not supported.";
  return {};
}

}  // namespace ui
