#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace ui::widget {
class PipelineDock;
}

namespace ui::widget {

// By variable type, a new editor without parent filled from the stored value, whose change
// writes the dock's variables; each editor is filled before it is connected, so filling writes
// nothing.
using CreateControl = std::function<QWidget*(const QVariant& value)>;
using CreateControlMap = QMap<QString, CreateControl>;
CreateControlMap buildCreateControlMap(PipelineDock* dock);

// By variable type, the value an editor holds; null for no editor or one of another kind.
using GetValueFromControl = std::function<QVariant(const QWidget* control)>;
using GetValueFromControlMap = QMap<QString, GetValueFromControl>;
GetValueFromControlMap buildGetValueFromControlMap();

}  // namespace ui::widget
