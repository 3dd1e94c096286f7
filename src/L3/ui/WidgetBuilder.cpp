/*
 * Routes each operation on an argument's editor, by type name, to the factory registered for that
 * type. The static methods fetch the one instance through me(), look the type up in its map and
 * hand the work to the factory they find. The map is filled in the constructor and not changed by
 * any method here, so a reference to one of its entries stays good. An empty type name fails an
 * assertion in every lookup; an unregistered one does too, except in widgetValue.
 */
#include "ui/WidgetBuilder.h"

#include "exception/EbzAssert.h"
#include "exception/MakeShared.h"
#include "plugin/Argument.h"
#include "ui/IWidgetFactory.h"
#include "ui/widget/EditorFactory.h"

namespace ui {

namespace {

const QString invalidType = QStringLiteral("Invalid widget type");

}  // namespace

WidgetBuilder::WidgetBuilder() : _factories(widget::editorFactories()) {}

std::shared_ptr<WidgetBuilder> WidgetBuilder::me() {
  // The local static is built on the first call, and the language guarantees that this happens
  // once even when threads arrive together. The constructor is private: new inside this lambda may
  // use it, while std::make_shared could not.
  static const std::shared_ptr<WidgetBuilder> builder =
      exception::allocating([] { return std::shared_ptr<WidgetBuilder>(new WidgetBuilder()); });
  return builder;
}

QStringList WidgetBuilder::types() {
  return me()->_factories.keys();
}

const std::shared_ptr<IWidgetFactory>& WidgetBuilder::factory(const QString& type) {
  EBZ_ASSERT(!type.isEmpty(), invalidType);
  const std::shared_ptr<WidgetBuilder> builder = me();
  const auto found = builder->_factories.constFind(type);
  EBZ_ASSERT(found != builder->_factories.constEnd(),
             QStringLiteral("Non existent widget type '%1'").arg(type));
  return *found;  // the map lives as long as the process
}

widget::Widget* WidgetBuilder::buildWidget(const QString& type,
                                           const std::shared_ptr<plugin::Argument>& argument,
                                           QWidget* parent) {
  EBZ_ASSERT(!type.isEmpty(), invalidType);
  EBZ_ASSERT(argument, QStringLiteral("Invalid argument"));
  const std::shared_ptr<WidgetBuilder> builder = me();
  const auto found = builder->_factories.constFind(type);
  // The lookup is done here rather than through factory() so that the message can name the
  // argument as well as the type.
  EBZ_ASSERT(
      found != builder->_factories.constEnd(),
      QStringLiteral("No such widget type '%1' for argument '%2'").arg(type, argument->name()));
  widget::Widget* editor = (*found)->create(argument, parent);
  EBZ_ASSERT(editor, QStringLiteral("Invalid widget created for argument '%1' of type '%2'")
                         .arg(argument->name(), type));
  return editor;
}

QVariant WidgetBuilder::widgetValue(const widget::Widget* editor, const QString& type) {
  EBZ_ASSERT(!type.isEmpty(), invalidType);
  EBZ_ASSERT(editor, QStringLiteral("Invalid widget"));
  const std::shared_ptr<WidgetBuilder> builder = me();
  const auto found = builder->_factories.constFind(type);
  // An unregistered type is answered with a text instead of a failed assertion, and the editor is
  // then not read at all.
  if (found == builder->_factories.constEnd()) return QStringLiteral("Invalid");
  return (*found)->value(editor);
}

Qt::Alignment WidgetBuilder::labelAlignment(const QString& type) {
  return factory(type)->labelAlignment();
}

void WidgetBuilder::linkWidgets(const QString& type, widget::Widget* to, widget::Widget* from,
                                plugin::Argument* argument) {
  factory(type)->linkWidgets(to, from, argument);
}

void WidgetBuilder::connect(const QString& type, plugin::Argument* argument,
                            const widget::Widget* editor) {
  factory(type)->connect(argument, editor);
}

bool WidgetBuilder::setValue(const QString& type, widget::Widget* editor, const QString& text,
                             bool present) {
  // The type is checked before the editor, so a call that is wrong in both reports the type.
  const std::shared_ptr<IWidgetFactory>& found = factory(type);
  EBZ_ASSERT(editor, QStringLiteral("Invalid widget"));
  return found->setValue(editor, text, present);
}

void WidgetBuilder::configureWidget(const QString& type, widget::Widget* editor, const QString& key,
                                    const QVariant& value) {
  const std::shared_ptr<IWidgetFactory>& found = factory(type);
  EBZ_ASSERT(editor, QStringLiteral("Invalid widget"));
  found->configure(editor, key, value);
}

}  // namespace ui
