#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace ui::widget {

// One (key, value) row per entry, in key order.
QList<QPair<QString, QString>> propertyRowsFromMap(const QMap<QString, QString>& map);

}  // namespace ui::widget
