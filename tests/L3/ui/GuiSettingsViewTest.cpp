// The Preferences dialog over the real catalogue (local entries, offscreen): its tabs and
// rows, opening a page, keys, Reset, the extras (confirm-once answers, external viewers, the
// mini window's shortcut) and applying the settings when it goes.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "FakePrompter.h"
#include "ModalAnswers.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "ui/SettingsView.h"
#include "ui/ThemeManager.h"
#include "ui/dialog/ConfigureExternalViewersDialog.h"
#include "ui/widget/IntWidget.h"
#include "ui/widget/ShortcutRecorderWidget.h"

namespace settings_view_test {

namespace constants = config::constants;
using config::ConfigManager;
using ui::SettingsView;

// Opens the Preferences dialog on the real configuration catalogue and compares its tabs, editors,
// buttons and keys with the entries behind them. Tests change entries through this helper, then
// look at the dialog, or act on the dialog and read the entries back. Catalogue and settings are
// shared by the whole process, so the fixture saves the stored values first and puts them back at
// the end. Several tests depend on whether a value is set before or after the dialog is built,
// because the dialog counts only later changes as made while it was open.
std::shared_ptr<config::IConfig> entry(const type::ConfigDetail& detail) {
  return ConfigManager::config(detail);
}

class GuiSettingsView : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto settings = config::InternalConfigManager::settings();
    // Copied before the reset below, so the snapshot holds the values as the test found them.
    for (const QString& key : settings->allKeys()) _settings.insert(key, settings->value(key));
    config::InternalConfigManager::overrideSupportsCentralizedPreferences(false);
    ConfigManager::reset();
    ConfigManager::cancelSynchronise();
  }
  // The settings file as the test found it: viewers and values stored here would reach the
  // windows of later tests.
  void TearDown() override {
    // Callbacks set by a test capture its local variables by reference, and those are gone by now.
    for (const auto& area : ConfigManager::catalog())
      for (const auto& config : area) config->setOnConfigurationEndCallback({});
    const auto settings = config::InternalConfigManager::settings();
    // Clearing first removes keys that the test added; writing the snapshot back alone would leave
    // them.
    settings->clear();
    for (auto value = _settings.cbegin(); value != _settings.cend(); ++value)
      settings->setValue(value.key(), value.value());
    settings->sync();
    config::InternalConfigManager::overrideSupportsCentralizedPreferences(_central);
    ConfigManager::reset();
    ConfigManager::cancelSynchronise();
  }

  QMap<QString, QVariant> _settings;
  // Initialised when the fixture is constructed, so it holds the value from before SetUp overrides
  // it.
  const bool _central = config::InternalConfigManager::supportsCentralizedPreferences();

  // The group tabs of a top-level tab, and whether their bar shows.
  static std::pair<QStringList, bool> groups(const SettingsView& view, int tab) {
    // A tab without an inner tab widget gives an empty list and false. isHidden is used because
    // the dialog is never shown here, and isVisible would then be false for every bar.
    auto* tabs = view.tabWidget()->widget(tab)->findChild<QTabWidget*>();
    QStringList names;
    for (int i = 0; tabs && i < tabs->count(); ++i) names << tabs->tabText(i);
    return {names, tabs && !tabs->tabBar()->isHidden()};
  }
};

