#pragma once

#include <QVariant>
#include <memory>

#include "ui/widget/fieldtype/FieldTypeWidget.h"

namespace ui::widget::fieldtype {

// A new editor for the sample's type: text, int or date-time; null for any other type.
std::shared_ptr<FieldTypeWidget> buildField(const QVariant& sample);

}  // namespace ui::widget::fieldtype
