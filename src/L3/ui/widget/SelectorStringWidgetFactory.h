/*
 * Declares a factory that adds its own creation step and label placement to the shared text editor
 * factory.
 */
#pragma once

#include "ui/widget/SelectorStringWidget.h"
#include "ui/widget/TextEditorFactory.h"

namespace ui::widget {

// Selector string editors, for the type "selectorString".
class SelectorStringWidgetFactory : public TextEditorFactory<SelectorStringWidget> {
 public:
  SelectorStringWidgetFactory() : TextEditorFactory("SelectorStringWidgetFactory") {}

 protected:
  Widget* create_(const std::shared_ptr<plugin::Argument>& argument,
                  QWidget* parent) const override;
  // Asks for the label at the top, beside the text line, however tall the editor gets.
  Qt::Alignment labelAlignment_() const override { return Qt::AlignTop; }
};

}  // namespace ui::widget
