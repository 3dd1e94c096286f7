/*
 * Reads a map of options into one form parameter, builds its editor and moves its value between
 * editor, text and stored default. configure() parses the map, infers the type and builds the
 * editor; that type then goes into the WidgetBuilder calls that build, connect, read and write it.
 * The editor holds the current value, while _default and _modifyValue are the copies that reset()
 * goes back to. updateValue() runs the Python functions and emits updated() for arguments that
 * watch this one. A shared pointer must own the object before configure(), since building the
 * editor calls shared_from_this().
 */
#include "plugin/Argument.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QSettings>

#include "config/Constants.h"
#include "config/IPreferenceStore.h"
#include "config/InternalConfigManager.h"
#include "exception/EbzAssert.h"
#include "logging/LogManager.h"
#include "preference/Preference.h"
#include "type/Path.h"
#include "ui/WidgetBuilder.h"
#include "ui/widget/Widget.h"
#include "util/SourcePath.h"
#include "util/StoredText.h"
#include "util/Username.h"

namespace plugin {

namespace c = config::constants;
using ui::WidgetBuilder;

namespace ArgumentCallbacks {
const QString PreDialog = QStringLiteral("PreDialog");
const QString PostDialog = QStringLiteral("PostDialog");
}  // namespace ArgumentCallbacks

namespace {

bool isInteger(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
      return true;
    default:
      return false;
  }
}

bool isFloating(const QVariant& value) {
  return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// A text as the inside of a single-quoted Python literal, so the table editor reads back what was
// written whatever the text holds.
QString quoted(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  // One pass over the source characters, so a backslash added by an escape is not escaped again:
  // it's becomes it\'s.
  for (const QChar ch : text) {
    switch (ch.unicode()) {
      case '\\':
        out += QStringLiteral("\\\\");
        break;
      case '\'':
        out += QStringLiteral("\\'");
        break;
      case '\n':
        out += QStringLiteral("\\n");
        break;
      case '\r':
        out += QStringLiteral("\\r");
        break;
      case '\t':
        out += QStringLiteral("\\t");
        break;
      default:
        out += ch;
    }
  }
  return out;
}

std::shared_ptr<preference::Preference> record(const QString& key, const QString& level,
                                               const QVariant& value, const QString& user,
                                               bool mandated) {
  return std::make_shared<preference::Preference>(key, c::stringTypeText, level, value, user, 0,
                                                  mandated, 0);
}

}  // namespace

// Only stores its inputs. The options take effect in configure(), because shared_from_this() does
// not work until a shared pointer owns the object.
Argument::Argument(const QString& name, const QString& settingsKey, const QVariantMap& config)
    : _config(config), _name(name), _settingsKey(settingsKey) {}

Argument::~Argument() = default;

void Argument::configure() {
  fromConfig();
  _container = new QFrame();
  _container->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
  auto* layout = new QHBoxLayout(_container);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  configureWidget();
}

// The first rule that fits decides: an explicit type, then min, then the key table in its order,
// then a bool default. With min 1 the type is the integer one, with min 0.5 the floating one; a
// min of another kind, such as a text, leaves the string type.
void Argument::inferType() {
  _type = c::stringTypeString;
  if (_config.contains(QStringLiteral("type"))) {
    _type = _config.value(QStringLiteral("type")).toString();
    return;
  }
  static const QList<std::pair<QString, QString>> inferred = {
      {QStringLiteral("lines"), QStringLiteral("text")},
      {QStringLiteral("start_dir"), QStringLiteral("path")},
      {QStringLiteral("items"), QStringLiteral("combo")},
      {QStringLiteral("flags"), QStringLiteral("flag")},
      {QStringLiteral("fields"), QStringLiteral("group")},
      {QStringLiteral("selector"), QStringLiteral("selectorString")}};
  if (_config.contains(QStringLiteral("min"))) {
    const QVariant min = _config.value(QStringLiteral("min"));
    if (isInteger(min))
      _type = c::stringTypeInt;
    else if (isFloating(min))
      _type = c::stringTypeFloat;
    return;
  }
  for (const auto& [key, type] : inferred) {
    if (_config.contains(key)) {
      _type = type;
      return;
    }
  }
  if (_config.contains(QStringLiteral("default")) &&
      _config.value(QStringLiteral("default")).typeId() == QMetaType::Bool)
    _type = c::stringTypeBool;
}

void Argument::fromConfig() {
  auto has = [this](const char* key) { return _config.contains(QLatin1String(key)); };
  auto at = [this](const char* key) { return _config.value(QLatin1String(key)); };
  if (has("required")) _required = at("required").toBool();
  if (has("hidden")) _hidden = at("hidden").toBool();
  inferType();
  if (has("destination")) _destination = at("destination").toString();
  if (has("label")) _label = at("label").toString();
  if (has("set_on_resubmit")) _setOnResubmit = at("set_on_resubmit").toBool();
  if (has("arg"))
    _commandLineArgument = at("arg").toString();
  else if (has("args"))
    _commandLineArgument = at("args").toString();
  if (has("on_change")) {
    const QVariant functions = at("on_change");
    if (functions.typeId() == QMetaType::QVariantList) {
      for (const QVariant& function : functions.toList())
        _changeFunctions.append(function.value<PythonQtObjectPtr>());
    } else {
      _changeFunctions.append(functions.value<PythonQtObjectPtr>());
    }
  }
  if (has("callbacks") && at("callbacks").typeId() == QMetaType::QVariantMap) {
    const QVariantMap callbacks = at("callbacks").toMap();
    for (auto entry = callbacks.begin(); entry != callbacks.end(); ++entry)
      _callbacks.insert(entry.key(), entry.value().value<PythonQtObjectPtr>());
  }
  if (has("default")) _default = at("default");
  if (has("watch_list")) {
    for (const QString& watched : at("watch_list").toStringList()) _watchList.insert(watched, {});
  }
  if (has("selector")) _selector = at("selector").value<PythonQtObjectPtr>();
  if (has("separator")) _selectorSeparator = at("separator").toString();
  if (has("delimiter")) _argValueSeparator = at("delimiter").toString();
  if (has("arg_value_separator")) _argValueSeparator = at("arg_value_separator").toString();
  if (has("enabled")) {
    _enabled = at("enabled").toBool();
    updateWidgetEnabled();
  }
  if (has("quote")) _quote = at("quote").toBool();
  if (has("suppress_path_conversion")) _useConvertPath = false;
}

// Changes the stored map and the live editors but not the fields fromConfig() filled, so a new
// required or label here leaves isRequired() and label() as they were. Options read straight from
// the map, such as bool_map_true, count from the next call.
void Argument::configure(const QString& key, const QVariant& value) {
  _config.insert(key, value);
  if (_widget) WidgetBuilder::configureWidget(_type, _widget, key, value);
  if (_linkedWidget) WidgetBuilder::configureWidget(_type, _linkedWidget, key, value);
}

void Argument::dropLink() {
  if (!_linkedWidget) return;
  _linkedWidget->dropConnections();
  // dropConnections() is called on the main editor too, so its connection to the argument has to
  // be made again.
  if (_widget) {
    _widget->dropConnections();
    WidgetBuilder::connect(_type, this, _widget);
  }
}

void Argument::configureWidget() {
  // On a rebuild the old editor is unlinked, taken out of the layout and cut from this argument's
  // signals, but not deleted here. The link must go first, while _widget still points to the old
  // editor.
  if (_widget) {
    dropLink();
    _linkedWidget = nullptr;
    if (_container) _container->layout()->removeWidget(_widget);
    disconnect(this, nullptr, _widget, nullptr);
  }
  ui::widget::Widget* editor = constructWidget_();
  if (_container) _container->layout()->addWidget(editor);
  WidgetBuilder::connect(_type, this, editor);
}

ui::widget::Widget* Argument::constructWidget() {
  // A second editor, for a form that shows the argument twice: the main editor stays.
  return WidgetBuilder::buildWidget(_type, shared_from_this(), nullptr);
}

ui::widget::Widget* Argument::constructWidget_() {
  const std::shared_ptr<Argument> self = shared_from_this();
  ui::widget::Widget* editor = WidgetBuilder::buildWidget(_type, self, nullptr);
  EBZ_ASSERT(editor, QStringLiteral("Unable to create widget for argument %1").arg(_name));
  _widget = editor;
  updateWidgetEnabled();
  return editor;
}

ui::widget::Widget* Argument::widget() const {
  return _widget;
}

QFrame* Argument::container() const {
  return _container;
}

QVariant Argument::value() const {
  return _widget ? WidgetBuilder::widgetValue(_widget, _type) : QVariant();
}

QString Argument::stringValue() const {
  return stringValue(value());
}

QString Argument::stringValue(const QVariant& value) const {
  const QString separator = _selectorSeparator.isEmpty() ? QStringLiteral(",") : _selectorSeparator;
  const int kind = value.typeId();
  if (kind == QMetaType::Bool) {
    const QString key =
        value.toBool() ? QStringLiteral("bool_map_true") : QStringLiteral("bool_map_false");
    // With bool_map_true set to yes, true gives yes; without the key it gives True, the Python
    // spelling.
    if (_config.contains(key)) return _config.value(key).toString();
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  }
  // Zero gives an empty text: 0 and 0.0 become empty, while 3 stays 3.
  if (isInteger(value) || isFloating(value))
    return value.toDouble() == 0 ? QString() : value.toString();
  if (kind == QMetaType::QString) return value.toString();
  if (kind == QMetaType::QStringList) return value.toStringList().join(separator);
  if (kind == QMetaType::QVariantMap) {
    const QVariantMap map = value.toMap();
    QStringList entries;
    // The map iterates in key order, so b=2 and a=1 give {'a':'1', 'b':'2'}. Both texts go in
    // through a single arg() call, so a %2 inside the key is not taken for a placeholder.
    for (auto entry = map.begin(); entry != map.end(); ++entry)
      entries
          << QStringLiteral("'%1':'%2'").arg(quoted(entry.key()), quoted(entry.value().toString()));
    return QStringLiteral("{%1}").arg(entries.join(QStringLiteral(", ")));
  }
  if (kind == qMetaTypeId<type::Path>()) return value.value<type::Path>().path(1);
  if (kind == QMetaType::QVariantList) {
    QStringList entries;
    for (const QVariant& element : value.toList()) {
      const QStringList pair = element.toStringList();
      // Rows without exactly two filled cells are left out: (a, 1) and (b, empty) give {'a': '1'},
      // and a list with no full row gives {}.
      if (pair.size() == 2 && !pair[0].isEmpty() && !pair[1].isEmpty())
        entries << QStringLiteral("'%1': '%2'").arg(quoted(pair[0]), quoted(pair[1]));
    }
    return QStringLiteral("{%1}").arg(entries.join(QStringLiteral(", ")));
  }
  EBZ_ASSERT(false, QStringLiteral("Invalid argument type %1")
                        .arg(value.isValid() ? QString::fromLatin1(value.typeName()) : QString()));
  return {};
}

void Argument::setStringValue(const QString& text, bool present) {
  if (!_widget) return;
  // The linked editor gets the text only when the call for the main one returns true, and with its
  // signals blocked, so the mirrored write is not announced as a second change.
  if (WidgetBuilder::setValue(_type, _widget, text, present) && _linkedWidget) {
    const QSignalBlocker blocker(_linkedWidget.data());
    WidgetBuilder::setValue(_type, _linkedWidget, text, present);
  }
}

QString Argument::nameOrArgument() const {
  return _commandLineArgument.isEmpty() ? _name : _commandLineArgument;
}

QStringList Argument::extractFromCommandLine(const QString& commandLine) const {
  const QString key = nameOrArgument();
  if (!commandLine.contains(key)) return {};
  // The key is matched as written: a key such as "-c++" holds regular-expression operators.
  const QRegularExpression pattern(
      QStringLiteral("^.*\\s+(%1)\\s+(\\S+).*$").arg(QRegularExpression::escape(key)));
  // The greedy start makes the last occurrence win: for key -p the line "cmd -p 1 -p 2" gives -p
  // and 2. White space must stand before the key, so a key that opens the line is not found.
  const QRegularExpressionMatch match = pattern.match(commandLine);
  if (!match.hasMatch()) return {};
  QStringList found{match.captured(1)};
  if (_type != c::stringTypeBool) found << match.captured(2);
  return found;
}

void Argument::setLinkedWidget(ui::widget::Widget* editor) {
  dropLink();
  _linkedWidget = editor;
  if (editor && _widget) {
    WidgetBuilder::linkWidgets(_type, editor, _widget, this);
    updateWidgetEnabled();
  }
}

void Argument::unlinkWidget() {
  dropLink();
  _linkedWidget = nullptr;
}

void Argument::updateWidgetEnabled() {
  // Read-only wins: setEnabled(true) on a read-only argument is remembered, but the editors stay
  // disabled until setReadOnly(false).
  const bool enabled = !_readOnly && _enabled;
  for (QWidget* editor :
       {static_cast<QWidget*>(_widget.data()), static_cast<QWidget*>(_linkedWidget.data())}) {
    if (!editor) continue;
    editor->setEnabled(enabled);
    // Qt keeps a child disabled while its parent is, so the parent has to follow. This reaches
    // everything else in that parent too.
    if (QWidget* parent = editor->parentWidget()) parent->setEnabled(enabled);
  }
}

void Argument::setEnabled(bool enabled) {
  _enabled = enabled;
  updateWidgetEnabled();
}

void Argument::setReadOnly(bool readOnly) {
  _readOnly = readOnly;
  updateWidgetEnabled();
  emit readOnlySet(readOnly);
}

// ---- Python hooks

void Argument::callUpdateFunction(const QList<QVariant>&) {
  // A function that raises prints its traceback; the others still run.
  const QList<PythonQtObjectPtr> functions = _changeFunctions;
  // The loop runs over a copy, so a function that leads to new entries in _changeFunctions does
  // not disturb it. Null entries are skipped.
  for (const PythonQtObjectPtr& function : functions) {
    if (!function.isNull()) function.call();
  }
}

void Argument::updateValue() {
  // An argument with a watch_list runs its functions when a watched argument changes, not on its
  // own change. updated() goes out in both cases, so arguments that watch this one still follow.
  if (!_config.contains(QStringLiteral("watch_list"))) callUpdateFunction({});
  emit updated();
}

void Argument::watchedArgumentUpdated(std::shared_ptr<plugin::Argument>) {
  callUpdateFunction({});
}

void Argument::callback(const QString& name) {
  const auto found = _callbacks.constFind(name);
  if (found != _callbacks.constEnd() && !found->isNull()) {
    // Copied out of the map first, so the function stays valid if the call changes _callbacks.
    const PythonQtObjectPtr function = *found;
    function.call();
  }
}

void Argument::connectWatched(const PageMap& pages, const QString& page, const QString& argument) {
  if (!pages.contains(page)) return;
  const ArgumentMap arguments = pages.value(page);
  if (!arguments.contains(argument)) return;
  const std::shared_ptr<Argument> watched = arguments.value(argument);
  if (!watched) return;
  // Held weakly: the connection belongs to the watched argument, which a strong hold would keep
  // alive for ever.
  const std::weak_ptr<Argument> weak = watched;
  // Passing this as context makes Qt drop the connection when this argument is destroyed. Each
  // call adds another connection, so filling the list twice would run the functions twice per
  // update.
  connect(watched.get(), &Argument::updated, this, [this, weak] {
    if (const std::shared_ptr<Argument> source = weak.lock()) watchedArgumentUpdated(source);
  });
}

void Argument::fillWatchList(const PageMap& first, const PageMap& second) {
  for (const QString& key : _watchList.keys()) {
    // General::frames is split into page General and argument frames; a key without :: is skipped.
    // A match in both maps connects both.
    const QStringList parts = key.split(QStringLiteral("::"));
    if (parts.size() < 2) continue;
    connectWatched(first, parts[0], parts[1]);
    connectWatched(second, parts[0], parts[1]);
  }
}

// ---- defaults and modify mode

void Argument::loadDefault() {
  if (config::InternalConfigManager::supportsCentralizedPreferences()) {
    const auto store = config::IPreferenceStore::store();
    const auto stored =
        store ? store->preferenceForUser(_settingsKey, util::username(), QVariant()) : nullptr;
    // No stored preference leaves the value, the default and the read-only flag as they were.
    if (!stored) return;
    if (_widget) setStringValue(util::variantToString(stored->value()), true);
    // The default is read back from the editor, so it has the kind the editor gives and not that
    // of the stored text. Without an editor it becomes an invalid variant, so build the editor
    // before loading.
    _default = value();
    setReadOnly(stored->mandated());
    _toolTip = stored->comment();
    return;
  }
  // Without centralized preferences the current default stands in for a missing setting, and no
  // setting can mandate a value, so read-only is lifted below.
  const QVariant stored = config::InternalConfigManager::settings()->value(_settingsKey, _default);
  if (_widget) setStringValue(util::variantToString(stored), true);
  _default = value();
  setReadOnly(false);
}

bool Argument::saveDefault(const QString& level, bool mandate) {
  const QVariant previous = _default;
  // Taken before storing because the record is built from it; previous brings it back if the store
  // refuses.
  _default = value();
  bool stored = false;
  if (config::InternalConfigManager::supportsCentralizedPreferences()) {
    const bool user = level == c::preferencesUserLevelName;
    const auto preference =
        record(_settingsKey, level, _default, user ? util::username() : c::preferencesAllUserString,
               _readOnly);
    preference->setDescription(_toolTip);
    preference->setComment(
        (_readOnly ? QStringLiteral("Mandated in %1") : QStringLiteral("Default set in %1"))
            .arg(level));
    const auto store = config::IPreferenceStore::store();
    stored = store && store->setValueForUserPreference(preference);
  } else {
    const std::shared_ptr<QSettings> settings = config::InternalConfigManager::settings();
    settings->setValue(_settingsKey, _default);
    // sync() writes at once, so status() can report a failed write; setValue() alone may only keep
    // the value in memory.
    settings->sync();
    stored = settings->status() == QSettings::NoError;
  }
  if (!stored) {
    _default = previous;
    KILN_LOG(c::logLevelWarning,
             QStringLiteral("The default of '%1' was not stored at '%2'%3")
                 .arg(_name, level, mandate ? QStringLiteral(" as mandated") : QString()));
  }
  return stored;
}

void Argument::clearDefault() {
  if (!config::InternalConfigManager::supportsCentralizedPreferences()) return;
  _default = value();
  const auto store = config::IPreferenceStore::store();
  if (!store) return;
  store->removeValueForUserPreference(
      record(_settingsKey, QString(), _default, c::preferencesAllUserString, false));
  store->removeValueForUserPreference(
      record(_settingsKey, c::preferencesUserLevelName, _default, QString(), false));
}

void Argument::reset() {
  if (_modifyMode) {
    if (_widget) setStringValue(util::variantToString(_modifyValue), true);
    // Cleared after the text is set, so a change marked during that write does not remain.
    _changed = false;
    return;
  }
  if (_widget) setStringValue(util::variantToString(_default), true);
}

// Call it once the editor holds the value to modify: reset() then returns to this snapshot instead
// of _default.
void Argument::setModifyMode() {
  _modifyMode = true;
  _modifyValue = value();
  _changed = false;
}

}  // namespace plugin
