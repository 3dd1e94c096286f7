#pragma once

#include <QString>
#include <QVariant>
#include <memory>

#include "ui/widget/Widget.h"

namespace ui {

// Makes, reads, writes, links and connects one kind of value editor for arguments. Callers use
// the public operations; each factory overrides the hooks with the trailing underscore
// (widget::EditorFactory makes them from a description of the editor).
class IWidgetFactory {
 public:
  virtual ~IWidgetFactory() = default;

  widget::Widget* create(const std::shared_ptr<plugin::Argument>& argument, QWidget* parent) const {
    return create_(argument, parent);
  }
  QVariant value(const widget::Widget* editor) const { return value_(editor); }
  Qt::Alignment labelAlignment() const { return labelAlignment_(); }
  void linkWidgets(widget::Widget* to, widget::Widget* from, plugin::Argument* argument) const {
    linkWidgets_(to, from, argument);
  }
  void connect(plugin::Argument* argument, const widget::Widget* editor) const {
    connect_(argument, editor);
  }
  // Whether the editor's value changed; the editor's signals stay quiet.
  bool setValue(widget::Widget* editor, const QString& text, bool present) const {
    return setValue_(editor, text, present);
  }
  void configure(widget::Widget* editor, const QString& key, const QVariant& value) {
    configure_(editor, key, value);
  }

 protected:
  virtual widget::Widget* create_(const std::shared_ptr<plugin::Argument>& argument,
                                  QWidget* parent) const = 0;
  virtual QVariant value_(const widget::Widget* editor) const = 0;
  virtual Qt::Alignment labelAlignment_() const = 0;
  virtual void linkWidgets_(widget::Widget* to, widget::Widget* from,
                            plugin::Argument* argument) const = 0;
  virtual void connect_(plugin::Argument* argument, const widget::Widget* editor) const = 0;
  virtual bool setValue_(widget::Widget* editor, const QString& text, bool present) const = 0;
  virtual void configure_(widget::Widget* editor, const QString& key, const QVariant& value) = 0;
};

}  // namespace ui
