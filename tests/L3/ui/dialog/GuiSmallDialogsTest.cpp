// The "Please wait..." window of a scope and the remove-layouts dialog over a stand-in of the
// central preference store.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "NoPreferenceStore.h"
#include "ui/dialog/RemoveLayoutDialog.h"
#include "ui/dialog/ScopedMessageDialog.h"
#include "util/Username.h"

namespace {

using ui::dialog::RemoveLayoutDialog;
using ui::dialog::ScopedMessageDialog;

TEST(GuiScopedMessageDialog, ShownForTheScopeWithItsMessage) {
  QWidget owner;  // also drops pending timers with the test
  int ran = 0;
  // A QPointer turns null when its object is destroyed, so it can be checked after the scope
  // without touching the dead window.
  QPointer<ScopedMessageDialog> seen;
  {
    // Queued before the window is built. No event loop runs in this test, so ran can reach 1 only
    // if the constructor processes pending events itself.
    QTimer::singleShot(0, &owner, [&ran] { ++ran; });
    ScopedMessageDialog wait("Loading the farm...", &owner);
    seen = &wait;
    EXPECT_EQ(ran, 1) << "pending events ran so that it paints";
    EXPECT_TRUE(wait.isVisible());
    EXPECT_FALSE(wait.isModal());
    EXPECT_EQ(wait.windowTitle(), "Please wait...");
    EXPECT_EQ(wait.size(), QSize(368, 86));
    EXPECT_EQ(wait.messageText()->objectName(), "messageText");
    EXPECT_EQ(wait.messageText()->text(), "Loading the farm...");
    EXPECT_EQ(wait.messageText()->alignment(), Qt::AlignCenter);
    EXPECT_NE(wait.findChild<QVBoxLayout*>("verticalLayout"), nullptr);
    // Queued while the window is open, so it is the destructor's own event processing that brings
    // ran from 1 to 2.
    QTimer::singleShot(0, &owner, [&ran] { ++ran; });
  }
  EXPECT_EQ(ran, 2) << "and ran again after closing";
  EXPECT_TRUE(seen.isNull());
}

// Layouts of one user; records who was asked.
class LayoutStore : public kilntest::NoPreferenceStore {
 public:
  QStringList layoutNamesForUser(const QString& user) override {
    askedFor = user;
    return {"main", "review", "compact"};
  }
  // Static because the store is made inside the installed factory and the tests never hold the
  // instance. It therefore outlives a test and SetUp has to clear it.
  static inline QString askedFor;
};

class GuiRemoveLayoutDialog : public testing::Test {
 protected:
  void SetUp() override {
    LayoutStore::askedFor.clear();
    // Must come before a dialog is built: the dialog asks for the layout names in its constructor.
    config::IPreferenceStore::install([] { return std::make_shared<LayoutStore>(); });
  }
  // An empty function takes the factory out again, so later tests do not get this store.
  void TearDown() override { config::IPreferenceStore::install({}); }

  // Runs the dialog modally, picks the rows (in that order) and presses the button.
  static QStringList pick(const QList<int>& rows, QDialogButtonBox::StandardButton button,
                          int* result) {
    // exec() blocks until a button closes the dialog, so the picking is queued beforehand and runs
    // inside its loop. The rows must exist in the list, since item() gives null for one out of
    // range. The selection is read after exec() returns, while the dialog is still alive.
    RemoveLayoutDialog dialog;
    QTimer::singleShot(0, &dialog, [&dialog, rows, button] {
      for (int row : rows) dialog.layoutList()->item(row)->setSelected(true);
      dialog.buttonBox()->button(button)->click();
    });
    *result = dialog.exec();
    return dialog.selectedLayouts();
  }
};

TEST_F(GuiRemoveLayoutDialog, ListsTheLoginUsersLayoutsInTheStoresOrder) {
  RemoveLayoutDialog dialog;
  EXPECT_EQ(LayoutStore::askedFor, util::username());
  QStringList rows;
  for (int row = 0; row < dialog.layoutList()->count(); ++row)
    rows << dialog.layoutList()->item(row)->text();
  EXPECT_EQ(rows, QStringList({"main", "review", "compact"}));
  EXPECT_EQ(dialog.windowTitle(), "Remove Layouts");
  EXPECT_EQ(dialog.size(), QSize(202, 300));
  EXPECT_EQ(dialog.layoutList()->objectName(), "layoutList");
  EXPECT_EQ(dialog.layoutList()->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(dialog.layoutList()->showDropIndicator());
  EXPECT_EQ(dialog.layoutList()->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(dialog.buttonBox()->objectName(), "buttonBox");
  EXPECT_EQ(dialog.buttonBox()->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

TEST_F(GuiRemoveLayoutDialog, SelectedLayoutsAfterOkOrCancel) {
  // Neither Rejected (0) nor Accepted (1), so a result that was never written would be noticed.
  int result = -1;
  // Rows 2 and 0 are "compact" and "main". The result is sorted before the comparison, so the test
  // does not depend on the order in which the list reports its selection.
  QStringList picked = pick({2, 0}, QDialogButtonBox::Ok, &result);
  EXPECT_EQ(result, QDialog::Accepted);
  std::sort(picked.begin(), picked.end());
  EXPECT_EQ(picked, QStringList({"compact", "main"}));
  // OK with nothing selected still accepts, so callers have to cope with an empty list after
  // Accepted.
  EXPECT_TRUE(pick({}, QDialogButtonBox::Ok, &result).isEmpty()) << "nothing selected, OK";
  EXPECT_EQ(result, QDialog::Accepted);
  pick({1}, QDialogButtonBox::Cancel, &result);
  EXPECT_EQ(result, QDialog::Rejected);
}

TEST_F(GuiRemoveLayoutDialog, EmptyWithoutCentralPreferences) {
  // Removes the store that SetUp installed; without one the dialog still opens, with an empty
  // list.
  config::IPreferenceStore::install({});
  RemoveLayoutDialog dialog;
  EXPECT_EQ(dialog.layoutList()->count(), 0);
}

}  // namespace
