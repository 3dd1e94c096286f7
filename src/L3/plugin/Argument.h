#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "type/OrderedMap.h"
#include "util/python/PythonQtObjectPtr.h"

class QFrame;

namespace ui::widget {
class Widget;
}

namespace plugin {

// The callback names the submission view runs around its dialog.
namespace ArgumentCallbacks {
extern const QString PreDialog;
extern const QString PostDialog;
}  // namespace ArgumentCallbacks

// One parameter of a submission form, configured from the plug-in file's map: its value lives
// in an editor made by the widget builder (and optionally mirrored in a second, linked editor);
// it gives the value as command-line and job text, reads it back from an edited command line,
// runs the plug-in's Python functions, and loads, saves and clears its stored default.
//
// Owned by a shared pointer before its editor is built: the editor keeps one back to it.
class Argument : public QObject, public std::enable_shared_from_this<Argument> {
  Q_OBJECT

 public:
  using ArgumentMap = type::OrderedMap<QString, std::shared_ptr<Argument>>;
  using PageMap = type::OrderedMap<QString, ArgumentMap>;

  Argument(const QString& name, const QString& settingsKey, const QVariantMap& config);
  ~Argument() override;

  void configure();
  void fromConfig();
  // Stores the option and applies it to the editor and the linked editor.
  void configure(const QString& key, const QVariant& value);
  // A new editor of the argument, without parent, that is not its main one (see setLinkedWidget).
  ui::widget::Widget* constructWidget();

  ui::widget::Widget* widget() const;
  // The frame the editor sits in until a form takes it; without parent.
  QFrame* container() const;
  QVariant value() const;
  QString stringValue() const;
  // The text of a value of the kinds editors give, by this argument's options.
  QString stringValue(const QVariant& value) const;
  void setStringValue(const QString& text, bool present);
  // The key and (but for "bool") the value token that follow it last on the line.
  QStringList extractFromCommandLine(const QString& commandLine) const;
  QString nameOrArgument() const;
  bool hasCommandLineArgument() const { return !_commandLineArgument.isEmpty(); }

  void setLinkedWidget(ui::widget::Widget* editor);
  void unlinkWidget();
  void updateWidgetEnabled();
  void setEnabled(bool enabled);

  void callback(const QString& name);
  void callUpdateFunction(const QList<QVariant>& arguments);
  void fillWatchList(const PageMap& first, const PageMap& second);

  // Defaults and modify mode.
  void loadDefault();
  // Whether the store took it; a refused save keeps the default it had and logs a warning.
  bool saveDefault(const QString& level, bool mandate);
  void clearDefault();
  void setDefault(const QVariant& value) { _default = value; }
  void reset();
  void setModifyMode();
  bool isInModifyMode() const { return _modifyMode; }
  void changed(bool changed) { _changed = changed; }
  bool hasChanged() const { return _changed; }
  void setReadOnly(bool readOnly);
  bool readOnly() const { return _readOnly; }

  const QVariantMap& config() const { return _config; }
  PythonQtObjectPtr& selector() { return _selector; }
  const QString& type() const { return _type; }
  const QString& name() const { return _name; }
  const QString& label() const { return _label; }
  const QString& commandLineArgument() const { return _commandLineArgument; }
  const QString& toolTip() const { return _toolTip; }
  const QString& destination() const { return _destination; }
  bool hasDestination() const { return _destination != QStringLiteral("None"); }
  const QString& selectorSeparator() const { return _selectorSeparator; }
  const QString& argValueSeparator() const { return _argValueSeparator; }
  bool isRequired() const { return _required; }
  bool setOnResubmit() const { return _setOnResubmit; }
  bool quote() const { return _quote; }
  bool useConvertPath() const { return _useConvertPath; }
  bool wrapperEditable() const { return _wrapperEditable; }
  void setWrapperEditable(bool editable) { _wrapperEditable = editable; }
  bool hidden() const { return _hidden; }

 signals:
  void updated();
  void readOnlySet(bool readOnly);

 public slots:
  void updateValue();
  void watchedArgumentUpdated(std::shared_ptr<plugin::Argument> argument);
  void configureWidget();

 protected:
  virtual ui::widget::Widget* constructWidget_();

 private:
  void inferType();
  void dropLink();
  void connectWatched(const PageMap& pages, const QString& page, const QString& argument);

  QVariantMap _config;
  QList<PythonQtObjectPtr> _changeFunctions;
  QMap<QString, PythonQtObjectPtr> _callbacks;
  type::OrderedMap<QString, std::shared_ptr<Argument>> _watchList;
  PythonQtObjectPtr _selector;
  QVariant _default = QString();
  QVariant _modifyValue;
  QString _type = QStringLiteral("invalid1");
  QString _name;
  QString _settingsKey;
  QString _label;
  QString _commandLineArgument;
  QString _toolTip;
  QString _destination = QStringLiteral("None");
  QString _selectorSeparator = QStringLiteral(", ");
  QString _argValueSeparator = QStringLiteral(" ");
  // Qt widgets the argument does not own: a form takes them, or another owner deletes them.
  QPointer<QFrame> _container;
  QPointer<ui::widget::Widget> _widget;
  QPointer<ui::widget::Widget> _linkedWidget;
  bool _required = false;
  bool _readOnly = false;
  bool _setOnResubmit = true;
  bool _enabled = true;
  bool _quote = false;
  bool _useConvertPath = true;
  bool _wrapperEditable = true;
  bool _hidden = false;
  bool _modifyMode = false;
  bool _changed = false;
};

}  // namespace plugin

Q_DECLARE_METATYPE(std::shared_ptr<plugin::Argument>)
