/*
 * Builds a preferences dialog from the configuration catalogue: a tab per area, inner tabs per
 * group, and a label and editor per shown entry. The constructor registers a control for each
 * supported type name, then setupSettingsUI() creates the pages and buildConfigsUI() fills them.
 * Editors are remembered in editors_, so that a reset can refresh them in place. There is no
 * separate apply step for the user: the destructor calls applySettings(), which ends the
 * configuration of the catalogue's entries and reapplies the theme if a display setting changed.
 */
#include "ui/SettingsView.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSettings>
#include <QSpacerItem>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/IPreferenceStore.h"
#include "config/InternalConfigManager.h"
#include "exception/EbzAssert.h"
#include "logging/LogManager.h"
#include "platform/GlobalKeyboardShortcut.h"
#include "plugin/PluginManager.h"
#include "type/ExternalViewer.h"
#include "ui/ScopedBusyCursor.h"
#include "ui/ThemeManager.h"
#include "ui/control/BoolControl.h"
#include "ui/control/ChoiceValueControl.h"
#include "ui/control/DoubleControl.h"
#include "ui/control/IntControl.h"
#include "ui/control/QStringControl.h"
#include "ui/control/QStringListControl.h"
#include "ui/control/QVariantMapControl.h"
#include "ui/control/QVariantMapMapControl.h"
#include "ui/control/StringMapControl.h"
#include "ui/control/TableControl.h"
#include "ui/dialog/ConfigureExternalViewersDialog.h"
#include "ui/dialog/Prompter.h"
#include "ui/dialog/ScopedMessageDialog.h"
#include "ui/widget/IntWidget.h"
#include "ui/widget/ShortcutRecorderWidget.h"
#include "ui/widget/Widget.h"

namespace ui {

namespace constants = config::constants;

namespace {

// The page's layout is a QGridLayout by construction; setupSettingsUI() depends on this when it
// casts page->layout() without a check.
QFrame* newSettingsPage(QWidget* parent) {
  auto* page = new QFrame(parent);
  page->setFrameShape(QFrame::NoFrame);
  page->setFrameShadow(QFrame::Plain);
  page->setLineWidth(0);
  page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* grid = new QGridLayout(page);
  grid->setAlignment(Qt::AlignLeft);
  return page;
}

// The shown entries of an area, by display order; entries of one order keep key order, so
// none is lost.
std::vector<std::shared_ptr<config::IConfig>> shownEntries(
    const QMap<QString, std::shared_ptr<config::IConfig>>& area) {
  // Null entries are dropped here, so the comparator and the callers can dereference freely. Keys
  // a, b, c with orders 2, 1, 1 come out as b, c, a.
  std::vector<std::shared_ptr<config::IConfig>> shown;
  for (const auto& entry : area) {
    if (entry && entry->availableInPreferences()) shown.push_back(entry);
  }
  std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
    return a->details().order < b->details().order;
  });
  return shown;
}

// Runs when the dialog opens and again before settings are applied. Does nothing when central
// preferences are off or no store exists.
void clearPreferenceCache() {
  if (!config::InternalConfigManager::supportsCentralizedPreferences()) return;
  if (const auto store = config::IPreferenceStore::store()) store->clearCache();
}

}  // namespace

