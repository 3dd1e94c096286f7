/*
 * Builds a ReservationsWidget under the given parent and returns what prepare makes of it and the
 * argument.
 */
#include "ui/widget/ReservationsWidgetFactory.h"

namespace ui::widget {

Widget* ReservationsWidgetFactory::create_(const std::shared_ptr<plugin::Argument>& argument,
                                           QWidget* parent) const {
  return prepare(new ReservationsWidget(parent), argument);
}

}  // namespace ui::widget
