// Preference editors over entries of the real central store: a mandate locks the editor, an edit
// becomes the person's own preference.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QWidget>

#include "PreferenceStoreTestEnv.h"
#include "QtPrinters.h"
#include "config/Constants.h"
#include "config/impl/CentralizedConfig.h"
#include "ui/control/BoolControl.h"
#include "ui/control/QStringControl.h"
#include "ui/widget/BoolWidget.h"
#include "ui/widget/StringWidget.h"
#include "util/Username.h"

namespace preference_control_store_test {

namespace c = config::constants;
using config::impl::CentralizedConfig;

// Runs preference editors over configuration entries kept in PostgreSQL and checks both
// directions: what a stored row does to an editor, and what a change writes back. A test builds an
// entry from detail(), hands it to a control's createWidget and then looks at the inner widget or
// at the table rows. Rows are read through the cluster, past the store's cache. Where a test
// writes a row first, it clears the cache or releases the store before it builds the entry under
// test.
type::ConfigDetail detail(const QString& key, const QVariant& defaultValue) {
  return {QStringLiteral("UI"), QStringLiteral("Test"), key, key, QString(), defaultValue, 0, true};
}

class PgPreferenceControlTest : public kilntest::PgStoreTest {};

TEST_F(PgPreferenceControlTest, MandatedEntryLocksItsEditor) {
  { const CentralizedConfig defines(detail("UI_LOCKED", QStringLiteral("free"))); }
  // The value row refers to a definition of its key, and the short-lived entry above exists to
  // make that definition first.
  PreferenceManager::setValueForUserPreference(record("UI_LOCKED", c::preferencesStudioLevelName,
                                                      "studio", c::preferencesAllUserString, true));
  // Without this the new entry could be given values cached before the mandated row was written.
  PreferenceManager::clearCache();
  auto entry = std::make_shared<CentralizedConfig>(detail("UI_LOCKED", QStringLiteral("free")));
  ASSERT_EQ(entry->value(), QVariant("studio"));
  ASSERT_TRUE(entry->readOnly());

  QWidget window;
  ui::control::QStringControl control;
  const auto [outer, inner] = control.createWidget(&window, entry);
  ASSERT_NE(inner, nullptr);
  EXPECT_FALSE(inner->isEnabled());
  EXPECT_EQ(qobject_cast<ui::widget::StringWidget*>(inner)->text(), "studio");
  EXPECT_EQ(inner->toolTip(), entry->comment());
  EXPECT_EQ(outer->toolTip(), entry->comment());
}

// A mandate an administrator set on a person's own value, which the database keeps from that
// person: the person's editor is locked, and a change to the entry writes nothing.
TEST_F(PgPreferenceControlTest, MandateOnThePersonsOwnValueLocksTheirEditor) {
  { const CentralizedConfig defines(detail("UI_SET_FOR_YOU", QStringLiteral("free"))); }
  ASSERT_TRUE(PreferenceManager::setValueForUserPreference(
      record("UI_SET_FOR_YOU", c::preferencesUserLevelName, "yours", util::username(), true)));
  // The administrator role wrote the row; from here the store has to act as the person. The
  // release matters as much as the role, because a store already built would keep its old
  // connection.
  kilntest::PreferenceDatabase::useDatabaseAs(util::username());
  PreferenceManager::release();
  auto entry =
      std::make_shared<CentralizedConfig>(detail("UI_SET_FOR_YOU", QStringLiteral("free")));
  ASSERT_EQ(entry->value(), QVariant("yours"));
  ASSERT_TRUE(entry->readOnly());

  QWidget window;
  ui::control::QStringControl control;
  QWidget* inner = control.createWidget(&window, entry).second;
  ASSERT_NE(inner, nullptr);
  EXPECT_FALSE(inner->isEnabled());
  // Sets the entry directly, past the disabled editor, so the unchanged row below shows that the
  // lock does not rest on the widget alone.
  entry->setValue(QStringLiteral("mine"));
  EXPECT_EQ(rows(QStringLiteral("select value, mandate from prefs.preference_values where "
                                "\"user\" = '%1'")
                     .arg(util::username())),
            "yours|1");
  EXPECT_TRUE(config::InternalConfigManager::supportsCentralizedPreferences());
}

TEST_F(PgPreferenceControlTest, EditIsStoredAsTheUsersOwnPreference) {
  auto entry = std::make_shared<CentralizedConfig>(detail("UI_EDITED", false));
  QWidget window;
  ui::control::BoolControl control;
  auto* editor = qobject_cast<ui::widget::BoolWidget*>(control.createWidget(&window, entry).second);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isEnabled());
  // The level filter leaves out the factory default seeded for this key, so the result is empty
  // until the person has a value of their own.
  const QString userRows =
      "select v.\"user\", l.name, v.value, v.mandate from prefs.preference_values v join "
      "prefs.levels l on l.id = v.level join prefs.preferences p on p.id = v.preference where "
      "p.key = 'UI_EDITED' and l.name = 'User Defaults'";
  EXPECT_EQ(rows(userRows), "");

  // The default is false, so one click gives true. The row is queried straight afterwards with no
  // event loop in between: the write happens within the click.
  editor->checkBox()->click();
  EXPECT_EQ(rows(userRows), QStringLiteral("%1|User Defaults|true|0").arg(util::username()));
  EXPECT_EQ(rows("select count(*) from prefs.preference_values v join prefs.preferences p on p.id "
                 "= v.preference where p.key = 'UI_EDITED'"),
            "2");  // the factory default and the person's own
}

}  // namespace preference_control_store_test