SettingsView::SettingsView(QWidget* parent) : QDialog(parent) {
  clearPreferenceCache();
  setObjectName(QStringLiteral("SettingsView"));
  resize(452, 310);
  setWindowTitle(tr("Preferences"));
  auto* verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  tabWidget_ = new QTabWidget(this);
  tabWidget_->setObjectName(QStringLiteral("settingsTabWidget"));
  verticalLayout->addWidget(tabWidget_);
  buttonBox_ =
      new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Reset, Qt::Horizontal, this);
  buttonBox_->setObjectName(QStringLiteral("buttonBox"));
  verticalLayout->addWidget(buttonBox_);
  connect(buttonBox_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttonBox_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // One control object is shared by all the names given for it. An entry whose type name is not
  // registered here fails the assertion in buildConfigUI(), so a new type has to be added before
  // setupSettingsUI() runs.
  const auto registerControl = [this](const std::shared_ptr<control::IControl>& control,
                                      const QStringList& names) {
    for (const QString& name : names) controls_.insert(name, control);
  };
  registerControl(std::make_shared<control::BoolControl>(),
                  {constants::stringTypeBool, constants::stringTypeBoolean});
  registerControl(std::make_shared<control::ChoiceValueControl>(),
                  {constants::stringTypeChoice, constants::stringTypeChoiceValue});
  registerControl(
      std::make_shared<control::DoubleControl>(),
      {constants::stringTypeFloat, constants::stringTypeReal, constants::stringTypeDouble});
  registerControl(
      std::make_shared<control::IntControl>(),
      {constants::stringTypeInt, constants::stringTypeInteger, constants::stringTypeLongLong});
  registerControl(
      std::make_shared<control::QStringControl>(),
      {constants::stringTypeQString, constants::stringTypeString, constants::stringTypeText});
  registerControl(std::make_shared<control::QStringListControl>(),
                  {constants::stringTypeQStringList, constants::stringTypeStringList,
                   constants::stringTypeQVariantList});
  registerControl(std::make_shared<control::QVariantMapControl>(),
                  {constants::stringTypeQVariantMap, constants::stringTypeCheckList,
                   constants::stringTypeStringMap});
  registerControl(std::make_shared<control::QVariantMapMapControl>(),
                  {constants::stringTypeQVariantMapMap, constants::stringTypeStringMapMap});
  registerControl(std::make_shared<control::StringMapControl>(),
                  {constants::stringTypeStringMapCapitals});
  registerControl(std::make_shared<control::TableControl>(), {constants::stringTypeTable});
  // Connected to clicked because the Reset button emits neither accepted nor rejected. The signal
  // comes for Close as well, and resetSettings() sorts that out.
  connect(buttonBox_, &QDialogButtonBox::clicked, this, &SettingsView::resetSettings);

  // Comes last, as it needs the tab widget and the complete control table.
  setupSettingsUI();
}

// Settings are applied when the dialog is destroyed, not when it is closed or hidden. An exception
// leaving a destructor would end the program, so it stops here. In this body the object is still a
// whole QDialog, so applySettings() can use it as the parent of its message.
SettingsView::~SettingsView() {
  try {
    applySettings();
  } catch (...) {  // NOLINT(bugprone-empty-catch): the dialog goes all the same
  }
}

void SettingsView::applySettings() {
  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  dialog::ScopedMessageDialog message(tr("Please wait while settings are applied..."), this);
  clearPreferenceCache();
  // A copy of the map, so this loop does not depend on the catalogue staying unchanged while
  // endConfiguration() runs. The entries themselves are shared, not copied.
  const config::ConfigManager::Catalog catalog = config::ConfigManager::catalog();
  for (const auto& area : catalog) {
    for (const auto& entry : area) {
      // Reaches entries without an editor too, since the loop covers the whole catalogue and not
      // just editors_.
      if (entry) entry->endConfiguration();
    }
  }
  const auto& display = catalog.value(constants::configUIArea);
  // The theme is applied once at most, after the loop above has ended the configuration of each
  // entry. It needs all five entries to be present and at least one to be changed: a new font size
  // alone is enough, but not if one of the other four is missing from the catalogue.
  bool all = true;
  bool changed = false;
  for (const type::ConfigDetail* detail :
       {&constants::configUIFontSize, &constants::configUIStatusButtonsUseThemeHue,
        &constants::configUIStatusButtonIconSize, &constants::configUIStatusButtonShowLabels,
        &constants::configUIStatusButtonShowIcons}) {
    const std::shared_ptr<config::IConfig> entry = display.value(detail->key);
    all = all && entry;
    changed = changed || (entry && entry->wasChanged());
  }
  if (all && changed) ThemeManager::applyTheme();
}

// The name is compared with the outer tabs' text, which is the area name; group tabs are not
// searched. An unknown name, or an area whose page was dropped as empty, leaves the current tab as
// it is.
void SettingsView::openPage(const QString& name) {
  for (int i = 0; i < tabWidget_->count(); ++i) {
    if (tabWidget_->tabText(i) == name) {
      tabWidget_->setCurrentIndex(i);
      return;
    }
  }
}

