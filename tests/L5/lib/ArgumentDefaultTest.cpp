// A submission argument's defaults against the real central store, as an ordinary person: the
// database takes the person's own default and refuses a studio mandate.

#include <gtest/gtest.h>

#include <QFrame>
#include <QLineEdit>
#include <QTest>

#include "PreferenceStoreTestEnv.h"
#include "RecordingLogger.h"
#include "config/Constants.h"
#include "plugin/Argument.h"
#include "ui/widget/StringWidget.h"
#include "util/Username.h"

namespace {

namespace c = config::constants;

class PgArgumentDefaultTest : public kilntest::PgStoreTest {};

TEST_F(PgArgumentDefaultTest, OrdinaryPersonSavesOwnDefaultButNoStudioMandate) {
  // The key is defined before the change of role, and the release below makes the next access
  // connect as the ordinary person.
  define("UI_ARGUMENT_DEFAULT");
  kilntest::PreferenceDatabase::useDatabaseAs(util::username());
  PreferenceManager::release();
  kilntest::RecordingLog log({c::logLevelWarning});

  auto argument = std::make_shared<plugin::Argument>(QStringLiteral("frames"),
                                                     QStringLiteral("UI_ARGUMENT_DEFAULT"),
                                                     QVariantMap{{"default", "1-10"}});
  argument->configure();
  // The test owns the frame. Declared after the argument, it is deleted before it.
  std::unique_ptr<QFrame> frame(argument->container());
  auto* editor = qobject_cast<ui::widget::StringWidget*>(argument->widget());
  ASSERT_NE(editor, nullptr);

  editor->saveDefaults(c::preferencesUserLevelName, false);
  // The row belongs to the person's login name, not to all users, and carries no mandate.
  EXPECT_EQ(rows("select v.\"user\", l.name, v.value, v.mandate from prefs.preference_values v "
                 "join prefs.levels l on l.id = v.level"),
            QStringLiteral("%1|User Defaults|1-10|0").arg(util::username()));

  // Typing changes the value first, so the studio default would differ from what is already
  // stored.
  QTest::keyClicks(editor->lineEdit(), "0");
  editor->saveDefaults(c::preferencesStudioLevelName, true);
  // A mandate that was not stored must not lock the editor: the argument stays writable, the
  // person's own row remains the only one, and one warning names the argument "frames".
  EXPECT_FALSE(argument->readOnly());
  EXPECT_TRUE(editor->isEnabled());
  EXPECT_EQ(rows("select count(*) from prefs.preference_values"), "1");
  EXPECT_EQ(log->messages().filter("frames").size(), 1) << log->messages().join("\n").toStdString();
}

}  // namespace
