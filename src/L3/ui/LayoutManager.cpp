/*
 * Keeps a map from context to layout name to a pair of byte arrays, served through one shared
 * instance that me() builds on first use. The constructor fills it from the resource folder and
 * the desktop folder, then lets updateUserLayouts_() replace the user part when a central store is
 * in use. Saving writes to the store or to a file pair and then to the map, so a new layout can be
 * applied at once. Applying takes its bytes from the map.
 */
#include "ui/LayoutManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include "config/Constants.h"
#include "config/IPreferenceStore.h"
#include "config/InternalConfigManager.h"
#include "exception/EbzAssert.h"
#include "logging/LogManager.h"
#include "ui/KilnUIMainWindow.h"
#include "util/SourcePath.h"
#include "util/Username.h"

namespace ui {

namespace constants = config::constants;

namespace {

const QString builtInLayoutFolder = QStringLiteral(":/resources/layouts");

QMutex& layoutManagerLock() {
  static QMutex lock;
  return lock;
}

std::shared_ptr<LayoutManager>& layoutManager() {
  static std::shared_ptr<LayoutManager> held;
  return held;
}

QString layoutGeometryPath(const QString& folder, const QString& name) {
  return QStringLiteral("%1/%2.geo").arg(folder, name);
}

QString layoutStatePath(const QString& folder, const QString& name) {
  return QStringLiteral("%1/%2.sta").arg(folder, name);
}

// A file that cannot be opened gives empty bytes, so its layout is still listed and still has the
// two parts applyLayout() checks for.
QByteArray readLayoutFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

bool writeLayoutFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool centralLayouts() {
  return config::InternalConfigManager::supportsCentralizedPreferences() &&
         config::IPreferenceStore::store();
}

}  // namespace

// Both contexts exist before a folder is read, so layoutNames() accepts them even when a folder is
// missing or empty.
LayoutManager::LayoutManager() : _user(util::username()) {
  _layouts.insert(constants::uiLayoutContextNameBuiltIn, {});
  _layouts.insert(constants::uiLayoutContextNameUser, {});
  addLayoutsFromDirectory(constants::uiLayoutContextNameBuiltIn, builtInLayoutFolder);
  addLayoutsFromDirectory(constants::uiLayoutContextNameUser, desktopFolder());
  // Must follow the folder scans: with central layouts it discards the user pairs just read and
  // loads the store's records, otherwise it leaves them.
  updateUserLayouts_();
}

// The constructor runs with the lock held and a QMutex is not recursive, so nothing it calls may
// go through me(); hence it uses updateUserLayouts_() and not the static form. Being private, it
// is also out of reach for std::make_shared.
std::shared_ptr<LayoutManager> LayoutManager::me() {
  QMutexLocker lock(&layoutManagerLock());
  if (!layoutManager()) layoutManager().reset(new LayoutManager);
  return layoutManager();
}

void LayoutManager::release() {
  // Declared before the locker, so it is destroyed after the unlock and a last reference runs the
  // destructor outside the lock. Callers still holding me() keep the old instance alive.
  std::shared_ptr<LayoutManager> dropped;
  QMutexLocker lock(&layoutManagerLock());
  dropped.swap(layoutManager());
}

QString LayoutManager::desktopFolder() {
  return QStringLiteral("%1/Layouts")
      .arg(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

// Trimming serves the blank test only: " a " passes and keeps its spaces, and "a..b" passes since
// just the whole name ".." is refused.
bool LayoutManager::isUsableName(const QString& name) {
  return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('/')) &&
         !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0)) &&
         name != QLatin1String(".") && name != QLatin1String("..");
}

QStringList LayoutManager::layoutNames(const QString& context) {
  const auto self = me();
  EBZ_ASSERT(self->_layouts.contains(context),
             QStringLiteral("Invalid layout context '%1', available contexts are (%2)")
                 .arg(context, self->_layouts.keys().join(QStringLiteral(", "))));
  return self->_layouts.value(context).keys();
}

