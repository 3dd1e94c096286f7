/*
 * Declares the hooks through which IWidgetFactory creates, reads, links, connects and writes
 * FloatWidget editors. The class adds no data members and the hooks are const, so whatever varies
 * lives in the editors and arguments passed in.
 */
#pragma once

#include "ui/IWidgetFactory.h"

namespace ui::widget {

// Floating-point spin boxes, for the types "float" and "ChoiceValue".
class FloatWidgetFactory : public IWidgetFactory {
 protected:
  Widget* create_(const std::shared_ptr<plugin::Argument>& argument,
                  QWidget* parent) const override;
  QVariant value_(const Widget* editor) const override;
  void linkWidgets_(Widget* to, Widget* from, plugin::Argument* argument) const override;
  void connect_(plugin::Argument* argument, const Widget* editor) const override;
  bool setValue_(Widget* editor, const QString& text, bool present) const override;
};

}  // namespace ui::widget
