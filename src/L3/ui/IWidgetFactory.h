#pragma once

#include <QSignalBlocker>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "exception/EbzAssert.h"
#include "plugin/Argument.h"
#include "ui/widget/Widget.h"
#include "util/SourcePath.h"

namespace ui {

// Makes, reads, writes, links and connects one kind of value editor for arguments. Callers use
// the public operations; each factory overrides the hooks with the trailing underscore.
class IWidgetFactory {
 public:
  virtual ~IWidgetFactory();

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
  virtual Qt::Alignment labelAlignment_() const;
  virtual void linkWidgets_(widget::Widget* to, widget::Widget* from,
                            plugin::Argument* argument) const = 0;
  virtual void connect_(plugin::Argument* argument, const widget::Widget* editor) const = 0;
  virtual bool setValue_(widget::Widget* editor, const QString& text, bool present) const = 0;
  virtual void configure_(widget::Widget* editor, const QString& key, const QVariant& value);

  // The editor as the factory's own class: null and a foreign class fail with one message.
  template <typename Editor, typename Base>
  static Editor* checked(Base* editor, const QString& message) {
    EBZ_ASSERT(editor, message);
    auto* own = qobject_cast<Editor*>(editor);
    EBZ_ASSERT(own, message);
    return own;
  }

  // Writes a value through write() with the editor's signals blocked, after bringing a hidden
  // page that holds it forward. Returns differs: an equal value is left alone.
  static bool writeQuietly(widget::Widget* editor, bool differs,
                           const std::function<void()>& write);

  // The value-changed signal of the editor calls the argument's updateValue(), for as long as
  // the editor lives.
  template <typename Editor, typename Signal>
  static void connectChange(plugin::Argument* argument, const Editor* editor, Signal changed) {
    QObject::connect(editor, changed, editor, [argument] { argument->updateValue(); });
  }

  // Keeps to (a second editor of the argument) and from (the argument's own) in step: to takes
  // the argument's value, from takes to's, and a change in either is copied into the other.
  // copy(destination, source) writes source's value into destination; text(to) is what the
  // argument receives, value_(to) as a text when not given.
  template <typename Editor, typename Signal>
  void linkEditors(Editor* to, Editor* from, plugin::Argument* argument, Signal changed,
                   const std::function<void(Editor*, const Editor*)>& copy,
                   const std::function<QString(const Editor*)>& text = {}) const {
    to->dropConnections();
    from->dropConnections();
    connect(argument, from);
    setValue(to, argument->stringValue(), true);
    {
      const QSignalBlocker blocker(from);
      copy(from, to);
    }
    QObject::connect(from, changed, to, [to, from, argument, copy] {
      {
        const QSignalBlocker blocker(to);
        copy(to, from);
      }
      argument->updateValue();
    });
    QObject::connect(to, changed, from, [this, to, argument, text] {
      argument->setStringValue(text ? text(to) : value_(to).toString(), true);
      argument->updateValue();
    });
  }
};

}  // namespace ui
