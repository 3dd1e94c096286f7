#pragma once

#include <QMap>
#include <QSignalBlocker>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>

#include "exception/EbzAssert.h"
#include "plugin/Argument.h"
#include "ui/IWidgetFactory.h"
#include "ui/widget/Widget.h"

namespace ui::widget {

// The factory of every argument editor, by each type name it is registered under.
QMap<QString, std::shared_ptr<IWidgetFactory>> editorFactories();

// Writes a value through write() with the editor's signals blocked, after bringing a hidden
// page that holds it forward. Returns differs: an equal value is left alone.
bool writeQuietly(Widget* editor, bool differs, const std::function<void()>& write);

// The factory of one kind of argument editor, made from the description of what sets that
// kind apart. A description gives
//   Editor                        the editor's class;
//   name                          the factory's name, in the message of a refused read;
//   changed                       the editor's value-changed signal;
//   create(argument, parent)      a new editor set up from the argument's configuration;
//   value(editor)                 the editor's value;
//   copy(destination, source)     source's value written into destination, for linked editors;
//   write(editor, text, present)  the text written into the editor with its signals quiet,
//                                 returning whether that counts as a change;
// and may give
//   labelAlignment                where the argument's label sits (vertically centred if not);
//   configure(editor, key, value) a configuration key changed after creation (ignored if not);
//   linkedText(editor, argument)  what a linked editor hands its argument (its value's text if
//                                 not);
//   prepareLink(to, from)         what a second editor takes from the argument's own one before
//                                 the two are linked.
// Every hook refuses an editor of another class or none with the same messages for each kind.
template <typename Description>
class EditorFactory : public IWidgetFactory {
 public:
  using Editor = typename Description::Editor;

  explicit EditorFactory(Description description = {}) : _description(std::move(description)) {}

 protected:
  Widget* create_(const std::shared_ptr<plugin::Argument>& argument,
                  QWidget* parent) const override {
    return _description.create(argument, parent);
  }

  QVariant value_(const Widget* editor) const override {
    return _description.value(own<const Editor>(
        editor, QStringLiteral("Invalid widget passed to ") + QLatin1String(Description::name)));
  }

  Qt::Alignment labelAlignment_() const override {
    if constexpr (requires { Description::labelAlignment; })
      return Description::labelAlignment;
    else
      return Qt::AlignVCenter;
  }

  // Keeps to (a second editor of the argument) and from (the argument's own) in step: to takes
  // the argument's value, from takes to's, and a change in either is copied into the other.
  void linkWidgets_(Widget* to, Widget* from, plugin::Argument* argument) const override {
    auto* target = own<Editor>(to, QStringLiteral("Trying to link to invalid widget"));
    auto* source = own<Editor>(from, QStringLiteral("Trying to link from invalid widget"));
    if constexpr (requires(const Description& description, Editor* first, const Editor* second) {
                    description.prepareLink(first, second);
                  })
      _description.prepareLink(target, source);
    target->dropConnections();
    source->dropConnections();
    connect(argument, source);
    setValue(target, argument->stringValue(), true);
    {
      const QSignalBlocker blocker(source);
      _description.copy(source, target);
    }
    QObject::connect(source, Description::changed, target, [this, target, source, argument] {
      {
        const QSignalBlocker blocker(target);
        _description.copy(target, source);
      }
      argument->updateValue();
    });
    QObject::connect(target, Description::changed, source, [this, target, argument] {
      argument->setStringValue(linkedText(target, *argument), true);
      argument->updateValue();
    });
  }

  // The value-changed signal of the editor calls the argument's updateValue(), for as long as
  // the editor lives.
  void connect_(plugin::Argument* argument, const Widget* editor) const override {
    const auto* checked =
        own<const Editor>(editor, QStringLiteral("Trying to connect an invalid widget"));
    QObject::connect(checked, Description::changed, checked,
                     [argument] { argument->updateValue(); });
  }

  bool setValue_(Widget* editor, const QString& text, bool present) const override {
    return _description.write(
        own<Editor>(editor, QStringLiteral("Trying to set an invalid widget")), text, present);
  }

  void configure_(Widget* editor, const QString& key, const QVariant& value) override {
    if constexpr (requires(const Description& description, Editor* checked, const QString& name,
                           const QVariant& setting) {
                    description.configure(checked, name, setting);
                  })
      _description.configure(
          own<Editor>(editor, QStringLiteral("Trying to configure an invalid widget")), key, value);
  }

 private:
  // The editor as the description's class: null and a foreign class fail with one message.
  template <typename Own, typename Base>
  static Own* own(Base* editor, const QString& message) {
    EBZ_ASSERT(editor, message);
    auto* checked = qobject_cast<Own*>(editor);
    EBZ_ASSERT(checked, message);
    return checked;
  }

  QString linkedText(const Editor* editor, const plugin::Argument& argument) const {
    if constexpr (requires(const Description& description, const Editor* linked,
                           const plugin::Argument& owner) {
                    description.linkedText(linked, owner);
                  })
      return _description.linkedText(editor, argument);
    else
      return _description.value(editor).toString();
  }

  Description _description;
};

}  // namespace ui::widget