// The base class is not called, so Enter does not press a default button as QDialog would have it.
// Keys other than cancel are passed on to the parent.
void SettingsView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) {
    reject();
    return;
  }
  event->ignore();
}

// Works in two passes: this one creates the area and group pages, buildConfigsUI() puts the rows
// in. The maps built here connect the two, by area and then by group.
void SettingsView::setupSettingsUI() {
  Pages groupPages;
  Grids groupGrids;
  QMap<QString, QFrame*> areaPages;
  const config::ConfigManager::Catalog& catalog = config::ConfigManager::catalog();
  for (const QString& area : constants::configAreaOrder) {
    // Has no parent yet. buildConfigsUI() either hands it to the tab widget, which takes
    // ownership, or deletes it.
    QFrame* areaPage = newSettingsPage(nullptr);
    areaPages.insert(area, areaPage);
    auto* groupTabs = new QTabWidget(areaPage);
    // Group tabs appear in the order of their first entry: entries ordered Fonts, Jobs, Fonts give
    // the tabs Fonts, Jobs.
    for (const auto& entry : shownEntries(catalog.value(area))) {
      const QString& group = entry->details().group;
      if (groupPages.value(area).contains(group)) continue;
      EBZ_ASSERT(
          !group.isEmpty(),
          QStringLiteral("Empty group name for config %1:%2").arg(area, entry->details().key));
      QFrame* page = newSettingsPage(groupTabs);
      groupPages[area].insert(group, page);
      groupGrids[area].insert(group, static_cast<QGridLayout*>(page->layout()));
      groupTabs->addTab(page, group);
    }
    // With one group, or none, there is nothing to choose between.
    if (groupPages.value(area).size() < 2) groupTabs->tabBar()->hide();
    static_cast<QGridLayout*>(areaPage->layout())->addWidget(groupTabs, 0, 0);
  }
  buildConfigsUI(groupPages, areaPages, groupGrids);
  // Has to follow the rows, because the spacer goes after the last row in use.
  pushWidgetsUp(groupGrids);
}

void SettingsView::buildConfigsUI(const Pages& groupPages, QMap<QString, QFrame*>& areaPages,
                                  const Grids& groupGrids) {
  const config::ConfigManager::Catalog& catalog = config::ConfigManager::catalog();
  for (const QString& area : constants::configAreaOrder) {
    std::vector<std::shared_ptr<config::IConfig>> entries = shownEntries(catalog.value(area));
    // The entries arrive in display order and the sort is stable, so that order survives within
    // each group. The row number runs on through the area: two entries in group A and one in B use
    // rows 0 and 1 of A's grid and row 2 of B's, whose earlier rows stay empty.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return a->details().group < b->details().group;
    });
    int row = 0;
    for (const auto& entry : entries) {
      const QString& group = entry->details().group;
      buildConfigUI(row, groupPages.value(area).value(group), groupGrids.value(area).value(group),
                    entry);
      ++row;
    }
    QFrame* page = areaPages.value(area);
    auto* grid = page ? qobject_cast<QGridLayout*>(page->layout()) : nullptr;
    EBZ_ASSERT(grid, QStringLiteral("Configuration build failed"));
    // Kept apart from row, which is raised and then advanced by the extras, so it alone still
    // tells whether the area had entries. With five entries the extras start at row 5, with none
    // at row 1.
    const int built = row;
    // The group tabs hold row 0 of the area page.
    row = std::max(row, 1);
    if (area == constants::configUIArea) buildUITabExtras(page, grid, row);
    if (area == constants::configCustomizationArea) buildCustomizationTabExtras(page, grid, row);
    if (built > 0 || area == constants::configUIArea ||
        area == constants::configCustomizationArea) {
      tabWidget_->addTab(page, area);
    } else {
      // Deletes the inner tab widget along with the page. Such an area had no entries and so no
      // groups, which means pushWidgetsUp() finds no grid of it to touch.
      delete areaPages.take(area);
    }
  }
}

