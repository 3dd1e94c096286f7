// The pipeline dock against the real central store: an administrator's variables are stored as
// studio defaults of all users, and an ordinary person's write is refused by the database.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include "FakePrompter.h"
#include "PreferenceStoreTestEnv.h"
#include "config/Constants.h"
#include "database/ScopedSqlQuery.h"
#include "preference/Preference.h"
#include "type/ValueTypes.h"
#include "ui/widget/EditTextWidget.h"
#include "ui/widget/IntWidget.h"
#include "ui/widget/PipelineDock.h"
#include "ui/widget/TableWidget.h"
#include "ui/widget/TextWidget.h"
#include "util/Username.h"

namespace {

namespace c = config::constants;
using ui::widget::IntWidget;
using ui::widget::PipelineDock;
using ui::widget::TableWidget;
using ui::widget::TextWidget;

class PgPipelineDockTest : public kilntest::PgStoreTest {
 protected:
  static QTableWidget* table(const PipelineDock& dock) {
    return dock.findChild<QTableWidget*>("variablesTable");
  }
  // Returns null when the row's value cell holds another kind of editor, so the tests also use it
  // to check the type. Fetch it again after a type change, which puts a different editor in the
  // cell.
  template <typename Editor>
  static Editor* editor(const PipelineDock& dock, int row) {
    return qobject_cast<Editor*>(table(dock)->cellWidget(row, 2));
  }
  // The combo box sits inside a container widget in the type column and has to be that container's
  // first child.
  static QComboBox* typeBox(const PipelineDock& dock, int row) {
    return qobject_cast<QComboBox*>(table(dock)->cellWidget(row, 1)->children().first());
  }
  // The condition leaves ordinary preferences out. The value is included, so two results can be
  // compared to show that nothing was written.
  static QString variableRows() {
    return rows(
        "select key, type, level, \"user\", pipeline, value from prefs.v_all_preferences "
        "where pipeline != 0 order by key");
  }

