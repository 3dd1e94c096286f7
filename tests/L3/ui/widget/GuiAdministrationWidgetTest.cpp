// The administration panel against the simulated farm: its form, the farm requests behind each
// button, the removal question, the filter, refusals by the farm shown to the user, the icons
// after a theme change, and a picture with thirty users.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <map>
#include <optional>

#include "FakePrompter.h"
#include "KilnFarmTest.h"
#include "QtPrinters.h"
#include "SelectNamedRows.h"
#include "XvfbScreen.h"
#include "ZxAccess.h"
#include "model/CustomFieldFilterProxyModel.h"
#include "model/DataModelManager.h"
#include "model/UserModel.h"
#include "ui/ThemeManager.h"
#include "ui/widget/AdministrationWidget.h"
#include "ui/widget/BannedHostsWidget.h"
#include "zxquery.h"

namespace {

using ui::widget::AdministrationWidget;

// Joined with killBit in the admin entry that most tests start from, so checks on that entry
// compare the whole word, not a single bit.
constexpr int adminBit = 0x40000000;
// The bit behind the "Kill job" column: ticking that box must send exactly this value.
constexpr int killBit = 0x10;
// FakePrompter records a dialog as its kind, title and text joined by bars. The comparison is
// exact, so a change of wording in the panel must be made here too.
const QString refused = "warning|User Permissions|The supervisor refused the change";

// Tests start with three permission entries, admin, ann and bob, and with the current user as farm
// administrator, so that changes are accepted unless a test takes that right away.
class GuiAdministrationWidget : public kilntest::FarmTest {
 protected:
  // The base set-up comes first because the farm object and the current user are needed by the
  // lines after it. The model is updated last, when the three entries are in place.
  void SetUp() override {
    FarmTest::SetUp();
    me = ZxClient::currentuser().value();
    farm->setAdmin(me, true);
    farm->setPermissions("admin", adminBit | killBit);
    farm->setPermissions("ann", 0x1);
    farm->setPermissions("bob", 0);
    // The shared model outlives each test's farm.
    model::DataModelManager::userModel()->update();
  }

  // Reads the names through the tree's own model, which is the proxy, so the result reflects the
  // filter and the sort order and not just what the farm holds.
  static QStringList shownNames(const AdministrationWidget& panel) {
    QStringList names;
    QAbstractItemModel* shown = panel.form().userTree->model();
    for (int row = 0; row < shown->rowCount(); ++row)
      names << shown->index(row, 0).data().toString();
    return names;
  }

  static void select(const AdministrationWidget& panel, const QStringList& names) {
    kilntest::selectNamedRows(panel.form().userTree, names);
  }

