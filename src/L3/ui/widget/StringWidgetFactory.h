#pragma once

#include "ui/widget/StringWidget.h"
#include "ui/widget/TextEditorFactory.h"

namespace ui::widget {

// Single-line text editors, for the types "string" and "name".
class StringWidgetFactory : public TextEditorFactory<StringWidget> {
 public:
  StringWidgetFactory() : TextEditorFactory("StringWidgetFactory") {}

 protected:
  Widget* create_(const std::shared_ptr<plugin::Argument>& argument,
                  QWidget* parent) const override;
};

}  // namespace ui::widget