void SettingsView::buildConfigUI(int row, QWidget* page, QGridLayout* grid,
                                 const std::shared_ptr<config::IConfig>& entry) {
  const type::ConfigDetail& detail = entry->details();
  const QString type = entry->dataTypeName();
  const std::shared_ptr<control::IControl> control = controls_.value(type);
  EBZ_ASSERT(
      control,
      QStringLiteral("Type '%1' in %2:%3 is not supported").arg(type, detail.area, detail.key));
  entry->initDisplay();
  auto* label = new QLabel(detail.label, page);
  label->setAlignment(control->labelAlignment());
  grid->addWidget(label, row, 0, control->labelAlignment());
  // The outer widget is what the grid shows; the editor is the one that later gets updated.
  const auto [outer, editor] = control->createWidget(page, entry);
  EBZ_ASSERT(
      outer && editor,
      QStringLiteral("Could not create widget for config %1::%2").arg(detail.area, detail.key));
  // The limit is set on the editor only, and only if the control produced an IntWidget.
  if (detail.key == constants::configUISelectedJobAutoUpdateSeconds.key) {
    if (auto* integer = qobject_cast<widget::IntWidget*>(editor)) integer->setMinimum(30);
  }
  // Filed under area and key, the same two steps by which resetSettings() finds the entry in the
  // catalogue.
  editors_[detail.area].insert(detail.key, editor);
  outer->setToolTip(detail.description);
  editor->setToolTip(detail.description);
  label->setToolTip(editor->toolTip());
  grid->addWidget(outer, row, 1);
}

// An expanding spacer below the last row takes the spare height, so the rows stay together at the
// top. A grid with rows 0 to 2 has a rowCount() of 3, and the spacer lands in row 3.
void SettingsView::pushWidgetsUp(const Grids& groupGrids) {
  for (const auto& grids : groupGrids) {
    for (QGridLayout* grid : grids) {
      grid->addItem(new QSpacerItem(1, 1, QSizePolicy::Maximum, QSizePolicy::Expanding),
                    grid->rowCount(), 0, 1, 1);
    }
  }
}

// Takes row by reference and leaves it at the next free row. The shortcut line is added only when
// its configuration entry exists; without it shortcutRecorder_ and shortcutStatus_ are not created
// here.
void SettingsView::buildUITabExtras(QWidget* page, QGridLayout* grid, int& row) {
  resetShowDialogButton_ = new QToolButton(page);
  resetShowDialogButton_->setText(tr("Reset 'show dialog' settings"));
  connect(resetShowDialogButton_, &QToolButton::clicked, this,
          &SettingsView::resetShowDialogSettings);
  grid->addWidget(resetShowDialogButton_, row++, 0);

  if (!config::ConfigManager::contains(constants::configUIMiniUIShortcut)) return;
  auto* shortcutRow = new QHBoxLayout;
  shortcutRow->addWidget(new QLabel(tr("Mini Job View shortcut"), page));
  const QString shortcut =
      config::ConfigManager::config(constants::configUIMiniUIShortcut)->value().toString();
  shortcutRecorder_ = new widget::ShortcutRecorderWidget(2, shortcut, page);
  shortcutRow->addWidget(shortcutRecorder_);
  shortcutStatus_ = new QLabel(page);
  // The recorder is still built when global hot keys are unavailable; the label just says so from
  // the start.
  if (!platform::GlobalHotKey::available()) {
    shortcutStatus_->setText(
        platform::shortcutRegistrationText(platform::ShortcutRegistration::NotAvailable));
  }
  shortcutRow->addWidget(shortcutStatus_);
  connect(shortcutRecorder_, &widget::ShortcutRecorderWidget::shortcutSet, this,
          &SettingsView::shortcutRecorded);
  grid->addLayout(shortcutRow, row++, 0);
}

// The old hot key is released before the new one is registered, so the two are not held together.
// An empty shortcut is stored like any other, but then nothing is registered.
void SettingsView::shortcutRecorded(const QString& shortcut) {
  if (!config::ConfigManager::contains(constants::configUIMiniUIShortcut)) return;
  KilnUIMainWindow* window = plugin::PluginManager::me()->mainWindow();
  platform::unregisterGlobalKeyboardShortcut(window);
  config::ConfigManager::config(constants::configUIMiniUIShortcut)->setValue(shortcut, false);
  if (shortcut.isEmpty()) return;
  shortcutStatus_->setText(platform::shortcutRegistrationText(
      platform::registerGlobalKeyboardShortcut(shortcut, window)));
}

