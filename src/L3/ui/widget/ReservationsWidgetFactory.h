/*
 * Specialises the text editor factory for ReservationsWidget, supplying the factory's name, the
 * creation step and the label's alignment.
 */
#pragma once

#include "ui/widget/ReservationsWidget.h"
#include "ui/widget/TextEditorFactory.h"

namespace ui::widget {

// Reservations editors, for the type "reservations".
class ReservationsWidgetFactory : public TextEditorFactory<ReservationsWidget> {
 public:
  ReservationsWidgetFactory() : TextEditorFactory("ReservationsWidgetFactory") {}

 protected:
  Widget* create_(const std::shared_ptr<plugin::Argument>& argument,
                  QWidget* parent) const override;
  // Keeps the label at the top edge when the editor is taller than one line.
  Qt::Alignment labelAlignment_() const override { return Qt::AlignTop; }
};

}  // namespace ui::widget
