#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace ui::widget {

// One titled block of the properties panel: a header row when the title is not empty, then a
// (name, value) row per property in order.
struct PropertySection {
  QString title;
  QList<QPair<QString, QString>> properties;
};

}  // namespace ui::widget
