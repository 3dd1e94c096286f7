/*
 * Drives the context menu of the string editor and checks what saving, clearing and loading a
 * default do to the preference store, the argument and the editor. The fixture installs a
 * recording store and a menu runner; open() emits the context menu signal, the runner lists the
 * action paths and triggers the chosen one, and the tests then read the store's saved and removed
 * records. The administrator flag is static state: a ScopedAdministrator has to exist before
 * build(), which makes the editors read it anew, while a later admin.set() changes the flag
 * without that reread. One test switches central preferences off and follows the same steps
 * through the settings file.
 */
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QFrame>
#include <QGraphicsColorizeEffect>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "RecordingLogger.h"
#include "RecordingPreferenceStore.h"
#include "ScopedAdministrator.h"
#include "TestConfigDetail.h"
#include "config/IPreferenceStore.h"
#include "config/InternalConfigManager.h"
#include "config/impl/CentralizedConfig.h"
#include "config/impl/MemoryConfig.h"
#include "plugin/Argument.h"
#include "preference/Preference.h"
#include "ui/WidgetBuilder.h"
#include "ui/widget/StringWidget.h"
#include "util/Username.h"

namespace editor_defaults_test {

using kilntest::ScopedAdministrator;
using plugin::Argument;
using preference::Preference;
using ui::widget::StringWidget;
using ui::widget::Widget;

using kilntest::RecordingStore;

// Paths as menuActionPaths() gives them, submenus joined by ">". Factory Defaults is among the
// level names that the first test puts into the store and yet has no entry here, so two levels
// times two kinds plus Reset make five paths.
const QStringList levelMenu{
    "Save default>Studio Defaults>Overridable", "Save default>Studio Defaults>Mandated",
    "Save default>User Defaults>Overridable", "Save default>User Defaults>Mandated", "Reset"};
// The menu without a choice of level. Its save action writes to User Defaults while central
// preferences are on and to the settings file while they are off.
const QStringList plainMenu{"Save as default", "Reset"};
// What a mandate leaves of the menu: neither saving nor Reset is offered until it is cleared.
const QStringList clearMenu{"Clear mandated default"};

// The store, the menu runner and the central-preferences switch are static state outside the
// fixture, so whatever SetUp() installs has to be taken back in TearDown(), or later tests in the
// same process would run with it.
class GuiEditorDefaults : public testing::Test {
 protected:
  void SetUp() override {
    store = std::make_shared<RecordingStore>();
    // The factory holds its own shared pointer, so it hands out the very store that the test
    // inspects and keeps it alive while it is installed.
    config::IPreferenceStore::install(
        [held = store]() -> std::shared_ptr<config::IPreferenceStore> { return held; });
    config::InternalConfigManager::overrideSupportsCentralizedPreferences(true);
    // Stands in for showing the menu. The paths are recorded before the action is triggered, so a
    // test sees the menu as it was offered, not as the action left it. With an empty choice
    // nothing is triggered, as when a user closes the menu.
    Widget::setMenuRunner([this](QMenu* menu, const QPoint&) {
      shown.append(kilntest::menuActionPaths(menu));
      if (choice.isEmpty()) return;
      QAction* action = kilntest::findMenuAction(menu, choice);
      // ASSERT returns from this lambda alone: a missing path is reported as a failure, but the
      // test body goes on.
      ASSERT_NE(action, nullptr) << choice.toStdString();
      action->trigger();
    });
  }
  // The runner captures this and must be gone before the fixture is destroyed. The
  // ScopedAdministrator of the test body has already ended here, so the reread picks up the state
  // outside the test.
  void TearDown() override {
    Widget::setMenuRunner({});
    Widget::rereadAdministratorFlag();
    config::InternalConfigManager::overrideSupportsCentralizedPreferences(false);
    config::IPreferenceStore::install({});
  }

