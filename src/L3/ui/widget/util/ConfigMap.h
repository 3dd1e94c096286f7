#pragma once

#include <QMap>
#include <QString>

class ZxConfig;

namespace ui::widget {

// Every option of the set by name, its value as text.
QMap<QString, QString> buildConfigMap(const ZxConfig& config);

}  // namespace ui::widget