void SettingsView::resetShowDialogSettings() {
  const std::shared_ptr<QSettings> settings = config::InternalConfigManager::settings(false);
  // allKeys() returns a list of its own, so writing values during the loop does not disturb it.
  // Keys outside the "showDialog/" group keep their values.
  for (const QString& key : settings->allKeys()) {
    if (key.startsWith(QLatin1String("showDialog/"))) settings->setValue(key, true);
  }
  dialog::Prompter::current().information(this, tr("Show dialog settings reset"),
                                          tr("The Kiln UI will now display all dialogs"));
}

void SettingsView::buildCustomizationTabExtras(QWidget* page, QGridLayout* grid, int& row) {
  externalViewersButton_ = new QToolButton(page);
  externalViewersButton_->setText(tr("Configure external viewers"));
  connect(externalViewersButton_, &QToolButton::clicked, this,
          &SettingsView::configureExternalViewers);
  grid->addWidget(externalViewersButton_, row++, 0);
}

// Stored texts that cannot be decoded are set aside and merged back, so editing the others does
// not lose them. With a readable "a" and an unreadable "b", removing "a" and adding "c" stores "b"
// and "c".
void SettingsView::configureExternalViewers() {
  const std::shared_ptr<config::IConfig> entry =
      config::ConfigManager::config(constants::configUIExternalViewers);
  const QVariantMap stored = entry->value().toMap();
  QMap<QString, type::ExternalViewer> viewers;
  QVariantMap undecoded;
  for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
    if (const auto viewer = type::ExternalViewer::fromStoredText(it.key(), it.value().toString())) {
      viewers.insert(it.key(), *viewer);
    } else {
      undecoded.insert(it.key(), it.value());
      KILN_LOG(constants::logLevelWarning,
               QStringLiteral("External viewer '%1' could not be read and is kept unchanged")
                   .arg(it.key()));
    }
  }
  dialog::ConfigureExternalViewersDialog dialog(viewers, this);
  dialog.exec();
  QVariantMap result = undecoded;
  const QMap<QString, type::ExternalViewer> edited = dialog.externalViewers();
  // Inserted after the unreadable ones, so an edited viewer with the same key replaces the old
  // text.
  for (auto it = edited.constBegin(); it != edited.constEnd(); ++it)
    result.insert(it.key(), it->storedText());
  entry->setValue(result, false);
}

void SettingsView::resetSettings(QAbstractButton* button) {
  EBZ_ASSERT(button, QStringLiteral("Invalid button in settings dialog"));
  if (buttonBox_->standardButton(button) != QDialogButtonBox::Reset) return;
  // Any answer but Yes, including closing the question, leaves the preferences as they are.
  if (dialog::Prompter::current().question(
          this, tr("Reset all preferences?"),
          tr("This will reset all preferences to their default values, are you sure you want to "
             "continue?"),
          QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
    return;
  }
  // Only entries with a row: an entry of an area the dialog does not show has no editor.
  const config::ConfigManager::Catalog& catalog = config::ConfigManager::catalog();
  for (auto area = editors_.constBegin(); area != editors_.constEnd(); ++area) {
    for (auto row = area->constBegin(); row != area->constEnd(); ++row) {
      const std::shared_ptr<config::IConfig> entry = catalog.value(area.key()).value(row.key());
      // Whether an entry is available is asked again, not remembered from when the dialog was
      // built. Read-only entries keep their value.
      if (!entry || !entry->availableInPreferences() || entry->readOnly()) continue;
      entry->reset();
      const QString type = entry->dataTypeName();
      const std::shared_ptr<control::IControl> control = controls_.value(type);
      EBZ_ASSERT(
          control,
          QStringLiteral("Type %1 in %2:%3 is not supported").arg(type, area.key(), row.key()));
      // Follows reset(), so the existing editor shows the default value without the page being
      // rebuilt.
      control->updateWidget(*row, entry);
    }
  }
}

}  // namespace ui
