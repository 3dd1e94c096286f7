#include "ui/widget/fieldtype/FieldTypeWidget.h"

namespace ui::widget::fieldtype {

FieldTypeWidget::~FieldTypeWidget() = default;

}  // namespace ui::widget::fieldtype