  // A string argument and its frame; the administrator flag read anew when the editor is built.
  struct Built {
    std::shared_ptr<Argument> argument;
    // Owned here. Members are destroyed in reverse order, so the frame goes while the argument
    // still lives.
    std::unique_ptr<QFrame> frame;
    // Asks the argument on each call instead of keeping a pointer; the result is null once the
    // widget is gone.
    StringWidget* editor() const { return qobject_cast<StringWidget*>(argument->widget()); }
  };
  // The reread has to come before container(), which builds the editor, and configure() before
  // both the widget and its default are used. The name "frames" is what the refused-save test
  // looks for in the warning, and v1 is the text that the save tests type onto.
  static Built build(const QString& key, const QVariantMap& config = {{"default", "v1"}}) {
    Widget::rereadAdministratorFlag();
    Built built{std::make_shared<Argument>(QStringLiteral("frames"), key, config), nullptr};
    built.argument->configure();
    built.frame.reset(built.argument->container());
    return built;
  }

  // Opens the editor's menu as a right click does; empty when none was shown.
  std::optional<QStringList> open(Widget* editor, const QString& chosen = QString()) {
    // Both members are set anew on each call, so neither a menu nor a choice from an earlier call
    // can pass for this one's.
    shown.clear();
    choice = chosen;
    emit editor->customContextMenuRequested(QPoint(2, 2));
    // No menu and an empty menu are different results. An ordinary user at the first build gets
    // nullopt, because the runner was not called; a mandated argument without administrator rights
    // gets an empty list, because it was called with a menu that has no actions.
    if (shown.isEmpty()) return std::nullopt;
    return shown.last();
  }

