#pragma once

#include "ui/IWidgetFactory.h"

namespace ui::widget {

// Drop-down choices, for the type "combo"; an entry such as "3: Medium" gives the value 3.
class ComboWidgetFactory : public IWidgetFactory {
 protected:
  Widget* create_(const std::shared_ptr<plugin::Argument>& argument,
                  QWidget* parent) const override;
  QVariant value_(const Widget* editor) const override;
  void linkWidgets_(Widget* to, Widget* from, plugin::Argument* argument) const override;
  void connect_(plugin::Argument* argument, const Widget* editor) const override;
  bool setValue_(Widget* editor, const QString& text, bool present) const override;
  void configure_(Widget* editor, const QString& key, const QVariant& value) override;
};

}  // namespace ui::widget