TEST_F(GuiSettingsView, TabsAndGroupsOfTheCatalogue) {
  SettingsView view;
  EXPECT_EQ(view.objectName(), "SettingsView");
  EXPECT_EQ(view.windowTitle(), "Preferences");
  EXPECT_EQ(view.size(), QSize(452, 310));
  EXPECT_EQ(view.tabWidget()->objectName(), "settingsTabWidget");
  EXPECT_EQ(view.buttonBox()->standardButtons(), QDialogButtonBox::Close | QDialogButtonBox::Reset);
  QStringList tabs;
  for (int i = 0; i < view.tabWidget()->count(); ++i) tabs << view.tabWidget()->tabText(i);
  ASSERT_EQ(tabs, QStringList({"UI", "Kiln", "Customization", "Plugins", "Filtering"}));
  EXPECT_EQ(view.tabWidget()->currentIndex(), 0);

  using Groups = std::pair<QStringList, bool>;
  // The flag in each pair says whether the inner tab bar shows: tabs with one group, Viewing and
  // Filter, hide it.
  EXPECT_EQ(groups(view, 0), Groups({"Display", "Parsing", "Logs", "Tracker"}, true));
  EXPECT_EQ(groups(view, 1), Groups({"Supervisor", "Logs", "Updates", "Advanced"}, true));
  EXPECT_EQ(groups(view, 2), Groups({"Viewing"}, false));
  EXPECT_EQ(groups(view, 3), Groups({"General", "Submission", "Context Menus", "Panels"}, true));
  EXPECT_EQ(groups(view, 4), Groups({"Filter"}, false));
  ASSERT_TRUE(view.externalViewersButton());
  EXPECT_EQ(view.externalViewersButton()->text(), "Configure external viewers");
  // Being an ancestor is enough to prove the tab; the exact place inside it is left open.
  EXPECT_TRUE(view.tabWidget()->widget(2)->isAncestorOf(view.externalViewersButton()));
  EXPECT_TRUE(view.tabWidget()->widget(0)->isAncestorOf(view.resetShowDialogButton()));
  EXPECT_TRUE(view.tabWidget()->widget(0)->isAncestorOf(view.shortcutRecorder()));

  // One row per entry available in the preferences of a shown area, and none other.
  int rows = 0;
  for (const QString& area : constants::configAreaOrder) {
    for (const auto& config : ConfigManager::catalog().value(area)) {
      const std::string key = config->details().key.toStdString();
      ui::widget::Widget* editor = view.editors().value(area).value(config->details().key);
      // Compares in both directions: a missing row for an available entry fails, and so does a row
      // for an unavailable one.
      EXPECT_EQ(editor != nullptr, config->availableInPreferences()) << key;
      if (!editor) continue;
      ++rows;
      EXPECT_EQ(editor->toolTip(), config->details().description) << key;
    }
  }
  // Guards against an empty catalogue, with which the loop above would pass without checking
  // anything.
  EXPECT_GT(rows, 20);
  // These are left out of the rows: the security area has no tab, and the shortcut and the viewers
  // have the recorder and the button instead.
  EXPECT_FALSE(view.editors().contains(constants::configSecurityArea));
  EXPECT_FALSE(view.editors().value("UI").contains(constants::configUIMiniUIShortcut.key));
  EXPECT_FALSE(view.editors()
                   .value(constants::configCustomizationArea)
                   .contains(constants::configUIExternalViewers.key));
}

TEST_F(GuiSettingsView, OnlyTheAutoUpdateEditorStartsAtThirty) {
  SettingsView view;
  // Gives null when the entry has no editor or when the editor isn't an integer one.
  const auto spin = [&view](const type::ConfigDetail& detail) {
    auto* editor =
        qobject_cast<ui::widget::IntWidget*>(view.editors().value(detail.area).value(detail.key));
    return editor ? editor->spinBox() : nullptr;
  };
  QSpinBox* autoUpdate = spin(constants::configUISelectedJobAutoUpdateSeconds);
  ASSERT_TRUE(autoUpdate);
  EXPECT_EQ(autoUpdate->minimum(), 30);
  // QSpinBox clamps a value below its minimum, so 5 becomes 30.
  autoUpdate->setValue(5);
  EXPECT_EQ(autoUpdate->value(), 30);
  QSpinBox* font = spin(constants::configUIFontSize);
  ASSERT_TRUE(font);
  // Shows that the lower bound of 30 belongs to this one entry and not to integer editors in
  // general.
  EXPECT_LT(font->minimum(), 30);
}

TEST_F(GuiSettingsView, OpenPageByExactTabText) {
  struct Case {
    const char* page;
    int current;
  };
  // The match is on the whole text and its case: "Kiln" opens tab 1, while "kiln" leaves tab 0.
  // Security is an area without a tab, so it changes nothing either. A new dialog for each case
  // makes sure that 0 means untouched.
  for (const Case& c :
       {Case{"Kiln", 1}, Case{"Filtering", 4}, Case{"kiln", 0}, Case{"", 0}, Case{"Security", 0}}) {
    SettingsView view;
    view.openPage(QString::fromLatin1(c.page));
    EXPECT_EQ(view.tabWidget()->currentIndex(), c.current) << c.page;
  }
}

