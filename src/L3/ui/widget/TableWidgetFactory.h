#pragma once

#include "type/ValueTypes.h"
#include "ui/IWidgetFactory.h"

namespace ui::widget {

// Key and value tables, for the type "table"; the argument's text is a dict literal.
class TableWidgetFactory : public IWidgetFactory {
 public:
  // The rows a dict literal shows, in key order; an empty text, a literal of another kind or
  // a text that is no literal at all give none.
  static type::Table rowsOf(const QString& text);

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