  // Kept so that a test can grant or withdraw the administrator right of the very user the panel
  // acts as.
  std::string me;
  // Must be declared before scopedPrompter, which holds a reference to it: members are built in
  // this order and destroyed in reverse, so the fake outlives its registration.
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scopedPrompter{prompter};
};

// The panel is built but never shown here, so sizes, texts and column widths are those the
// constructor leaves behind.
TEST_F(GuiAdministrationWidget, FormOpensOnTheBannedHostsWithTheUsersSorted) {
  AdministrationWidget panel;
  const auto& form = panel.form();
  EXPECT_EQ(panel.size(), QSize(1040, 886));
  EXPECT_EQ(panel.windowTitle(), "Form");
  EXPECT_EQ(form.tabWidget_2->currentIndex(), 2);
  // Array order is tab order. Each page is checked for position, object name and title, so
  // swapping two tabs fails even if their titles move along.
  const struct {
    QWidget* page;
    const char* name;
    const char* title;
  } tabs[] = {{form.userPermissionsTab, "userPermissionsTab", "User Permissions"},
              {form.thisHostTab, "thisHostTab", "This Host"},
              {form.tab, "tab", "Banned Hosts"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(form.tabWidget_2->widget(i), tabs[i].page);
    EXPECT_EQ(tabs[i].page->objectName(), tabs[i].name);
    EXPECT_EQ(form.tabWidget_2->tabText(i), tabs[i].title);
  }
  EXPECT_EQ(qobject_cast<ui::widget::BannedHostsWidget*>(form.widget),
            panel.findChild<ui::widget::BannedHostsWidget*>("widget"));
  // Looked up by object name below the permissions page, which also proves that the widgets sit on
  // that tab and not elsewhere in the form.
  const struct {
    const char* name;
    QString text;
  } texts[] = {{"label_2", "Access Templates"}, {"userAccessApplyTemplateButton", "Apply"},
               {"refreshButton", "R"},          {"addUserButton", "+"},
               {"removeUserButton", "-"},       {"removeAccessTemplateButton", ""}};
  for (const auto& t : texts) {
    QWidget* child = form.userPermissionsTab->findChild<QWidget*>(t.name);
    ASSERT_NE(child, nullptr) << t.name;
    // One entry is a label and the others are tool buttons, so the label cast is tried first and
    // the button cast is the fallback.
    const QString shown = qobject_cast<QLabel*>(child) ? qobject_cast<QLabel*>(child)->text()
                                                       : qobject_cast<QToolButton*>(child)->text();
    EXPECT_EQ(shown, t.text) << t.name;
  }
  EXPECT_EQ(form.filterText->placeholderText(), "Filter");
  EXPECT_EQ(form.userAccessTemplateCombo->minimumWidth(), 150);

  QTreeView* tree = form.userTree;
  EXPECT_EQ(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(tree->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(tree->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_FALSE(tree->rootIsDecorated());
  EXPECT_TRUE(tree->alternatingRowColors());
  EXPECT_TRUE(tree->isSortingEnabled());
  EXPECT_EQ(tree->model(), panel.userProxy());
  EXPECT_EQ(shownNames(panel), (QStringList{"admin", "ann", "bob"}));
  EXPECT_EQ(tree->header()->sortIndicatorSection(), 0);
  // Permission columns narrowed to four fifths of their content, measured on a sample.
  EXPECT_LE(tree->header()->resizeContentsPrecision(), 100);
  // QTreeView makes sizeHintForColumn protected while QAbstractItemView has it public, so the call
  // has to go through a base class pointer.
  const QAbstractItemView* view = tree;
  for (int column = 1; column < tree->header()->count(); ++column) {
    // The natural width is the larger of cell content and header. The product is cut, not rounded:
    // 101 gives 80. Column 0, the name, is left out of the loop because it is not narrowed.
    const int natural =
        std::max(view->sizeHintForColumn(column), tree->header()->sectionSizeHint(column));
    EXPECT_EQ(tree->columnWidth(column), int(natural * 0.8)) << column;
  }
}

TEST_F(GuiAdministrationWidget, ConstructionAsksForTheUsersOnceForTheDefaultAccess) {
  // The bits a new user receives come from the farm's default entry. With no such entry the panel
  // must fall back to 0.
  const struct {
    const char* what;
    std::optional<int> entry;
    int bits;
  } cases[] = {{"the empty name's bits", 0x11, 0x11}, {"no such entry", std::nullopt, 0}};
  for (const auto& c : cases) {
    // The option is set before the restart so that the new farm starts with it. Administrator
    // right and permissions are then given again, and the shared model is updated from the
    // restarted farm.
    options.users.defaultAccess = c.entry;
    restart();
    farm->setAdmin(me, true);
    farm->setPermissions("admin", adminBit);
    model::DataModelManager::userModel()->update();
    // Counted after the model update above, so the difference holds just the request made by the
    // panel's constructor.
    const int listings = farm->userListings();
    AdministrationWidget panel;
    EXPECT_EQ(farm->userListings() - listings, 1) << c.what;
    EXPECT_EQ(panel.defaultUserAccess(), c.bits) << c.what;
    EXPECT_FALSE(panel.form().removeUserButton->isEnabled()) << c.what;

    // The new user must end up with the default access read at construction: 0x11 in the first
    // case, 0 in the second.
    prompter.texts = {QString("newbie")};
    panel.form().addUserButton->click();
    EXPECT_EQ(userWords().at("newbie"), c.bits) << c.what;
    EXPECT_TRUE(shownNames(panel).contains("newbie")) << c.what;
    EXPECT_EQ(farm->permissionChanges().back().method, "set");
  }
  // The record is not cleared between the cases, so one name question from each adds up to two
  // equal entries.
  EXPECT_EQ(prompter.asked, QStringList(2, "getText|Username|Username"));
}

TEST_F(GuiAdministrationWidget, AddingAsksANameAndNeverReplacesAUser) {
  AdministrationWidget panel;
  // One answer for each click: no answer at all, an empty name, and a name that is taken. None of
  // them may reach the farm, and the taken name is the one that must end in a warning.
  prompter.texts = {std::nullopt, QString(), QString("admin")};
  for (int i = 0; i < 3; ++i) panel.form().addUserButton->click();
  EXPECT_TRUE(farm->permissionChanges().empty());
  EXPECT_EQ(prompter.asked.last(), "warning|Username|User admin already exists");
  // Had the add gone through, admin would have been set to the default access and lost these bits.
  EXPECT_EQ(userWords().at("admin"), adminBit | killBit);
}

TEST_F(GuiAdministrationWidget, RemovalNamesTheSelectedUsersAndYesDropsThem) {
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n"})
    farm->setPermissions(name, 0x1);
  AdministrationWidget panel;
  // These users were added after the update in SetUp. They have to be in the tree before rows can
  // be selected by name.
  panel.refreshUsers();
  // The cases build on each other: Cancel leaves user a in place for the second case to remove.
  // Names appear in the order selected, not sorted, with "and" before the last. Five names are
  // still spelled out, while six become a plain count.
  const struct {
    QStringList users;
    QMessageBox::StandardButton answer;
    QString question;
  } cases[] = {
      {{"a"}, QMessageBox::Cancel, "user a"},
      {{"a"}, QMessageBox::Yes, "user a"},
      {{"d", "b", "c"}, QMessageBox::Yes, "users d, b and c"},
      {{"e", "f", "g", "h", "i"}, QMessageBox::Yes, "users e, f, g, h and i"},
      {{"j", "k", "l", "m", "n", "ann"}, QMessageBox::Yes, "6 users"},
  };
  for (const auto& c : cases) {
    select(panel, c.users);
    ASSERT_TRUE(panel.form().removeUserButton->isEnabled());
    prompter.answers = {c.answer};
    // Cleared for each case so that the comparison below also proves that one click asks exactly
    // one question.
    prompter.asked.clear();
    panel.form().removeUserButton->click();
    EXPECT_EQ(prompter.asked,
              QStringList{"warningQuestion|Delete user?|Are you sure you want to delete " +
                          c.question + "?"});
    // Read from the farm itself, so both the farm's entries and the tree's rows are checked for
    // each user.
    const std::map<std::string, int> left = userWords();
    for (const QString& user : c.users) {
      EXPECT_EQ(left.count(user.toStdString()), c.answer == QMessageBox::Yes ? 0u : 1u)
          << user.toStdString();
      EXPECT_EQ(shownNames(panel).contains(user), c.answer != QMessageBox::Yes);
    }
  }
  // The last case removed ann along with the letters, which leaves two of the three starting
  // users.
  EXPECT_EQ(shownNames(panel), (QStringList{"admin", "bob"}));
  // Four of the five answers were Yes. Each sends one change whatever the number of users, and
  // Cancel sends none.
  EXPECT_EQ(farm->permissionChanges().size(), 4u);
  EXPECT_EQ(farm->permissionChanges().back().value, 0);
}

TEST_F(GuiAdministrationWidget, MinusIsEnabledOnlyWhileRowsAreSelected) {
  AdministrationWidget panel;
  QToolButton* minus = panel.form().removeUserButton;
  EXPECT_FALSE(minus->isEnabled());
  select(panel, {"ann"});
  EXPECT_TRUE(minus->isEnabled());
  panel.form().userTree->clearSelection();
  EXPECT_FALSE(minus->isEnabled());
  select(panel, {"ann", "bob"});
  // A reload drops the selection.
  panel.form().refreshButton->click();
  EXPECT_FALSE(panel.form().userTree->selectionModel()->hasSelection());
  EXPECT_FALSE(minus->isEnabled());
  // Qt ignores click() on a disabled button, so no removal question may turn up.
  minus->click();
  EXPECT_TRUE(prompter.asked.isEmpty());
}

// Names match as whole-name wildcards, in any letter case.
TEST_F(GuiAdministrationWidget, FilterMatchesNamesInAnyCase) {
  farm->setPermissions("administrators", 0);
  AdministrationWidget panel;
  panel.refreshUsers();
  // "adm" shows nothing because no user has exactly that name, while "AdM*" takes both longer
  // ones. In "a?n" the question mark stands for one character, so ann fits and admin does not. An
  // empty filter hides nobody.
  const struct {
    QString typed;
    QStringList shown;
  } cases[] = {
      {"AdM*", {"admin", "administrators"}},
      {"ADMIN", {"admin"}},
      {"a?n", {"ann"}},
      {"adm", {}},
      {"", {"admin", "administrators", "ann", "bob"}},
  };
  for (const auto& c : cases) {
    panel.form().filterText->setText(c.typed);
    EXPECT_EQ(shownNames(panel), c.shown) << c.typed.toStdString();
  }
}

TEST_F(GuiAdministrationWidget, APermissionBoxChangesOneBitAndReadsTheUsersBack) {
  AdministrationWidget panel;
  QAbstractItemModel* shown = panel.form().userTree->model();
  const int listings = farm->userListings();
  const int killColumn = 8;
  // Guards the fixed column number: if the columns are reordered, the test stops here instead of
  // ticking another permission.
  ASSERT_EQ(shown->headerData(killColumn, Qt::Horizontal).toString(), "Kill job");
  // What the tree's delegate does on a click in the box.
  EXPECT_TRUE(shown->setData(shown->index(2, killColumn), Qt::Checked, Qt::CheckStateRole));
  ASSERT_EQ(farm->permissionChanges().size(), 1u);
  const farmsim::PermissionChange change = farm->permissionChanges().back();
  // The change is an "add" of the one bit, not a "set" of a whole word, so the user's other
  // permissions are not part of the request. Row 2 is bob because the rows are sorted by name.
  EXPECT_EQ(change.method, "add");
  EXPECT_EQ(change.value, killBit);
  EXPECT_EQ(change.users, std::vector<std::string>{"bob"});
  // The one listing is the panel reading the users back after the change.
  EXPECT_EQ(farm->userListings() - listings, 1);
  EXPECT_EQ(shownNames(panel), (QStringList{"admin", "ann", "bob"}));
  // The index is fetched anew because the reload may have invalidated the earlier one.
  EXPECT_EQ(shown->index(2, killColumn).data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
  EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(GuiAdministrationWidget, ChangesFromOutsideTheAdministratorsAreRefusedAndSaid) {
  AdministrationWidget panel;
  // Withdrawn after the panel is built, so the refusal has to come from the farm at the time of
  // each change.
  farm->setAdmin(me, false);
  const std::map<std::string, int> before = userWords();
  prompter.texts = {QString("newbie")};
  panel.form().addUserButton->click();
  QAbstractItemModel* shown = panel.form().userTree->model();
  // Row 1 is ann. This is the second of three attempts, between adding newbie and removing bob.
  shown->setData(shown->index(1, 1), Qt::Checked, Qt::CheckStateRole);
  select(panel, {"bob"});
  prompter.answers = {QMessageBox::Yes};
  panel.form().removeUserButton->click();
  // Counted rather than compared as a list, because the name question and the removal question are
  // recorded as well.
  EXPECT_EQ(prompter.asked.count(refused), 3) << prompter.asked.join('\n').toStdString();
  EXPECT_EQ(userWords(), before);
  EXPECT_EQ(shownNames(panel), (QStringList{"admin", "ann", "bob"}));
  // The farm records refused requests too, with applied left false, so this shows that all three
  // attempts reached it.
  EXPECT_EQ(farm->permissionChanges().size(), 3u);
  for (const farmsim::PermissionChange& change : farm->permissionChanges())
    EXPECT_FALSE(change.applied);
}

// The access templates, kept in the central preferences, are checked with the real store in the
// top layer's Postgres suite.

TEST_F(GuiAdministrationWidget, ThemeChangesRebuildTheFourIconsOnSmallButtons) {
  AdministrationWidget panel;
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  QToolButton* apply = panel.form().userAccessApplyTemplateButton;
  // The first rebuild, shortly after showing, takes the natural height and fixes it at 16.
  ASSERT_TRUE(QTest::qWaitFor([apply] { return apply->maximumHeight() == 16; }));
  // The add button still has its natural height at this point, so the limit of 16 checked below
  // must come from the theme change.
  const QSize natural = panel.form().addUserButton->size();
  EXPECT_GT(natural.height(), 16);

  // The palette is red just while the signal is emitted and is put back at once. The icons
  // therefore have to be redrawn inside the emit, and later tests keep the normal palette.
  const QPalette saved = QApplication::palette();
  QPalette red = saved;
  red.setColor(QPalette::WindowText, QColor(200, 0, 0));
  QApplication::setPalette(red);
  emit ui::ThemeManager::self()->themeChanged();
  QApplication::setPalette(saved);
  const struct {
    QToolButton* button;
    int icon;
  } cases[] = {{panel.form().addUserButton, 8},
               {panel.form().removeUserButton, 8},
               {panel.form().removeAccessTemplateButton, 8},
               {panel.form().refreshButton, 10}};
  for (const auto& c : cases) {
    const std::string name = c.button->objectName().toStdString();
    EXPECT_EQ(c.button->maximumSize(), QSize(16, 16)) << name;
    EXPECT_EQ(c.button->iconSize(), QSize(c.icon, c.icon)) << name;
    const QImage image = c.button->icon().pixmap(c.button->iconSize()).toImage();
    // One visible pixel with strong red and little green is enough. The loose limits allow for the
    // blended edges of a small drawing, and fully transparent pixels are skipped.
    bool reddish = false;
    for (int y = 0; y < image.height() && !reddish; ++y)
      for (int x = 0; x < image.width() && !reddish; ++x) {
        const QColor pixel = image.pixelColor(x, y);
        reddish = pixel.alpha() > 0 && pixel.red() > 100 && pixel.green() < 60;
      }
    EXPECT_TRUE(reddish) << name;
  }
}

// Under Xvfb; KILN_ADMINISTRATION_SCREENSHOT names a file to keep the picture in.
TEST_F(GuiAdministrationWidget, ScreenShowsThirtyUsers) {
  KILN_ON_XVFB_SCREEN("KILN_ADMINISTRATION_SCREEN",
                      "GuiAdministrationWidget.ScreenShowsThirtyUsers");
  // Adds artist01 to artist27 to the three starting users. Odd numbers get 0x1, even ones 0x31,
  // and multiples of seven the administrator bit as well, so artist14 has 0x31 and adminBit
  // together.
  for (int i = 1; i <= 27; ++i)
    farm->setPermissions(QStringLiteral("artist%1").arg(i, 2, 10, QChar('0')).toStdString(),
                         (i % 2 ? 0x1 : 0x31) | (i % 7 ? 0 : adminBit));
  AdministrationWidget panel;
  panel.refreshUsers();
  // The form opens on the banned hosts, so the page with the users has to be chosen first.
  panel.form().tabWidget_2->setCurrentIndex(0);
  panel.resize(1000, 880);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  ASSERT_TRUE(QTest::qWaitFor(
      [&panel] { return panel.form().userAccessApplyTemplateButton->maximumHeight() == 16; }));
  // The buttons have only just been limited in height. The extra time lets the layout and repaint
  // that follow finish before the picture is taken.
  QTest::qWait(100);
  ASSERT_EQ(panel.form().userTree->model()->rowCount(), 30);

  kilntest::checkedScreenImage(panel, "KILN_ADMINISTRATION_SCREENSHOT");
}

}  // namespace
