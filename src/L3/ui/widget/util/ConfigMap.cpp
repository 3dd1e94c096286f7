#include "ui/widget/util/ConfigMap.h"

#include "ZxConfig.h"
#include "ZxStringList.h"

namespace ui::widget::util {

namespace {

QString text(const ZxString& s) {
  return QString::fromUtf8(s.value() ? s.value() : "", s.length());
}

}  // namespace

QMap<QString, QString> buildConfigMap(const ZxConfig& config) {
  QMap<QString, QString> map;
  const ZxStringList& names = config.order();
  for (int i = 0; i < names.length(); ++i) {
    const ZxString* name = names.get(i);
    if (name) map.insert(text(*name), text(config.option(*name)));
  }
  return map;
}

}  // namespace ui::widget::util
