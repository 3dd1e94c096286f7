#pragma once

#include "ui/widget/DependencyWidget.h"
#include "ui/widget/TextEditorFactory.h"

namespace ui::widget {

// Dependency editors, for the type "dependency". The editor is left unassociated with its
// argument, and a write never brings its page forward.
class DependencyWidgetFactory : public TextEditorFactory<DependencyWidget> {
 public:
  DependencyWidgetFactory() : TextEditorFactory("DependencyWidgetFactory") {}

 protected:
  Widget* create_(const std::shared_ptr<plugin::Argument>& argument,
                  QWidget* parent) const override;
  bool setValue_(Widget* editor, const QString& text, bool present) const override;
};

}  // namespace ui::widget
