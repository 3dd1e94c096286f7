#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>

#include "type/NonCopyable.h"

class QWidget;

namespace plugin {
class Argument;
}

namespace ui {

class IWidgetFactory;
namespace widget {
class Widget;
}

// The one registry from an argument's type name (case-sensitive, shared with submission
// plug-in files) to the factory of its editor; the only way editors are made, read, written,
// linked, connected and reconfigured for arguments.
class WidgetBuilder : public type::NonCopyable {
 public:
  static std::shared_ptr<WidgetBuilder> me();

  static widget::Widget* buildWidget(const QString& type,
                                     const std::shared_ptr<plugin::Argument>& argument,
                                     QWidget* parent);
  // The text "Invalid" for a type without factory.
  static QVariant widgetValue(const widget::Widget* editor, const QString& type);
  static Qt::Alignment labelAlignment(const QString& type);
  static void linkWidgets(const QString& type, widget::Widget* to, widget::Widget* from,
                          plugin::Argument* argument);
  static void connect(const QString& type, plugin::Argument* argument,
                      const widget::Widget* editor);
  static bool setValue(const QString& type, widget::Widget* editor, const QString& text,
                       bool present);
  static void configureWidget(const QString& type, widget::Widget* editor, const QString& key,
                              const QVariant& value);

  // The registered type names.
  static QStringList types();

 private:
  WidgetBuilder();
  // The factory of a type, asserting that the type is set and registered.
  static const std::shared_ptr<IWidgetFactory>& factory(const QString& type);

  QMap<QString, std::shared_ptr<IWidgetFactory>> _factories;
};

}  // namespace ui
