#pragma once

#include "ui/IWidgetFactory.h"

namespace ui::widget {

// Choice lists, for the type "list": the value is the selected items; a text selects the items
// it names between commas.
class ListWidgetFactory : public IWidgetFactory {
 protected:
  Widget* create_(const std::shared_ptr<plugin::Argument>& argument,
                  QWidget* parent) const override;
  QVariant value_(const Widget* editor) const override;
  Qt::Alignment labelAlignment_() const override;
  void linkWidgets_(Widget* to, Widget* from, plugin::Argument* argument) const override;
  void connect_(plugin::Argument* argument, const Widget* editor) const override;
  bool setValue_(Widget* editor, const QString& text, bool present) const override;
};

}  // namespace ui::widget
