/*
 * Builds a RequirementsWidget under the given parent and returns what prepare makes of it and the
 * argument.
 */
#include "ui/widget/RequirementsWidgetFactory.h"

namespace ui::widget {

Widget* RequirementsWidgetFactory::create_(const std::shared_ptr<plugin::Argument>& argument,
                                           QWidget* parent) const {
  return prepare(new RequirementsWidget(parent), argument);
}

}  // namespace ui::widget