// Escape closes the dialog as Close does, wherever the focus is when no editor takes the key;
// Return presses no button.
TEST_F(GuiSettingsView, EscapeClosesItReturnKeepsItOpen) {
  struct Case {
    const char* focus;
    // Takes the dialog as an argument because each case builds its own.
    std::function<QWidget*(SettingsView&)> widget;
  };
  const Case cases[] = {
      {"dialog", [](SettingsView& view) -> QWidget* { return &view; }},
      {"spin box", [](SettingsView& view) -> QWidget* { return view.findChild<QSpinBox*>(); }},
      {"shortcut recorder", [](SettingsView& view) -> QWidget* { return view.shortcutRecorder(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    SettingsView view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QWidget* focus = c.widget(view);
    ASSERT_NE(focus, nullptr);
    QSignalSpy finished(&view, &QDialog::finished);
    // The key goes straight to the chosen widget; if that ignores it, Qt passes it on to the
    // parents and so to the dialog, where a default button could react.
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(finished.count(), 0);
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
    // Exactly one finished signal, so closing by key doesn't end the dialog twice.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().first().toInt(), QDialog::Rejected);
  }
}

TEST_F(GuiSettingsView, CloseButtonClosesIt) {
  SettingsView view;
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QSignalSpy finished(&view, &QDialog::finished);
  // Goes through the button box, the path of a mouse click, while the test above covers the keys.
  view.buttonBox()->button(QDialogButtonBox::Close)->click();
  EXPECT_FALSE(view.isVisible());
  EXPECT_EQ(finished.count(), 1);
}

TEST_F(GuiSettingsView, ResetAsksThenRestoresShownWritableEntriesOnly) {
  const auto fontSize = entry(constants::configUIFontSize);
  const int defaultSize = constants::configUIFontSize.defaultValue.toInt();
  // Stored before the dialog is built, so the editor must start with the changed value.
  fontSize->setValue(defaultSize + 3);
  const auto locked = entry(constants::configUIStatusButtonIconSize);
  const QVariant lockedValue = locked->details().defaultValue.toInt() + 5;
  locked->setValue(lockedValue);
  // Locked after the value is in place. The reset must then leave it alone, although the entry has
  // a row.
  locked->setReadOnly(true);
  // The viewers and the shortcut have no ordinary row, so the reset isn't meant to reach them.
  const QVariantMap viewers{{"rv", "true%SEPARATOR%/rv%SEPARATOR%"}};
  entry(constants::configUIExternalViewers)->setValue(viewers);
  entry(constants::configUIMiniUIShortcut)->setValue(QStringLiteral("CTRL+ALT+K"));

  SettingsView view;
  // The -1 stands for a missing editor and can't equal the sizes compared below.
  const auto shown = [&view](const type::ConfigDetail& detail) {
    auto* editor =
        qobject_cast<ui::widget::IntWidget*>(view.editors().value("UI").value(detail.key));
    return editor ? editor->spinBox()->value() : -1;
  };
  ASSERT_EQ(shown(constants::configUIFontSize), defaultSize + 3);
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scoped(prompter);

  view.buttonBox()->button(QDialogButtonBox::Close)->click();  // never resets, never asks
  EXPECT_TRUE(prompter.asked.isEmpty());
  // Answering No must leave the values as they are; the same button with Yes does the reset
  // further down.
  prompter.answers = {QMessageBox::No};
  view.buttonBox()->button(QDialogButtonBox::Reset)->click();
  ASSERT_EQ(prompter.asked,
            QStringList({"question|Reset all preferences?|This will reset all preferences to "
                         "their default values, are you sure you want to continue?"}));
  EXPECT_EQ(fontSize->value().toInt(), defaultSize + 3);

  prompter.answers = {QMessageBox::Yes};
  view.buttonBox()->button(QDialogButtonBox::Reset)->click();
  EXPECT_EQ(fontSize->value().toInt(), defaultSize);
  // The editor has to follow the entry, otherwise the open dialog would still show the old size.
  EXPECT_EQ(shown(constants::configUIFontSize), defaultSize);
  EXPECT_EQ(locked->value(), lockedValue);
  EXPECT_EQ(entry(constants::configUIExternalViewers)->value().toMap(), viewers);
  EXPECT_EQ(entry(constants::configUIMiniUIShortcut)->value().toString(), "CTRL+ALT+K");
  // The entry is shared with later tests, so the lock must not stay behind.
  locked->setReadOnly(false);
}

TEST_F(GuiSettingsView, ClosingRunsEveryCallbackOnceAndTheThemeAfterADisplayChangeOnly) {
  QMap<QString, int> runs;
  // Counted alongside, so the test follows the catalogue when entries are added or removed.
  int entries = 0;
  for (const auto& area : ConfigManager::catalog()) {
    for (const auto& config : area) {
      ++entries;
      const QString key = config->details().key;
      // Every callback counts its runs under its key. The one for the font size also throws after
      // counting, which must neither stop the remaining callbacks nor leave the dialog's
      // destructor.
      config->setOnConfigurationEndCallback([&runs, key](config::IConfig*) {
        ++runs[key];
        if (key == constants::configUIFontSize.key) throw std::runtime_error("dropped");
      });
    }
  }
  ui::ThemeManager::addTheme(QStringLiteral("SettingsViewTest"), QString());
  ui::ThemeManager::applyTheme(QStringLiteral("SettingsViewTest"));
  // Created after applyTheme, so that call isn't among the counted signals.
  QSignalSpy themed(ui::ThemeManager::self(), &ui::ThemeManager::themeChanged);

  // The callbacks run when the dialog is destroyed, at the end of each of the short blocks below.
  entry(constants::configUIFontSize)->setValue(17);  // before the rows: not a change of theirs
  { SettingsView view; }
  EXPECT_EQ(runs.size(), entries);
  for (auto it = runs.constBegin(); it != runs.constEnd(); ++it)
    EXPECT_EQ(it.value(), 1) << it.key().toStdString();
  EXPECT_EQ(themed.count(), 0);

  {
    SettingsView view;
    // A filter entry is no display setting, so the theme must stay as it is.
    entry(constants::configUIFilterColumnEqualTo)->setValue(QStringLiteral("=="));
  }
  EXPECT_EQ(themed.count(), 0);
  {
    SettingsView view;
    // Differs from the 17 set above, so it is a real change and the theme is applied once.
    entry(constants::configUIFontSize)->setValue(18);
  }
  EXPECT_EQ(themed.count(), 1);
  {
    SettingsView view;
    // Writes the opposite of the current value, which makes it a change whatever the default is.
    entry(constants::configUIStatusButtonShowLabels)
        ->setValue(!entry(constants::configUIStatusButtonShowLabels)->value().toBool());
  }
  EXPECT_EQ(themed.count(), 2);
  // Four dialogs were built and destroyed, so each callback has run four times, the throwing one
  // included.
  for (const auto& [key, count] : runs.asKeyValueRange()) EXPECT_EQ(count, 4) << key.toStdString();
}

TEST_F(GuiSettingsView, ShowDialogAnswersAskedAgain) {
  const std::shared_ptr<QSettings> settings = config::InternalConfigManager::settings(false);
  // The first two keys lie in the showDialog group. The others differ by a letter, by case or by
  // sitting deeper, and must keep their false.
  for (const char* key : {"showDialog/removeJobs", "showDialog/killJobs", "showDialogs/other",
                          "ShowDialog/case", "layout/showDialog/inner"})
    settings->setValue(QString::fromLatin1(key), false);
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scoped(prompter);
  SettingsView view;
  ASSERT_TRUE(view.resetShowDialogButton());
  EXPECT_EQ(view.resetShowDialogButton()->text(), "Reset 'show dialog' settings");
  view.resetShowDialogButton()->click();
  const std::shared_ptr<QSettings> after = config::InternalConfigManager::settings(false);
  EXPECT_TRUE(after->value("showDialog/removeJobs").toBool());
  EXPECT_TRUE(after->value("showDialog/killJobs").toBool());
  for (const char* key : {"showDialogs/other", "ShowDialog/case", "layout/showDialog/inner"})
    EXPECT_FALSE(after->value(QString::fromLatin1(key)).toBool()) << key;
  // Resetting touches stored answers and doesn't write a key for a dialog that was never asked
  // about.
  EXPECT_FALSE(after->contains("showDialog/submit"));
  EXPECT_EQ(prompter.asked, QStringList({"information|Show dialog settings reset|The Kiln UI "
                                         "will now display all dialogs"}));
  // Removed here because TearDown asks for the settings without the false argument.
  for (const QString& key : after->allKeys()) after->remove(key);
}

// Viewers whose stored text does not decode are stored back as they were: dropping them would
// lose them from the settings at the first edit of any viewer.
TEST_F(GuiSettingsView, ViewersDecodedEditedAndStoredUndecodableKept) {
  const QString rv = QStringLiteral(
      "TRUE%SEPARATOR%/usr/bin/rv%SEPARATOR%-t ||INVERTED_COMMAS||{FRAME_PATH}||INVERTED_COMMAS||");
  // A usable entry has three parts around two separators: ticked or not, the path, and the
  // arguments. "two" has two parts and "four" has four, so neither can be decoded.
  const QVariantMap stored{{"rv", rv},
                           {"two", "true%SEPARATOR%/bin/two"},
                           {"four", "true%SEPARATOR%/a%SEPARATOR%b%SEPARATOR%c"},
                           {"djv", "false%SEPARATOR%/usr/bin/djv%SEPARATOR%{FRAME_FILEPATH}"}};
  // Stored before the spy is made, so the spy counts only what the dialog writes.
  const auto viewers = entry(constants::configUIExternalViewers);
  viewers->setValue(stored);
  QSignalSpy changed(viewers.get(), &config::IConfig::valueChanged);
  SettingsView view;
  QStringList seen;
  kilntest::ModalAnswers answers({[&seen](QWidget* widget) {
    auto* dialog = qobject_cast<ui::dialog::ConfigureExternalViewersDialog*>(widget);
    if (!dialog) return kilntest::ModalAnswers::reject(widget);
    QTableWidget* table = dialog->table();
    for (int row = 0; row < table->rowCount(); ++row) {
      auto* tick = qobject_cast<QCheckBox*>(table->cellWidget(row, 0));
      // Notes each row as its name, with a star when ticked, before the tick is reversed.
      seen << qobject_cast<QLabel*>(table->cellWidget(row, 1))->text() +
                  (tick->isChecked() ? "*" : "");
      tick->setChecked(!tick->isChecked());
    }
    dialog->reject();  // however it closes, the result is kept
  }});
  view.externalViewersButton()->click();
  EXPECT_EQ(answers.answered(), 1);
  // The two undecodable viewers get no row. The others come in key order, and rv counts as ticked
  // although its text says TRUE in capitals.
  EXPECT_EQ(seen, QStringList({"djv", "rv*"}));
  // Both rows were changed, yet the entry is written once, when the dialog has closed.
  EXPECT_EQ(changed.count(), 1);
  const QVariantMap result = viewers->value().toMap();
  // The tick is written back in lower case, while path and arguments return exactly as stored,
  // quoting marks included.
  EXPECT_EQ(result.value("rv").toString(),
            "false%SEPARATOR%/usr/bin/rv%SEPARATOR%-t ||INVERTED_COMMAS||{FRAME_PATH}"
            "||INVERTED_COMMAS||");
  EXPECT_EQ(result.value("djv").toString(),
            "true%SEPARATOR%/usr/bin/djv%SEPARATOR%{FRAME_FILEPATH}");
  EXPECT_EQ(result.value("two"), stored.value("two"));
  EXPECT_EQ(result.value("four"), stored.value("four"));
  EXPECT_EQ(result.size(), 4);
}

TEST_F(GuiSettingsView, ShortcutRowWithoutGlobalShortcutsStillStoresTheText) {
  const auto shortcut = entry(constants::configUIMiniUIShortcut);
  // Set before the dialog is built, because the recorder takes its first text from the entry.
  shortcut->setValue(QStringLiteral("CTRL+SHIFT+J"));
  SettingsView view;
  ui::widget::ShortcutRecorderWidget* recorder = view.shortcutRecorder();
  ASSERT_TRUE(recorder);
  EXPECT_EQ(recorder->text(), "CTRL+SHIFT+J");
  EXPECT_EQ(view.shortcutStatus()->text(), "Global shortcut not available on this display");
  QTest::keyClick(recorder, Qt::Key_K, Qt::ControlModifier);  // one modifier, two needed
  EXPECT_EQ(shortcut->value().toString(), "CTRL+SHIFT+J");
  // Created after the rejected key press, so it counts the accepted one alone.
  QSignalSpy changed(shortcut.get(), &config::IConfig::valueChanged);
  QTest::keyClick(recorder, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
  // Stored in the same spelling as the earlier value, with the modifiers first, and without a
  // working global shortcut.
  EXPECT_EQ(shortcut->value().toString(), "CTRL+ALT+K");
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(view.shortcutStatus()->text(), "Global shortcut not available on this display");
}

}  // namespace settings_view_test