QList<QByteArray> LayoutManager::layout(const QString& context, const QString& name) const {
  return _layouts.value(context).value(name);
}

void LayoutManager::applyLayout(KilnUIMainWindow* window, const QString& context,
                                const QString& name) {
  const auto self = me();
  EBZ_ASSERT(window, QStringLiteral("Trying to apply a layout to an invalid window"));
  EBZ_ASSERT(self->_layouts.value(context).contains(name),
             QStringLiteral("Trying to apply a missing layout ('%1::%2')").arg(context, name));
  const QList<QByteArray> data = self->layout(context, name);
  EBZ_ASSERT(data.size() == 2,
             QStringLiteral("Layout data needs to be of size 2 not %1").arg(data.size()));
  window->restoreLayout(data.at(1));
}

void LayoutManager::saveCurrentLayout(const KilnUIMainWindow* window, const QString& name) {
  const auto self = me();
  const QByteArray geometry = window->saveGeometry();
  const QByteArray state = window->saveLayout();
  if (centralLayouts()) {
    config::IPreferenceStore::store()->addLayoutForUser(
        self->_user, {name, geometry.toBase64(), state.toBase64()});
  } else if (isUsableName(name)) {
    const QString folder = desktopFolder();
    QDir().mkpath(folder);
    // A folder that cannot be written keeps the layout in memory only, as the menu shows it.
    if (QFileInfo(folder).isWritable()) {
      writeLayoutFile(layoutGeometryPath(folder, name), geometry);
      writeLayoutFile(layoutStatePath(folder, name), state);
    }
  }
  // Runs in each case, so without central layouts a name unfit for a file still gives a layout
  // that can be applied until release().
  self->addLayout_(constants::uiLayoutContextNameUser, name, geometry, state);
}

void LayoutManager::updateUserLayouts() {
  me()->updateUserLayouts_();
}

void LayoutManager::addLayoutsFromDirectory(const QString& context, const QString& folder) {
  // The folder itself only: a pair is always read beside its ".geo".
  const QStringList entries =
      QDir(folder).entryList({QStringLiteral("*.geo")}, QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& entry : entries) {
    if (!entry.endsWith(QLatin1String(".geo"))) continue;  // the filter ignores case
    // Only the suffix goes: a name holding ".geo" elsewhere still finds its own pair.
    const QString name = entry.chopped(4);
    // For "wide.geo.geo" the name is "wide.geo" and its partner is "wide.geo.sta".
    const QString geometry = layoutGeometryPath(folder, name);
    const QString state = layoutStatePath(folder, name);
    // A pair the user left half behind must not stop the application.
    if (!QFileInfo::exists(state)) {
      KILN_LOG(
          constants::logLevelWarning,
          QStringLiteral("State file '%1' does not exist, layout '%2' skipped").arg(state, name));
      continue;
    }
    addLayout_(context, name, readLayoutFile(geometry), readLayoutFile(state));
  }
}

// Without a central store the context exists from construction on, so a later call changes nothing
// and the folder is not read again.
void LayoutManager::updateUserLayouts_() {
  if (centralLayouts()) {
    _layouts.insert(constants::uiLayoutContextNameUser, {});
    const auto records = config::IPreferenceStore::store()->layoutsForUser(_user);
    for (const auto& record : records) {
      addLayout_(constants::uiLayoutContextNameUser, record.name,
                 QByteArray::fromBase64(record.geometry), QByteArray::fromBase64(record.state));
    }
  } else if (!_layouts.contains(constants::uiLayoutContextNameUser)) {
    _layouts.insert(constants::uiLayoutContextNameUser, {});
  }
}

// Element 0 is the geometry and element 1 the state, the order applyLayout() relies on. An
// existing name is overwritten.
void LayoutManager::addLayout_(const QString& context, const QString& name,
                               const QByteArray& geometry, const QByteArray& state) {
  _layouts[context].insert(name, {geometry, state});
}

}  // namespace ui