  // Declared before the guard that refers to it, so it is built first and destroyed last.
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scopedPrompter{prompter};
};

TEST_F(PgPipelineDockTest, AdministratorsVariablesAreStudioDefaultsOfAllUsers) {
  {
    // The inner block ends this dock before the preferences are released and read back by a second
    // one.
    PipelineDock dock;
    dock.init();
    // Each click on the add button takes one of these names. They are given out of order, while
    // the table sorts them: pools is row 0, retries row 1 and shot_root row 2.
    prompter.texts = {QString("shot_root"), QString("retries"), QString("pools")};
    QToolButton* add = dock.findChild<QToolButton*>("addVariableButton");
    for (int i = 0; i < 3; ++i) add->click();
    ASSERT_EQ(dock.rowNames(), (QStringList{"pools", "retries", "shot_root"}));
    ASSERT_NE(editor<TextWidget>(dock, 2), nullptr);
    editor<TextWidget>(dock, 2)->textEdit()->setPlainText("/shows");
    // Setting the text from code does not finish an edit, so the signal that ends one is sent by
    // hand.
    emit editor<TextWidget>(dock, 2)->textEdit()->finishedEditing();
    // Changing the type swaps the text editor for a number editor, which the next line checks
    // before it is used.
    typeBox(dock, 1)->setCurrentText(c::stringTypeInteger);
    ASSERT_NE(editor<IntWidget>(dock, 1), nullptr);
    // One connection for the round of writes, not one per variable.
    const qint64 openings = database::ScopedSqlQuery::openingCount();
    editor<IntWidget>(dock, 1)->spinBox()->stepUp();
    // Three variables exist by now, yet the counter may rise by only one for this step.
    EXPECT_EQ(database::ScopedSqlQuery::openingCount() - openings, 1);
    typeBox(dock, 0)->setCurrentText(c::stringTypeStringMap);
    ASSERT_NE(editor<TableWidget>(dock, 0), nullptr);
    editor<TableWidget>(dock, 0)->setAsVariantMap({{"lighting", "gpu"}});
  }
  EXPECT_EQ(rows("select key, type, level, \"user\", pipeline from prefs.v_all_preferences "
                 "where pipeline != 0 order by key"),
            "pools|stringmap|Studio Defaults|!all|1\n"
            "retries|integer|Studio Defaults|!all|1\n"
            "shot_root|text|Studio Defaults|!all|1");
  // Three name prompts and nothing else: a refused write would have added a warning to this list.
  EXPECT_EQ(prompter.asked, QStringList(3, "getText|Variable name|Name"));

  // Read back by a dock of a new run.
  PreferenceManager::release();
  PipelineDock dock;
  dock.init();
  EXPECT_EQ(dock.rowNames(), (QStringList{"pools", "retries", "shot_root"}));
  ASSERT_NE(editor<TableWidget>(dock, 0), nullptr);
  EXPECT_EQ(editor<TableWidget>(dock, 0)->asStringMap(), (StringMap{{"lighting", "gpu"}}));
  ASSERT_NE(editor<IntWidget>(dock, 1), nullptr);
  // The single step up from 0 was stored and read back as 1.
  EXPECT_EQ(editor<IntWidget>(dock, 1)->value(), 1);
  ASSERT_NE(editor<TextWidget>(dock, 2), nullptr);
  EXPECT_EQ(editor<TextWidget>(dock, 2)->toPlainText(), "/shows");
}

TEST_F(PgPipelineDockTest, OrdinaryPersonsWriteIsRefusedAndReportedOnce) {
  // The rows are prepared while the connection still has the administrator's rights; after the
  // switch below these writes would be refused.
  ASSERT_NE(PreferenceManager::addPipelineVariable("notes"), nullptr);
  ASSERT_NE(PreferenceManager::addPipelineVariable("retries"), nullptr);
  const auto retries = std::make_shared<preference::Preference>(
      "retries", c::stringTypeInteger, c::preferencesStudioLevelName, 5,
      c::preferencesAllUserString, 0, false, 1);
  // The type is stored before the value, so the dock later builds a number editor for this
  // variable.
  ASSERT_TRUE(PreferenceManager::setTypeForPreference(retries));
  ASSERT_TRUE(PreferenceManager::setValueForUserPreference(retries));
  const QString before = variableRows();

  // From here the database is used as the ordinary login user. The release that follows drops what
  // was loaded under the administrator, so the dock starts afresh with the new rights.
  kilntest::PreferenceDatabase::useDatabaseAs(util::username());
  PreferenceManager::release();
  PipelineDock dock;
  dock.init();
  EXPECT_EQ(dock.rowNames(), (QStringList{"notes", "retries"}));
  ASSERT_NE(editor<IntWidget>(dock, 1), nullptr);
  EXPECT_EQ(editor<IntWidget>(dock, 1)->value(), 5);

  // The editor goes from 5 to 6, which starts the write that the database refuses.
  editor<IntWidget>(dock, 1)->spinBox()->stepUp();
  // The whole list is compared, so a second warning for the other variable would fail the test.
  EXPECT_EQ(prompter.asked,
            QStringList{"warning|Not stored|The central preferences refused to store the "
                        "pipeline variables."});
  EXPECT_EQ(variableRows(), before);
  // The store stays on: the table shows again what it holds.
  EXPECT_TRUE(config::InternalConfigManager::supportsCentralizedPreferences());
  EXPECT_EQ(dock.rowNames(), (QStringList{"notes", "retries"}));
  // The editor is looked up again, because the table was filled anew after the refusal. It must
  // show the stored 5 and not the 6 that was entered.
  ASSERT_NE(editor<IntWidget>(dock, 1), nullptr);
  EXPECT_EQ(editor<IntWidget>(dock, 1)->value(), 5);
}

}  // namespace
