// User window layouts in the central preference store, saved and removed through the main
// window against a real PostgreSQL server.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>

#include "ModalAnswers.h"
#include "PreferenceStoreTestEnv.h"
#include "QtPrinters.h"
#include "WindowState.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/LayoutManager.h"
#include "ui/dialog/RemoveLayoutDialog.h"
#include "util/Username.h"

namespace {

using kilntest::ModalAnswers;
using ui::KilnUIMainWindow;
using ui::LayoutManager;

// While this setting is absent, as the fixture leaves it, a removal shows the question; the second
// test stores false to skip it.
const QString askKey = QStringLiteral("showDialog/KILNUI_REMOVE_LAYOUTS");

class PgCentralLayouts : public kilntest::PgStoreTest {
 protected:
  // The base runs first because it may skip the test, and everything below builds on what it
  // prepares.
  void SetUp() override {
    PgStoreTest::SetUp();
    // A skip raised in the base only returns from the base function, so this override has to stop
    // by itself.
    if (IsSkipped()) return;
    config::InternalConfigManager::settings()->remove(askKey);
    kilntest::clearWindowState();
    // Layouts are held by a shared manager, so it is released here and again in TearDown to keep
    // one test's layouts from reaching the next.
    LayoutManager::release();
  }
  // GoogleTest calls this even after a skipped or failed SetUp. The shared state is cleared before
  // the base takes down its own part.
  void TearDown() override {
    LayoutManager::release();
    config::InternalConfigManager::settings()->remove(askKey);
    kilntest::clearWindowState();
    PgStoreTest::TearDown();
  }

  // Saving opens a modal prompt that blocks, so the answer has to be in place before the call and
  // stay alive until it returns.
  static void save(KilnUIMainWindow& window, const QString& name) {
    ModalAnswers answers({ModalAnswers::text(name)});
    window.saveCurrentLayout(false);
  }

  // The names of the menu's user section.
  static QStringList userEntries(const KilnUIMainWindow& window) {
    // Separators carry the section titles. The flag turns on at the "User Layouts" separator and
    // off again at the next one with another text, so entries of other sections are left out.
    QStringList names;
    bool inUser = false;
    for (QAction* action : window.form()->menuLayout->actions()) {
      if (action->isSeparator())
        inUser = action->text() == "User Layouts";
      else if (inUser)
        names.append(action->text());
    }
    return names;
  }

  // What the removal asked, or nothing when it did not.
  struct Removal {
    QStringList picked;
    // Both stay empty when the question never appears, which is how a test tells an unasked
    // removal from an asked one.
    QString title, text;
  };
  // Picks the rows (all when empty), then answers the question with the button.
  static Removal remove(KilnUIMainWindow& window, const QList<int>& rows,
                        QMessageBox::StandardButton answer) {
    Removal removal;
    // The steps answer the modals in the order they open: first the picker, then the question.
    // They write into the local result by reference, which works because it outlives the blocking
    // call below.
    ModalAnswers answers({[&removal, rows](QWidget* modal) {
                            auto* picker = qobject_cast<ui::dialog::RemoveLayoutDialog*>(modal);
                            // An unexpected modal is rejected instead of being left open. The
                            // result then stays unfilled and the caller's expectations fail.
                            if (!picker) return ModalAnswers::reject(modal);
                            if (rows.isEmpty()) picker->layoutList()->selectAll();
                            for (int row : rows) picker->layoutList()->item(row)->setSelected(true);
                            // The names are read from the dialog before it is accepted, so they
                            // record what was picked even if the question is then refused.
                            removal.picked = picker->selectedLayouts();
                            picker->accept();
                          },
                          [&removal, answer](QWidget* modal) {
                            auto* box = qobject_cast<QMessageBox*>(modal);
                            if (!box) return ModalAnswers::reject(modal);
                            removal.title = box->windowTitle();
                            removal.text = box->text();
                            box->button(answer)->click();
                          }});
    window.removeLayouts();
    return removal;
  }
};

// The two saves of "A" start from different built-in layouts, so the row count shows that no
// second row was added and the state shows that the later save won.
TEST_F(PgCentralLayouts, ANameSavedTwiceStaysOneRowAndEveryListedLayoutCanBeRemoved) {
  KilnUIMainWindow window;
  window.applyLayout("Built-in", "Admin");
  save(window, "A");
  window.applyLayout("Built-in", "Artist");
  save(window, "A");
  save(window, "B");
  EXPECT_EQ(rows("select count(*) from prefs.layouts where name = 'A'"), "1");
  // The window has not changed its layout since the second save of "A", so its present state, in
  // Base64, must equal the stored text.
  EXPECT_EQ(rows("select state from prefs.layouts where name = 'A'"),
            QString::fromLatin1(window.saveLayout().toBase64()));
  // A row kept under the login name in other letters is the user's too.
  PreferenceManager::addLayoutForUser(util::username().toUpper(), {"C", "Zw==", "cw=="});
  // The row for "C" went straight to the store, so the manager has to read it again before the
  // menu is rebuilt from its names.
  LayoutManager::updateUserLayouts();
  window.configureLayouts();
  EXPECT_EQ(LayoutManager::layoutNames("User"), QStringList({"A", "B", "C"}));
  EXPECT_EQ(LayoutManager::me()->layout("User", "A").value(1), window.saveLayout());

  // No rows given means all of them: "A", "B" and "C", hence three picked names and the plural
  // wording.
  const Removal removal = remove(window, {}, QMessageBox::Yes);
  ASSERT_EQ(removal.picked.size(), 3);
  EXPECT_EQ(removal.title, "Remove layouts?");
  EXPECT_EQ(removal.text, "Removing layouts " + removal.picked.join(", "));
  // The count has no condition on the user, so it reaches 0 only if the row kept under the
  // upper-case name went too.
  EXPECT_EQ(rows("select count(*) from prefs.layouts"), "0");
  EXPECT_TRUE(LayoutManager::layoutNames("User").isEmpty());
  EXPECT_TRUE(userEntries(window).isEmpty());
}

TEST_F(PgCentralLayouts, OneLayoutIsAskedForInTheSingularAndNoKeepsIt) {
  // The rows are stored before the window is built, so its menu must list them without any
  // explicit refresh.
  PreferenceManager::addLayoutForUser(util::username(), {"A", "Zw==", "cw=="});
  PreferenceManager::addLayoutForUser(util::username(), {"B", "Zw==", "cw=="});
  KilnUIMainWindow window;
  EXPECT_EQ(userEntries(window), QStringList({"A", "B"}));
  const Removal refused = remove(window, {0}, QMessageBox::No);
  ASSERT_EQ(refused.picked.size(), 1);
  EXPECT_EQ(refused.title, "Remove layout?");
  // The expected text uses the picked name and not a fixed "A", so the test does not depend on the
  // order of the dialog's list.
  EXPECT_EQ(refused.text, "Removing layout " + refused.picked.first());
  EXPECT_EQ(rows("select count(*) from prefs.layouts"), "2");

  // Told not to ask again: removed at once.
  config::InternalConfigManager::settings()->setValue(askKey, false);
  // The refusal left two rows, so row 1 still exists. The Yes prepared here is not used, because
  // no question opens.
  const Removal unasked = remove(window, {1}, QMessageBox::Yes);
  EXPECT_TRUE(unasked.title.isEmpty());
  EXPECT_EQ(rows("select count(*) from prefs.layouts"), "1");
  EXPECT_EQ(userEntries(window).size(), 1);
  EXPECT_FALSE(userEntries(window).contains(unasked.picked.value(0)));
}

}  // namespace
