/*
 * Turns a sample value into a new filter editor by looking up its meta type in a table of
 * prototypes and asking the match to create another of its kind.
 */
#include "ui/widget/fieldtype/BuildField.h"

#include <QMap>

#include "ui/widget/fieldtype/DateTypeWidget.h"
#include "ui/widget/fieldtype/IntTypeWidget.h"
#include "ui/widget/fieldtype/StringTypeWidget.h"

namespace ui::widget::fieldtype {

std::shared_ptr<FieldTypeWidget> buildField(const QVariant& sample) {
  // Prototypes, never shown; made on first use and kept for the process.
  static const QMap<int, std::shared_ptr<FieldTypeWidget>> prototypes = {
      {QMetaType::QString, std::make_shared<StringTypeWidget>()},
      {QMetaType::Int, std::make_shared<IntTypeWidget>()},
      {QMetaType::QDateTime, std::make_shared<DateTypeWidget>()}};
  // Custom types start at 65536, so the cap folds them onto one key the table lacks and they give
  // null.
  const int type = std::min(sample.typeId(), 65536);
  const auto prototype = prototypes.value(type);
  return prototype ? prototype->create_() : nullptr;
}

}  // namespace ui::widget::fieldtype
