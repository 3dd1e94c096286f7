/*
 * Ties a value editor to a submission argument or a configuration entry, and lets administrators
 * change defaults through that binding. The constructor decides whether right clicks are answered;
 * the associate calls then keep the editor in step with the read-only state of what it is bound
 * to. showContextMenu builds its entries from the binding, the store's levels and the current
 * administrator flag, and the entries lead to the save, clear and reset slots. Where both bindings
 * exist, saveDefaults and clearDefault act on the argument. The flag read at start and the menu
 * runner are shared by all editors of the process.
 */
#include "ui/widget/Widget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsColorizeEffect>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <optional>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/IPreferenceStore.h"
#include "config/InternalConfigManager.h"
#include "config/impl/CentralizedConfig.h"
#include "config/impl/SynchedConfig.h"
#include "plugin/Argument.h"
#include "util/Connections.h"

namespace ui::widget {

namespace c = config::constants;

namespace {

// Asks the configuration on each call, so the menu follows a change that the flag kept from the
// start does not show.
bool administratorNow() {
  return config::ConfigManager::me()->config(c::configKilnIsAdmin)->value().toBool();
}

// Empty means not read yet, which a plain bool could not tell from a stored false.
std::optional<bool>& administratorAtStart() {
  static std::optional<bool> flag;
  return flag;
}

Widget::MenuRunner& menuRunner() {
  static Widget::MenuRunner runner;
  return runner;
}

// The cast gives null for a null entry as well as for one of another class, so both answer false.
template <typename Entry>
bool readOnlyWithDefault(const std::shared_ptr<config::IConfig>& config) {
  const auto entry = std::dynamic_pointer_cast<Entry>(config);
  return entry && entry->readOnly() && entry->hasDefault();
}

}  // namespace

Widget::Widget(QWidget* parent) : QWidget(parent) {
  std::optional<bool>& administrator = administratorAtStart();
  // The reference makes this assignment fill the shared flag, so later editors skip the read.
  if (!administrator) administrator = administratorNow();
  if (*administrator) {
    _menuRequested = true;
    setContextMenuPolicy(Qt::CustomContextMenu);
    connectMenuRequest();
    // The editor filters its own events because QWidget drops context menu events while it is
    // disabled.
    installEventFilter(this);
  }
}

Widget::~Widget() {
  // The argument is both sender and receiver of its connection, so the end of the editor would not
  // remove it; it has to be cut by hand.
  for (const QMetaObject::Connection& connection : _argumentConnections)
    QObject::disconnect(connection);
  for (const QMetaObject::Connection& connection : _configConnections)
    QObject::disconnect(connection);
}

QHBoxLayout* Widget::buildForm(const QString& objectName, const QSize& size, const QString& title) {
  if (this->objectName().isEmpty()) setObjectName(objectName);
  resize(size);
  setWindowTitle(title);
  auto* layout = new QHBoxLayout(this);
  layout->setObjectName(QStringLiteral("horizontalLayout"));
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

void Widget::addControl(QHBoxLayout* layout, QWidget* control, const QString& objectName) {
  control->setObjectName(objectName);
  control->setContextMenuPolicy(Qt::NoContextMenu);
  layout->addWidget(control);
}

// The layout takes ownership of the spacer item.
void Widget::addSpacer(QHBoxLayout* layout, const QSize& size) {
  layout->addItem(
      new QSpacerItem(size.width(), size.height(), QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void Widget::setMenuRunner(const MenuRunner& runner) {
  menuRunner() = runner;
}

void Widget::runMenu(QMenu* menu, const QPoint& globalPosition) {
  if (menuRunner())
    menuRunner()(menu, globalPosition);
  else
    menu->exec(globalPosition);
}

void Widget::rereadAdministratorFlag() {
  administratorAtStart().reset();
}

void Widget::connectMenuRequest() {
  connect(this, &QWidget::customContextMenuRequested, this, &Widget::showContextMenu);
}

// The menu request is itself a connection of the editor's signals and goes with the rest, so it is
// made again where the constructor had set it up.
void Widget::dropConnections() {
  util::disconnectAllButDestroyed(this);
  if (_menuRequested) connectMenuRequest();
}

// Opens the menu for a disabled editor, which is the state a read-only configuration entry puts it
// in, and the one where an administrator may want to clear a mandate. An enabled editor takes the
// normal path through customContextMenuRequested.
bool Widget::eventFilter(QObject* watched, QEvent* event) {
  if (!isEnabled() && event->type() == QEvent::ContextMenu) {
    const QPoint position = static_cast<QContextMenuEvent*>(event)->pos();
    // Handling pending events may delete the editor, so the guard is tested before each later
    // step.
    const QPointer<Widget> self(this);
    QApplication::processEvents();
    if (self) showContextMenu(position);
    if (self) QApplication::processEvents();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void Widget::associateArgument(const std::shared_ptr<plugin::Argument>& argument) {
  if (!argument) return;
  _argument = argument;
  // Called once here because the signal reports later changes only.
  argument->updateWidgetEnabled();
  // The lambda captures a raw pointer: a shared one, stored in the argument's own connection,
  // would keep the argument alive for good.
  plugin::Argument* bound = argument.get();
  _argumentConnections.append(connect(bound, &plugin::Argument::readOnlySet, bound,
                                      [bound] { bound->updateWidgetEnabled(); }));
}

// The parent follows the editor, so siblings inside it are switched along with it.
void Widget::enableWithParent(bool enabled) {
  setEnabled(enabled);
  if (QWidget* parent = parentWidget()) parent->setEnabled(enabled);
}

void Widget::associateConfig(const std::shared_ptr<config::IConfig>& config) {
  if (!config) return;
  _config = config;
  enableWithParent(!config->readOnly());
  _configConnections.append(connect(config.get(), &config::IConfig::readOnlySet, this,
                                    [this](bool readOnly) { enableWithParent(!readOnly); }));
}

// Setting a null effect also deletes the one installed before.
void Widget::clearMark() {
  setBackgroundRole(QPalette::NoRole);
  setGraphicsEffect(nullptr);
}

void Widget::valueDidChange() {
  // A change made while signals are blocked neither marks the editor nor reports to the argument.
  if (signalsBlocked()) return;
  if (!_argument || !_argument->isInModifyMode()) {
    clearMark();
    return;
  }
  _argument->changed(true);
  auto* effect = new QGraphicsColorizeEffect(this);
  effect->setColor(Qt::red);
  effect->setStrength(0.5);
  // The widget owns the effect and deletes the previous one, so repeated changes do not pile
  // effects up.
  setGraphicsEffect(effect);
}

void Widget::saveDefault() {
  if (_argument) _argument->saveDefault(c::preferencesUserLevelName, false);
}

void Widget::saveDefaults(const QString& level, bool mandate) {
  if (_argument) {
    // Kept because the next line overwrites it: mandating a writable argument goes from false to
    // true, and a refused save takes it back to false.
    const bool wasReadOnly = _argument->readOnly();
    _argument->setReadOnly(mandate);
    // A refused save leaves the form as the store has it.
    if (!_argument->saveDefault(level, mandate)) _argument->setReadOnly(wasReadOnly);
    return;
  }
  // With no configuration entry both casts give null and nothing happens.
  if (const auto central = std::dynamic_pointer_cast<config::impl::CentralizedConfig>(_config)) {
    central->setReadOnly(mandate);
    central->saveDefault(level, mandate);
  } else if (const auto synched = std::dynamic_pointer_cast<config::impl::SynchedConfig>(_config)) {
    synched->setReadOnly(mandate);
    synched->saveDefault(level, mandate);
  }
}

void Widget::clearDefault() {
  if (_argument) {
    _argument->setReadOnly(false);
    _argument->clearDefault();
    return;
  }
  if (const auto central = std::dynamic_pointer_cast<config::impl::CentralizedConfig>(_config)) {
    central->setReadOnly(false);
    central->clearDefault();
  } else if (const auto synched = std::dynamic_pointer_cast<config::impl::SynchedConfig>(_config)) {
    synched->setReadOnly(false);
    synched->clearDefault();
  }
}

void Widget::reset() {
  if (!_argument) return;
  _argument->reset();
  // Comes last so that a mark set while the argument resets is removed too.
  clearMark();
}

void Widget::showContextMenu(const QPoint& position) {
  // An entry of any other kind gets no menu, even beside an argument, as saveDefaults and
  // clearDefault handle these two kinds.
  if (_config) {
    const QString kind = _config->type();
    if (kind != c::configCentralizedConfigTypeName && kind != c::configSynchedConfigTypeName)
      return;
  } else if (!_argument) {
    return;
  }

  // Stays empty without central preferences or a store, which leads to the plain entry below.
  QStringList levels;
  if (config::InternalConfigManager::supportsCentralizedPreferences()) {
    if (const auto store = config::IPreferenceStore::store()) levels = store->levels();
  }
  const bool administrator = administratorNow();
  const bool readOnly = (_argument && _argument->readOnly()) || (_config && _config->readOnly());

  QPointer<QMenu> menu = new QMenu(tr("Context menu"), this);
  if (!readOnly) {
    // With fewer than two levels there is nothing to choose from. A list of "Factory", "Site" and
    // "User" has three, so an administrator gets submenus for the last two.
    if (!administrator || levels.size() < 2) {
      connect(menu->addAction(tr("Save as default")), &QAction::triggered, this,
              &Widget::saveDefault);
    } else {
      QMenu* save = menu->addMenu(tr("Save default"));
      for (const QString& level : levels) {
        if (level.startsWith(QStringLiteral("Factory"))) continue;
        QMenu* atLevel = save->addMenu(level);
        // The level is captured by value, since the action fires after the loop variable is gone.
        connect(atLevel->addAction(tr("Overridable")), &QAction::triggered, this,
                [this, level] { saveDefaults(level, false); });
        connect(atLevel->addAction(tr("Mandated")), &QAction::triggered, this,
                [this, level] { saveDefaults(level, true); });
      }
    }
    connect(menu->addAction(tr("Reset")), &QAction::triggered, this, &Widget::reset);
  } else if (administrator) {
    // A read-only argument is enough, while a configuration entry must also have a default to
    // clear.
    const bool clearable = (_argument && _argument->readOnly()) ||
                           readOnlyWithDefault<config::impl::CentralizedConfig>(_config) ||
                           readOnlyWithDefault<config::impl::SynchedConfig>(_config);
    if (clearable)
      connect(menu->addAction(tr("Clear mandated default")), &QAction::triggered, this,
              &Widget::clearDefault);
  }

  // The editor may go while events run or the menu is open (its form closed); its menu with it.
  const QPointer<Widget> self(this);
  QApplication::processEvents();
  if (!self || !menu) return;
  runMenu(menu, mapToGlobal(position));
  if (!self) return;
  QApplication::processEvents();
  // The menu is a child of the editor and would otherwise stay until the editor goes. If it went
  // during the events the pointer is null, and deleting null does nothing.
  delete menu;
}

}  // namespace ui::widget