  std::shared_ptr<RecordingStore> store;
  // One entry for each menu run, so the size also tells how many menus a click brought up.
  QList<QStringList> shown;
  QString choice;
};

// Each row sets the administrator flag twice. The value at the build decides whether there is a
// menu at all, the value at the click what it offers: false then true gives no menu, true then
// false gives the plain one.
TEST_F(GuiEditorDefaults, MenuFollowsTheFlagsTheLevelsAndTheBinding) {
  enum Binding { argument, central, local, none };
  const struct {
    const char* what;
    bool adminAtFirstBuild, adminNow, levels, readOnly;
    // What the editor under test is tied to. An argument and a central entry have a menu; a local
    // entry and an unbound editor have none, even for an administrator.
    Binding binding;
    bool storedDefault;
    std::optional<QStringList> menu;
  } cases[] = {
      {"ordinary user at the first build", false, true, true, false, argument, false, std::nullopt},
      {"administrator", true, true, true, false, argument, false, levelMenu},
      {"administrator no more", true, false, true, false, argument, false, plainMenu},
      {"no levels", true, true, false, false, argument, false, plainMenu},
      {"mandated", true, true, true, true, argument, false, clearMenu},
      {"mandated, administrator no more", true, false, true, true, argument, false, QStringList()},
      {"central entry", true, true, true, false, central, false, levelMenu},
      {"mandated central entry", true, true, true, true, central, true, clearMenu},
      {"read-only central entry without default", true, true, true, true, central, false,
       QStringList()},
      {"local entry", true, true, true, false, local, false, std::nullopt},
      {"unbound", true, true, true, false, none, false, std::nullopt},
  };
  const type::ConfigDetail detail = kilntest::testDetail("EDITOR_MENU_ENTRY", "x");
  // Stored under the entry's key, so that the rows bound to a central entry have a record to refer
  // to.
  store->stored.insert(
      detail.key, std::make_shared<Preference>(detail.key, "text", "Studio Defaults", "x", "!all",
                                               0, false, 0));
  for (const auto& c : cases) {
    // An empty list of names is how a row says that the store has no levels, which reduces the
    // menu to the plain one.
    store->levelNames = c.levels
                            ? QStringList{"Factory Defaults", "Studio Defaults", "User Defaults"}
                            : QStringList();
    // Matters for the read-only central entries: with a stored default the clearing is offered,
    // without one the menu stays empty. A mandated argument gets the clearing with this flag off
    // as well.
    store->exists = c.storedDefault;
    // Declared before the editors, so that the flag is in place for the reread in build() and
    // outlives them.
    ScopedAdministrator admin(c.adminAtFirstBuild);
    // Built in the rows for entries too, since build() does the reread that the editor made below
    // depends on.
    Built built = build("Test_menu");
    std::unique_ptr<StringWidget> entryEditor;
    Widget* editor = built.editor();
    if (c.binding != argument) {
      entryEditor = std::make_unique<StringWidget>(nullptr);
      editor = entryEditor.get();
    }
    std::shared_ptr<config::IConfig> entry;
    if (c.binding == central) entry = std::make_shared<config::impl::CentralizedConfig>(detail);
    if (c.binding == local) entry = std::make_shared<config::impl::MemoryConfig>(detail);
    if (entry) {
      // Associated first and made read-only afterwards, so the check of isEnabled() shows that the
      // editor follows a later change of the entry.
      editor->associateConfig(entry);
      entry->setReadOnly(c.readOnly);
      EXPECT_EQ(editor->isEnabled(), !c.readOnly) << c.what;
    } else if (c.readOnly) {
      built.argument->setReadOnly(true);
    }
    // No reread follows, so what the menu shows now depends on the flag at the moment of opening.
    admin.set(c.adminNow);
    EXPECT_EQ(open(editor), c.menu) << c.what;
  }
}

// The level decides whose record is written: Studio Defaults goes to the user "!all", User
// Defaults to the current user. The fourth row has no level in its path and ends up in User
// Defaults.
TEST_F(GuiEditorDefaults, SavedDefaultsBecomeTheRecordsOfTheirLevel) {
  const QString me = util::username();
  const struct {
    const char* choice;
    bool adminNow;
    QString level, user, comment;
    bool mandated;
  } cases[] = {
      {"Save default>Studio Defaults>Mandated", true, "Studio Defaults", "!all",
       "Mandated in Studio Defaults", true},
      {"Save default>Studio Defaults>Overridable", true, "Studio Defaults", "!all",
       "Default set in Studio Defaults", false},
      {"Save default>User Defaults>Overridable", true, "User Defaults", me,
       "Default set in User Defaults", false},
      {"Save as default", false, "User Defaults", me, "Default set in User Defaults", false},
  };
  for (const auto& c : cases) {
    // The rows share one store; without this the count of one below would hold for the first row
    // alone.
    store->saved.clear();
    ScopedAdministrator admin(true);
    Built built = build("Test_save");
    // The key goes in behind v1, so a saved v12 proves that the text in the editor is stored and
    // not the configured default.
    QTest::keyClicks(built.editor()->lineEdit(), "2");
    admin.set(c.adminNow);
    open(built.editor(), c.choice);
    ASSERT_EQ(store->saved.size(), 1) << c.choice;
    const Preference& saved = store->saved.first();
    EXPECT_EQ(saved.key(), "Test_save");
    EXPECT_EQ(saved.type(), "text");
    EXPECT_EQ(saved.level(), c.level) << c.choice;
    EXPECT_EQ(saved.username(), c.user) << c.choice;
    EXPECT_EQ(saved.value(), QVariant(QStringLiteral("v12")));
    EXPECT_EQ(saved.mandated(), c.mandated) << c.choice;
    EXPECT_EQ(saved.comment(), c.comment) << c.choice;
    EXPECT_EQ(saved.pipeline(), 0);
    // A mandate applies on this form at once.
    EXPECT_EQ(built.argument->readOnly(), c.mandated) << c.choice;
    EXPECT_EQ(built.editor()->isEnabled(), !c.mandated) << c.choice;
  }
}

// Takes one argument through a mandate and back, with the same editor throughout.
TEST_F(GuiEditorDefaults, ClearingAMandateRemovesBothStoredValuesAndFreesTheEditor) {
  ScopedAdministrator admin(true);
  Built built = build("Test_clear");
  open(built.editor(), "Save default>Studio Defaults>Mandated");
  ASSERT_FALSE(built.editor()->isEnabled());
  // The returned menu was recorded before the action ran, so it is still the clearing menu
  // although the mandate is gone by now.
  EXPECT_EQ(open(built.editor(), "Clear mandated default"), clearMenu);
  EXPECT_FALSE(built.argument->readOnly());
  EXPECT_TRUE(built.editor()->isEnabled());
  // One action removes two records, in this order: the first names the user "!all" and leaves the
  // level empty, the second names User Defaults and leaves the user empty.
  ASSERT_EQ(store->removed.size(), 2);
  EXPECT_EQ(store->removed[0].key(), "Test_clear");
  EXPECT_EQ(store->removed[0].level(), "");
  EXPECT_EQ(store->removed[0].username(), "!all");
  EXPECT_EQ(store->removed[1].level(), "User Defaults");
  EXPECT_EQ(store->removed[1].username(), "");
  EXPECT_EQ(store->removed[1].type(), "text");
}

// The store records the attempt even when it refuses, so saved holds one entry while neither the
// mandate nor the new default may take effect.
TEST_F(GuiEditorDefaults, ARefusedSaveIsNotTakenForSuccess) {
  store->refuse = true;
  kilntest::RecordingLog log({"WARNING"});
  ScopedAdministrator admin(true);
  Built built = build("Test_refused");
  QTest::keyClicks(built.editor()->lineEdit(), "2");
  open(built.editor(), "Save default>Studio Defaults>Mandated");
  EXPECT_EQ(store->saved.size(), 1);
  EXPECT_FALSE(built.argument->readOnly());
  EXPECT_TRUE(built.editor()->isEnabled());
  const QStringList warnings = log->messages();
  ASSERT_EQ(warnings.size(), 1) << warnings.join("\n").toStdString();
  EXPECT_TRUE(warnings[0].contains("frames")) << warnings[0].toStdString();
  // The default in memory stays what it was.
  built.editor()->reset();
  // The editor showed v12 before the reset. Getting v12 again would mean that the refused save had
  // replaced the default in memory.
  EXPECT_EQ(built.editor()->text(), "v1");
}

TEST_F(GuiEditorDefaults, AMandatedDefaultLoadsAsReadOnlyWithItsComment) {
  auto mandated = std::make_shared<Preference>("Test_load", "text", "Studio Defaults",
                                               QStringLiteral("farm"), "!all", 0, true, 0);
  mandated->setComment("Mandated in Studio Defaults");
  store->stored.insert("Test_load", mandated);
  ScopedAdministrator admin(true);
  Built built = build("Test_load");
  // Both spies are attached after build(), so they count what loadDefault() sends and nothing from
  // the construction.
  QSignalSpy readOnly(built.argument.get(), &Argument::readOnlySet);
  QSignalSpy updated(built.argument.get(), &Argument::updated);
  built.argument->loadDefault();
  EXPECT_EQ(built.editor()->text(), "farm");
  EXPECT_FALSE(built.editor()->isEnabled());
  ASSERT_EQ(readOnly.count(), 1);
  EXPECT_TRUE(readOnly.at(0).at(0).toBool());
  // Loading reports the read-only state once but does not announce an update of the argument.
  EXPECT_EQ(updated.count(), 0);
  EXPECT_EQ(built.argument->toolTip(), "Mandated in Studio Defaults");

  // A right click on the disabled editor still offers the clearing.
  shown.clear();
  // Sent as an event instead of through open(), because it is the disabled widget's own handling
  // of a right click that counts here. The choice is still empty, so the menu is recorded and
  // nothing is triggered.
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2));
  QApplication::sendEvent(built.editor(), &click);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0], clearMenu);

  // Nothing stored: the configured default stays and the argument is editable.
  Built other = build("Test_nothing");
  QSignalSpy otherReadOnly(other.argument.get(), &Argument::readOnlySet);
  other.argument->loadDefault();
  EXPECT_EQ(other.editor()->text(), "v1");
  EXPECT_TRUE(other.editor()->isEnabled());
  // With nothing stored the signal stays silent; a value found in the settings file, as in the
  // next test, sends it with false.
  EXPECT_EQ(otherReadOnly.count(), 0);
}

