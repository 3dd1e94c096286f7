#pragma once

#include <QVariantMap>
#include <functional>

#include "ui/control/util/EditorFrame.h"

class QCheckBox;

namespace config {
class IConfig;
}
namespace ui::widget {
class TableWidget;
}

namespace ui::control {

// The stored map with every name the entry offers (a QStringList supporting value): a name
// missing from the map is false, a key not offered is dropped. Without offered names, as read.
QVariantMap reconciledMap(config::IConfig& config);

// Makes the editor's table two columns and a row per map entry, filled from the top in key
// order with a check box and a label for each boolean entry, the other rows left empty;
// connectBox wires each box placed. Returns the greatest height among the boxes and labels
// placed, 0 when none was.
int fillCheckList(ui::widget::TableWidget* editor, const QVariantMap& map,
                  const std::function<void(QCheckBox*)>& connectBox);

// The "All" and "None" buttons under the list: they check or clear every box, then run after.
void addAllNoneButtons(const TableFrame& made, const std::function<void()>& after);

}  // namespace ui::control
