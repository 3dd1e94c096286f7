#include "ui/WidgetBuilder.h"

#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "exception/KilnUIError.h"
#include "exception/MakeShared.h"
#include "plugin/Argument.h"
#include "ui/IWidgetFactory.h"
#include "ui/widget/BoolWidgetFactory.h"
#include "ui/widget/ComboWidgetFactory.h"
#include "ui/widget/DateTimeWidgetFactory.h"
#include "ui/widget/DependencyWidgetFactory.h"
#include "ui/widget/FloatWidgetFactory.h"
#include "ui/widget/IntWidgetFactory.h"
#include "ui/widget/ListWidgetFactory.h"
#include "ui/widget/PathWidgetFactory.h"
#include "ui/widget/RequirementsWidgetFactory.h"
#include "ui/widget/ReservationsWidgetFactory.h"
#include "ui/widget/SelectorStringWidgetFactory.h"
#include "ui/widget/StringWidgetFactory.h"
#include "ui/widget/TableWidgetFactory.h"
#include "ui/widget/TextWidgetFactory.h"
#include "util/SourcePath.h"

namespace ui {

namespace c = config::constants;

namespace {

const QString invalidType = QStringLiteral("Invalid widget type");

}  // namespace

WidgetBuilder::WidgetBuilder() {
  // Names sharing an editor share one factory object. The list, table and path editors and the
  // farm-text editors join this table with their rows.
  _factories.insert(QStringLiteral("dependency"),
                    exception::makeShared<widget::DependencyWidgetFactory>());
  _factories.insert(QStringLiteral("requirements"),
                    exception::makeShared<widget::RequirementsWidgetFactory>());
  _factories.insert(QStringLiteral("reservations"),
                    exception::makeShared<widget::ReservationsWidgetFactory>());
  _factories.insert(QStringLiteral("selectorString"),
                    exception::makeShared<widget::SelectorStringWidgetFactory>());
  _factories.insert(c::stringTypeInt, exception::makeShared<widget::IntWidgetFactory>());
  _factories.insert(c::stringTypeFloat, exception::makeShared<widget::FloatWidgetFactory>());
  _factories.insert(QStringLiteral("combo"), exception::makeShared<widget::ComboWidgetFactory>());
  const auto string = exception::makeShared<widget::StringWidgetFactory>();
  _factories.insert(c::stringTypeString, string);
  _factories.insert(QStringLiteral("name"), string);
  _factories.insert(c::stringTypeText, exception::makeShared<widget::TextWidgetFactory>());
  const auto check = exception::makeShared<widget::BoolWidgetFactory>();
  _factories.insert(c::stringTypeBool, check);
  _factories.insert(c::stringTypeBoolean, check);
  _factories.insert(QStringLiteral("flag"), check);
  _factories.insert(QStringLiteral("datetime"),
                    exception::makeShared<widget::DateTimeWidgetFactory>());
  _factories.insert(QStringLiteral("list"), exception::makeShared<widget::ListWidgetFactory>());
  _factories.insert(c::stringTypeTable, exception::makeShared<widget::TableWidgetFactory>());
  const auto directory = exception::makeShared<widget::PathWidgetFactory>(false);
  _factories.insert(QStringLiteral("path"), directory);
  _factories.insert(QStringLiteral("combo_path"), directory);
  const auto file = exception::makeShared<widget::PathWidgetFactory>(true);
  _factories.insert(QStringLiteral("filename"), file);
  _factories.insert(QStringLiteral("combo_file"), file);
}

std::shared_ptr<WidgetBuilder> WidgetBuilder::me() {
  static const std::shared_ptr<WidgetBuilder> builder = [] {
    try {
      return std::shared_ptr<WidgetBuilder>(new WidgetBuilder());
    } catch (const std::bad_alloc&) {
      throw exception::KilnUIError(QStringLiteral("Could not allocate memory."));
    }
  }();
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