// The same save and load with central preferences off. The settings outlast the test, so the key
// is removed before the first use and again at the end.
TEST_F(GuiEditorDefaults, WithoutTheCentralStoreDefaultsLiveInTheSettingsFile) {
  config::InternalConfigManager::overrideSupportsCentralizedPreferences(false);
  const QString key = QStringLiteral("Test_local_default");
  config::InternalConfigManager::settings()->remove(key);
  ScopedAdministrator admin(true);
  Built built = build(key);
  QTest::keyClicks(built.editor()->lineEdit(), "9");
  // The plain menu appears although the administrator flag is set, since levels belong to the
  // central store.
  EXPECT_EQ(open(built.editor(), "Save as default"), plainMenu);
  EXPECT_EQ(config::InternalConfigManager::settings()->value(key), QVariant(QStringLiteral("v19")));

  // A second argument with the same key but another default, so v19 can come from nowhere but the
  // settings.
  Built next = build(key, {{"default", "other"}});
  QSignalSpy readOnly(next.argument.get(), &Argument::readOnlySet);
  next.argument->loadDefault();
  EXPECT_EQ(next.editor()->text(), "v19");
  ASSERT_EQ(readOnly.count(), 1);
  EXPECT_FALSE(readOnly.at(0).at(0).toBool());
  // Clearing leaves local values alone.
  next.editor()->clearDefault();
  EXPECT_EQ(config::InternalConfigManager::settings()->value(key), QVariant(QStringLiteral("v19")));
  config::InternalConfigManager::settings()->remove(key);

  Built absent = build(QStringLiteral("Test_local_absent"), {{"default", "keep"}});
  absent.argument->loadDefault();
  EXPECT_EQ(absent.editor()->text(), "keep");
  EXPECT_TRUE(absent.editor()->isEnabled());
  // The recording store is still installed; its empty list shows that the save went past it.
  EXPECT_TRUE(store->saved.isEmpty());
}

