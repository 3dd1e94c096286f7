/*
 * Creates a single-line editor for an argument and returns it through the shared prepare step.
 */
#include "ui/widget/StringWidgetFactory.h"

namespace ui::widget {

Widget* StringWidgetFactory::create_(const std::shared_ptr<plugin::Argument>& argument,
                                     QWidget* parent) const {
  return prepare(new StringWidget(parent), argument);
}

}  // namespace ui::widget
