// Plug-in files written against the Qt 5 binding (tests/L3/ui/qt5plugins: a job-list action, a
// panel, a submission form), read from a plug-in root by the main window against the simulated
// farm and driven as a user drives them: each runs, and the widgets it builds with Qt 5's names
// carry the Qt 6 values those names stand for.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>
#include <vector>

#include "../../L1/util/PythonOutput.h"
#include "FakePrompter.h"
#include "FarmsimMainWindow.h"
#include "ListFarmTest.h"
#include "ModalAnswers.h"
#include "ScopedConfigValue.h"
#include "ZxPythonAtFarm.h"
#include "config/Constants.h"
#include "plugin/PluginManager.h"
#include "plugin/integration/PythonClasses.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/SubmissionView.h"
#include "ui/dialog/Prompter.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/PanelPluginWidget.h"
#include "util/PythonContext.h"
#include "util/python/PythonQt.h"

namespace qt5_plugin_files_test {

namespace constants = config::constants;
using ui::KilnUIMainWindow;

// Copies the plug-in files into a private root, lets the main window load them, and runs a table
// of cases, one for each kind of plug-in. A case starts its plug-in, hands the resulting widget to
// a list of checks while it still shows, and then tests what the run left behind. The cases share
// one window and one farm and run in table order: the menu case works on the first two jobs, the
// panel case on the third. The fixture holds back the window's delayed loading so that the test
// decides when it happens, and takes the added plug-ins out of the registry afterwards.
const QString fixtures = QStringLiteral(KILN_SOURCE_DIR "/tests/L3/ui/qt5plugins");

// One widget the plug-in built, found by its object name, and what Qt 5's names set on it.
struct WidgetCheck {
  // Matched against QObject names, so actions and shortcuts can be checked as well as widgets.
  const char* objectName;
  // Goes into the failure line after the object name, and so describes the expected state.
  const char* what;
  // Called with a found object, never with null, though its type may still be the wrong one.
  std::function<bool(QObject*)> holds;
};

// Wraps a test on a concrete widget class as a test on QObject. An object of another class fails
// the check, so the inner test can use its pointer without looking.
template <typename T>
std::function<bool(QObject*)> checkOn(std::function<bool(T*)> test) {
  return [test](QObject* object) {
    T* typed = qobject_cast<T*>(object);
    return typed && test(typed);
  };
}

// The checks that fail on the widgets under the holder, one line each.
QStringList failedChecks(QWidget* holder, const std::vector<WidgetCheck>& checks) {
  QStringList failed;
  // An empty list means success, so a missing holder has to return a line of its own.
  if (!holder) return {QStringLiteral("no widgets to look at")};
  for (const WidgetCheck& check : checks) {
    QObject* object = holder->findChild<QObject*>(QString::fromLatin1(check.objectName));
    // findChild looks at descendants and not at the holder itself. A check on the holder, such as
    // qt5MenuDialog on the dialog that was handed over, is matched here by name.
    if (!object && holder->objectName() == QLatin1String(check.objectName)) object = holder;
    if (!object || !check.holds(object))
      failed << QStringLiteral("%1: %2").arg(check.objectName, check.what);
  }
  // A check that fails doesn't stop the later ones, so one run reports every mismatch.
  return failed;
}

// Finds a standard button in either kind of dialog. A QMessageBox is asked directly, and the cast
// works because Qt gives both enums the same values for buttons of the same name. Other dialogs
// are searched for a button box, and the result is null when there is no box or no such button,
// which callers test before clicking.
QAbstractButton* buttonOf(QWidget* dialog, QDialogButtonBox::StandardButton which) {
  if (auto* box = qobject_cast<QMessageBox*>(dialog))
    return box->button(static_cast<QMessageBox::StandardButton>(which));
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  return buttons ? buttons->button(which) : nullptr;
}

// Prepares the plug-in root, the Python context and the window's hooks before a window exists, and
// undoes the process-wide parts afterwards. The registry names are noted at the end of SetUp, so
// whatever a test loads shows up as a difference in TearDown.
class GuiQt5PluginFiles : public kilntest::MainWindowFarmTest {
 protected:
  void SetUp() override {
    MainWindowFarmTest::SetUp();
    ASSERT_TRUE(root.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    // The fixtures copied into a root of the test's own, which only its owner may change.
    QDirIterator files(fixtures, QDir::Files, QDirIterator::Subdirectories);
    // The directory layout below the fixtures is kept: a file at menus/x.py there lands at
    // menus/x.py under the root. Parent directories are made first because QFile::copy doesn't
    // create them.
    while (files.hasNext()) {
      const QString from = files.next();
      const QString to = root.filePath(QDir(fixtures).relativeFilePath(from));
      ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
      ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
    }
    python = util::getMainKilnPythonContext();
    // As start-up does, once per process: the window's facade that a menu plug-in's run gets.
    if (!python.evalScript("hasattr(PythonQt.ebz, 'KilnUI')", PythonQtObjectPtr::evalInput)
             .toBool())
      plugin::integration::addPythonClasses();
    // Paired with releaseZx in TearDown.
    ASSERT_TRUE(kilntest::pointZxAtFarm(python, root.filePath("zx"), server->port(),
                                        server->subPort(), server->workerPort(0)));
    // Stores the window's delayed work instead of letting a timer run it, ignoring the delay. A
    // later call would replace an earlier one, since there is one slot.
    KilnUIMainWindow::setDeferredRun(
        [this](int, std::function<void()> run) { deferred = std::move(run); });
    // Appends in the order of branches, so before[i] belongs to branches[i]; TearDown relies on
    // the matching index.
    for (const auto& [type, context] : branches)
      before << plugin::PluginManager::me()->pluginNames(type, context);
  }
  void TearDown() override {
    // The hook is class-wide and captures this fixture, so it has to go before the fixture is
    // destroyed.
    KilnUIMainWindow::setDeferredRun({});
    // The registry outlives the test: what this one added goes.
    const auto registry = plugin::PluginManager::me();
    // A name absent from the earlier list was added by this test and is removed; names that were
    // already there stay.
    for (size_t i = 0; i < std::size(branches); ++i)
      for (const QString& name : registry->pluginNames(branches[i].first, branches[i].second))
        if (!before.value(int(i)).contains(name))
          registry->plugins(branches[i].first, branches[i].second).remove(name);
    kilntest::releaseZx(python);
    // The base class goes last, mirroring SetUp, so zx is released before the base fixture is torn
    // down.
    MainWindowFarmTest::TearDown();
  }

  // The job list's context menu over the rows of the jobs, as Ctrl-clicks select them.
  QMenu* jobMenuOver(KilnUIMainWindow& window, const QList<int>& ids) {
    QTreeView* view = window.mainJobDock()->treeView();
    QModelIndexList rows;
    for (int id : ids) {
      window.selectJob(id);
      // The rows are collected after each selectJob call and selected together below, so the final
      // selection holds every job even if selectJob replaces the previous one.
      rows << view->selectionModel()->selectedRows();
    }
    for (const QModelIndex& row : rows)
      view->selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    emit view->customContextMenuRequested(QPoint(1, 1));
    // Returned still open, or null if the view has no menu. The caller has to hide it.
    return view->findChild<QMenu*>();
  }

  // Returns the first action whose text matches exactly. A null menu gives null as well, so
  // callers need a single assertion for both cases.
  static QAction* actionNamed(QMenu* menu, const QString& text) {
    if (!menu) return nullptr;
    for (QAction* action : menu->actions())
      if (action->text() == text) return action;
    return nullptr;
  }

  QString farmStatus(int id) const {
    ZxJobList jobs;
    if (!kilntest::queryJobs(std::to_string(id), jobs) || jobs.length() != 1) return "<none>";
    return kilntest::qtext(jobs.get(0)->status().value());
  }

  // Type and context of the registry branches the plug-ins are filed under: the two menu branches
  // and the job panels.
  const std::pair<QString, QString> branches[3] = {{"menu", constants::pluginTypeJobContextMenu},
                                                   {"menu", constants::pluginTypeSubmission},
                                                   {"panel", "job"}};
  // Plug-in names present before the test, one list per entry of branches and in the same order.
  QList<QStringList> before;
  QTemporaryDir root;
  PythonQtObjectPtr python;
  // Empty until the window hands over its delayed work through the hook.
  std::function<void()> deferred;
  FakePrompter prompter;
  // Declared after prompter, so it is destroyed first and never outlives the object it refers to.
  ui::dialog::ScopedPrompter scoped{prompter};
};

TEST_F(GuiQt5PluginFiles, EachRunsAndBuildsItsWidgetsInTheWindow) {
  // Has to be in force before deferred() runs, because that is when the plug-in files are read.
  kilntest::ScopedConfigValue roots(constants::configAdditionalPluginPaths,
                                    QStringList{root.path()});
  // Collects what Python writes to its error stream. The text is added to a failing case and must
  // be empty at the end.
  kilntest::PythonOutput output;
  const std::vector<int> ids =
      submit({job("lighting", 4, 2), job("comp", 4, 2), job("untouched", 4, 2)});
  // The cases below index ids 0 to 2 directly, so a short result has to stop the test here.
  ASSERT_EQ(ids.size(), 3u);

  KilnUIMainWindow window;
  window.init();
  window.show();
  ASSERT_TRUE(kilntest::holdsRows(window.mainJobDock(), 3));
  // Calling an empty std::function throws, so this makes sure the window really handed its work to
  // the hook.
  ASSERT_TRUE(bool(deferred));
  deferred();  // what the window does 3000 ms after its start: menus and forms read

  using Inspect = std::function<void(QWidget*)>;
  // One case of the table: how to run the plug-in, what its widgets must look like, and what must
  // be true afterwards.
  struct Row {
    // Shown as the trace of any failure in this case.
    const char* kind;
    // Runs the plug-in as a user does, handing the widget its checks look in to inspect while
    // the plug-in's widgets show.
    std::function<void(const Inspect&)> run;
    // Evaluated while run is still in progress, at the moment it calls inspect.
    std::vector<WidgetCheck> checks;
    // What the run left behind, as the farm or the window tells it.
    std::function<void()> outcome;
  };
  const Row rows[] = {
      {"menu plug-in: a dialog over the selected jobs, accepted",
       [&](const Inspect& inspect) {
         // The third job is left out on purpose, so the outcome can tell a suspension of the
         // selected jobs from one of all jobs.
         QMenu* menu = jobMenuOver(window, {ids[0], ids[1]});
         const auto close = qScopeGuard([menu] {
           if (menu) menu->hide();
         });
         QAction* action = actionNamed(menu, "Qt5 Suspend Ticked");
         // A failed ASSERT leaves this lambda but not the test. Inspect is then never called, and
         // the loop below reports the case through its initial failure text.
         ASSERT_NE(action, nullptr);
         // Set up before the trigger so the handler is ready when the dialog opens. The widgets
         // are inspected before the click on Ok, which ends the dialog.
         kilntest::ModalAnswers answers({[&](QWidget* dialog) {
           inspect(dialog);
           if (QAbstractButton* ok = buttonOf(dialog, QDialogButtonBox::Ok)) ok->click();
         }});
         action->trigger();
         EXPECT_EQ(answers.answered(), 1);
       },
       {{"qt5MenuDialog", "application modal",
         checkOn<QWidget>([](QWidget* w) { return w->windowModality() == Qt::ApplicationModal; })},
        {"qt5MenuTitle", "aligned top left in bold", checkOn<QLabel>([](QLabel* l) {
           // Compared for equality and not by single flags, so an extra alignment bit would fail
           // too. The weight matters because Bold is 75 on Qt 5's scale and 700 on Qt 6's.
           return l->alignment() == (Qt::AlignTop | Qt::AlignLeft) &&
                  l->font().weight() == QFont::Bold;
         })},
        {"qt5MenuJobs", "extended row selection, not editable, no horizontal bar",
         checkOn<QTreeWidget>([](QTreeWidget* t) {
           // The name qt5MenuJobs appears in two checks, one for the view's settings and one for
           // its rows, so a failure line says which half went wrong.
           return t->selectionMode() == QAbstractItemView::ExtendedSelection &&
                  t->selectionBehavior() == QAbstractItemView::SelectRows &&
                  t->editTriggers() == QAbstractItemView::NoEditTriggers &&
                  t->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                  t->header()->sectionResizeMode(0) == QHeaderView::Stretch;
         })},
        {"qt5MenuJobs", "a ticked, checkable row per job carrying its id",
         checkOn<QTreeWidget>([&ids](QTreeWidget* t) {
           // Checked first because topLevelItem returns null for a row that doesn't exist.
           if (t->topLevelItemCount() != 2) return false;
           for (int row = 0; row < 2; ++row) {
             const QTreeWidgetItem* item = t->topLevelItem(row);
             // The flags must match exactly. A new QTreeWidgetItem also allows drag and drop, so
             // the plug-in has to have set them itself. Row 0 must carry ids[0] and row 1 ids[1],
             // the order in which the jobs were selected.
             if (item->checkState(0) != Qt::Checked ||
                 item->flags() !=
                     (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable) ||
                 item->data(0, Qt::UserRole).toInt() != ids[size_t(row)])
               return false;
           }
           return true;
         })},
        {"qt5MenuButtons", "Ok and Cancel, laid out horizontally",
         checkOn<QDialogButtonBox>([](QDialogButtonBox* b) {
           return b->standardButtons() == (QDialogButtonBox::Ok | QDialogButtonBox::Cancel) &&
                  b->orientation() == Qt::Horizontal;
         })},
        {"qt5MenuUntick", "a QAction from QtWidgets on the select-all keys",
         [](QObject* o) {
           // QAction belongs to QtWidgets in Qt 5 and to QtGui in Qt 6, so the plug-in's import
           // works only if the old place still offers it. Both sides resolve the standard key on
           // the same platform, so no key text is written here.
           auto* action = qobject_cast<QAction*>(o);
           return action && action->shortcut() == QKeySequence(QKeySequence::SelectAll);
         }}},
       [&] {
         // Read from the farm after the dialog has closed; the first two jobs were ticked, and the
         // third was never in the dialog.
         EXPECT_EQ(farmStatus(ids[0]), "suspended");
         EXPECT_EQ(farmStatus(ids[1]), "suspended");
         EXPECT_NE(farmStatus(ids[2]), "suspended");
       }},
      {"panel plug-in: docked, rebuilt for the selected job",
       [&](const Inspect& inspect) {
         // Found by object name, which here is the plug-in's visible name.
         auto* dock = window.findChild<QDockWidget*>("Qt5 Panel");
         ASSERT_NE(dock, nullptr);
         ASSERT_TRUE(dock->isVisible());
         auto* panel = dock->findChild<ui::widget::PanelPluginWidget*>();
         ASSERT_NE(panel, nullptr);
         // A click on the one row: the jobs the menu ran over are no longer selected.
         window.mainJobDock()->treeView()->selectionModel()->clearSelection();
         window.selectJob(ids[2]);
         // The window tells the panels 1 ms after the selection.
         for (int i = 0; i < 200; ++i) {
           // The content is fetched anew on each pass because the panel is rebuilt for a new
           // selection, and a label kept from an earlier pass could be gone. The wait ends after
           // about two seconds at the latest; the checks then report the wrong title.
           auto* title =
               panel->content() ? panel->content()->findChild<QLabel*>("qt5PanelTitle") : nullptr;
           if (title && title->text() == QLatin1String("untouched")) break;
           QTest::qWait(10);
         }
         // Content may be null here; failedChecks turns that into a failure line.
         inspect(panel->content());
       },
       {{"qt5PanelTitle", "the selected job's name, right and centred vertically",
         checkOn<QLabel>([](QLabel* l) {
           // The text ties the panel to the selected job, while the other properties come from Qt
           // 5 enum names in the plug-in.
           return l->text() == QLatin1String("untouched") &&
                  l->alignment() == (Qt::AlignRight | Qt::AlignVCenter) &&
                  l->textInteractionFlags() == Qt::TextSelectableByMouse;
         })},
        {"qt5PanelTitle", "bold italic, expanding across and fixed in height",
         checkOn<QLabel>([](QLabel* l) {
           return l->font().weight() == QFont::Bold && l->font().style() == QFont::StyleItalic &&
                  l->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding &&
                  l->sizePolicy().verticalPolicy() == QSizePolicy::Fixed;
         })},
        {"qt5PanelLine", "a sunken horizontal line", checkOn<QFrame>([](QFrame* f) {
           return f->frameShape() == QFrame::HLine && f->frameShadow() == QFrame::Sunken;
         })},
        {"qt5PanelSecret", "a password field that takes no focus",
         checkOn<QLineEdit>([](QLineEdit* e) {
           return e->echoMode() == QLineEdit::Password && e->focusPolicy() == Qt::NoFocus;
         })},
        {"qt5PanelChoice", "sized to its contents, inserting nothing",
         checkOn<QComboBox>([](QComboBox* c) {
           // The count shows that the box was really filled and not just configured.
           return c->sizeAdjustPolicy() == QComboBox::AdjustToContents &&
                  c->insertPolicy() == QComboBox::NoInsert && c->count() == 2;
         })},
        {"qt5PanelSlider", "horizontal with ticks below", checkOn<QSlider>([](QSlider* s) {
           return s->orientation() == Qt::Horizontal && s->tickPosition() == QSlider::TicksBelow;
         })},
        {"qt5PanelFollow", "partly checked, right to left", checkOn<QCheckBox>([](QCheckBox* c) {
           return c->checkState() == Qt::PartiallyChecked &&
                  c->layoutDirection() == Qt::RightToLeft;
         })},
        {"qt5PanelTool", "text beside a standard icon, an instant pop-up with a down arrow",
         checkOn<QToolButton>([](QToolButton* t) {
           // A null icon would mean that the standard icon was not found under its Qt 5 name, even
           // though the button style alone would look right.
           return t->toolButtonStyle() == Qt::ToolButtonTextBesideIcon &&
                  t->popupMode() == QToolButton::InstantPopup && t->arrowType() == Qt::DownArrow &&
                  !t->icon().isNull();
         })},
        {"qt5PanelTable", "single selection, no vertical bar, columns sized to their contents",
         checkOn<QTableWidget>([](QTableWidget* t) {
           // The resize mode is read from column 0 as a sample of the header.
           return t->selectionMode() == QAbstractItemView::SingleSelection &&
                  t->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                  t->horizontalHeader()->sectionResizeMode(0) == QHeaderView::ResizeToContents &&
                  t->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder;
         })},
        {"qt5PanelTable", "its first cell centred", checkOn<QTableWidget>([](QTableWidget* t) {
           // value(0) gives null when no cell reads "frames", where indexing an empty list would
           // be invalid. The check then fails instead of crashing.
           const QTableWidgetItem* item = t->findItems("frames", Qt::MatchExactly).value(0);
           return item && item->textAlignment() == Qt::AlignCenter;
         })},
        {"qt5PanelRefresh", "a QShortcut from QtWidgets on the refresh keys of its table",
         [](QObject* o) {
           // QShortcut moved from QtWidgets to QtGui in Qt 6, as QAction did. It isn't a widget,
           // which is why the lookup goes by QObject.
           auto* shortcut = qobject_cast<QShortcut*>(o);
           return shortcut && shortcut->key() == QKeySequence(QKeySequence::Refresh) &&
                  shortcut->context() == Qt::WidgetWithChildrenShortcut;
         }},
        {"panelContent", "laid out from the top", checkOn<QWidget>([](QWidget* w) {
           // A widget may have no layout, so that is tested before its alignment.
           return w->layout() && w->layout()->alignment() == Qt::AlignTop;
         })}},
       [] {}},
      {"submission plug-in: its form's Submit asks its own question, answered Yes",
       [&](const Inspect& inspect) {
         // The entry sits in the window's submit menu, which the deferred loading fills.
         QAction* entry = actionNamed(window.form()->menuSubmit, "Qt5 Submission");
         ASSERT_NE(entry, nullptr);
         entry->trigger();
         // The form opens as a window of its own, so it is looked for among the top-level widgets.
         // Hidden views are skipped, and if several were visible the last one would be taken.
         ui::SubmissionView* form = nullptr;
         for (QWidget* top : QApplication::topLevelWidgets())
           if (auto* view = qobject_cast<ui::SubmissionView*>(top); view && view->isVisible())
             form = view;
         ASSERT_NE(form, nullptr);
         // Has to be in place before Submit is clicked, because the question comes up during that
         // click.
         kilntest::ModalAnswers answers({[&](QWidget* box) {
           inspect(box);
           if (QAbstractButton* yes = buttonOf(box, QDialogButtonBox::Yes)) yes->click();
         }});
         form->findChild<QPushButton*>("submitButton")->click();
         EXPECT_EQ(answers.answered(), 1);
         // A form that is still visible would mean that the submission was refused or cancelled.
         EXPECT_FALSE(form->isVisible());
       },
       {{"qt5SubmitBox", "a question with Yes and No, No the default and escape",
         checkOn<QMessageBox>([](QMessageBox* b) {
           // The button set is compared before the default and escape buttons. Without a No button
           // those comparisons could hold between null pointers.
           return b->icon() == QMessageBox::Question &&
                  b->standardButtons() == (QMessageBox::Yes | QMessageBox::No) &&
                  b->defaultButton() == b->button(QMessageBox::No) &&
                  b->escapeButton() == b->button(QMessageBox::No) &&
                  b->textFormat() == Qt::PlainText && b->windowModality() == Qt::ApplicationModal;
         })},
        {"qt5SubmitAsk", "its check box ticked",
         checkOn<QCheckBox>([](QCheckBox* c) { return c->checkState() == Qt::Checked; })}},
       [&] {
         // The plug-in's own question was a real message box answered above, so the prompter must
         // have seen just the window's final notice.
         ASSERT_EQ(prompter.asked.size(), 1) << prompter.asked.join('\n').toStdString();
         const QString asked = prompter.asked.first();
         ASSERT_TRUE(asked.startsWith("information|Job(s) submitted|Submitted job: "))
             << asked.toStdString();
         // Takes the part after the last colon: a text ending in "Submitted job: 4" gives " 4",
         // which is trimmed and read as 4.
         const int id = asked.section(':', -1).trimmed().toInt();
         std::unique_ptr<ZxJob> sent = info(id);
         ASSERT_TRUE(sent);
         // The name is set by the plug-in's submission, so it shows that this job and no other
         // reached the farm.
         EXPECT_STREQ(sent->name().value(), "sent through Qt5");
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    // Starts out as a failure, so a run that returns early without calling inspect can't pass.
    QStringList failed{QStringLiteral("the plug-in's widgets never showed")};
    row.run([&](QWidget* holder) { failed = failedChecks(holder, row.checks); });
    EXPECT_TRUE(failed.isEmpty()) << failed.join('\n').toStdString() << "\n"
                                  << output.err.toStdString();
    // Runs even when widget checks failed, since those are expectations and not assertions.
    row.outcome();
  }
  // Catches Python errors that left the widgets looking right, including any raised while the
  // plug-ins were loaded.
  EXPECT_TRUE(output.err.isEmpty()) << output.err.toStdString();
}

}  // namespace qt5_plugin_files_test
