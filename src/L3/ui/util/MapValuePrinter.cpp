#include "ui/util/MapValuePrinter.h"

#include <QStringList>

namespace ui {

QString MapValuePrinter::print(const QVariant& value) const {
  if (value.userType() != QMetaType::QVariantMap) return {};
  const QVariantMap map = value.toMap();
  QStringList items;
  for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
    // The colon is an item of its own: readers of this table expect "{a, :, 1}".
    items << entry.key() << QStringLiteral(":") << variantToString(entry.value());
  }
  return QStringLiteral("{%1}").arg(items.join(QStringLiteral(", ")));
}

}  // namespace ui