// Follows the red mark and hasChanged() through a write by the program, a typed change and a
// reset.
TEST_F(GuiEditorDefaults, ModifyModeMarksUserChangesOnlyUntilReset) {
  ScopedAdministrator admin(false);
  Built built = build("Test_modify", {{"default", "a"}});
  StringWidget* editor = built.editor();
  built.argument->setModifyMode();
  // A write through setValue() replaces the text but does not count as a change by the user, so
  // there is neither a mark nor a changed argument.
  EXPECT_TRUE(ui::WidgetBuilder::setValue("string", editor, "b", true));
  EXPECT_FALSE(built.argument->hasChanged());
  EXPECT_EQ(editor->graphicsEffect(), nullptr);

  QTest::keyClicks(editor->lineEdit(), "c");
  EXPECT_TRUE(built.argument->hasChanged());
  auto* mark = qobject_cast<QGraphicsColorizeEffect*>(editor->graphicsEffect());
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->color(), QColor(Qt::red));
  EXPECT_DOUBLE_EQ(mark->strength(), 0.5);

  // Goes back to a, not to the b that setValue() wrote, and takes the mark away with it.
  editor->reset();
  EXPECT_EQ(editor->text(), "a");  // the value the form was loaded with
  EXPECT_FALSE(built.argument->hasChanged());
  EXPECT_EQ(editor->graphicsEffect(), nullptr);

  // Outside modify mode a change clears a mark left from before, and reset shows the default.
  Built plain = build("Test_plain", {{"default", "a"}});
  // The widget takes ownership of the effect and deletes it when it is replaced or removed, so
  // nothing is freed here.
  plain.editor()->setGraphicsEffect(new QGraphicsColorizeEffect(plain.editor()));
  QTest::keyClicks(plain.editor()->lineEdit(), "x");
  EXPECT_EQ(plain.editor()->graphicsEffect(), nullptr);
  EXPECT_FALSE(plain.argument->hasChanged());
  // Changed after the build, so the reset has to read the default at the time of the call.
  plain.argument->setDefault(QStringLiteral("fresh"));
  plain.editor()->reset();
  EXPECT_EQ(plain.editor()->text(), "fresh");
}

TEST_F(GuiEditorDefaults, MenuOutlivesLinkingAndAnEditorGoneDuringItsMenu) {
  ScopedAdministrator admin(true);
  Built built = build("Test_link");
  StringWidget linked(nullptr);
  built.argument->setLinkedWidget(&linked);
  EXPECT_EQ(open(built.editor()), levelMenu);

  // The form closes while the menu is open.
  Widget::setMenuRunner([&built](QMenu*, const QPoint&) { delete built.argument->widget(); });
  // Emitted directly, because this runner records nothing that open() could return.
  emit built.editor()->customContextMenuRequested(QPoint(1, 1));
  EXPECT_EQ(built.argument->widget(), nullptr);
}

}  // namespace editor_defaults_test
