/*
 * Copies a configuration set into a map by walking its name list and looking up each option; the
 * result is sorted by name, not in list order.
 */
#include "ui/widget/util/ConfigMap.h"

#include "ZxConfig.h"
#include "ZxStringList.h"
#include "farm/RecordConversion.h"

namespace ui::widget {

QMap<QString, QString> buildConfigMap(const ZxConfig& config) {
  QMap<QString, QString> map;
  const ZxStringList& names = config.order();
  for (int i = 0; i < names.length(); ++i) {
    const ZxString* name = names.get(i);
    // Null names are skipped.
    if (name) map.insert(farm::zxText(*name), farm::zxText(config.option(*name)));
  }
  return map;
}

}  // namespace ui::widget
