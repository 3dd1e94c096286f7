/*
 * Specialises the text editor factory for RequirementsWidget, supplying the factory's name, the
 * creation step and the label's alignment.
 */
#pragma once

#include "ui/widget/RequirementsWidget.h"
#include "ui/widget/TextEditorFactory.h"

namespace ui::widget {

// Requirements editors, for the type "requirements".
class RequirementsWidgetFactory : public TextEditorFactory<RequirementsWidget> {
 public:
  RequirementsWidgetFactory() : TextEditorFactory("RequirementsWidgetFactory") {}

 protected:
  Widget* create_(const std::shared_ptr<plugin::Argument>& argument,
                  QWidget* parent) const override;
  // Keeps the label at the top edge when the editor is taller than one line.
  Qt::Alignment labelAlignment_() const override { return Qt::AlignTop; }
};

}  // namespace ui::widget
