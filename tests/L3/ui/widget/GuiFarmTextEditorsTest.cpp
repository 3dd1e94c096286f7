/*
 * Tests four editors that keep their value as one line of text and let the user compose it with
 * controls: dependencies, requirements, reservations and selector strings. The tests build an
 * editor by its type name, find its controls by object name, send clicks and keys and compare
 * text() with tables of expected strings. In the requirements and reservations editors text and
 * panel act on each other: opening the panel reads the text into the controls, and a changed
 * control writes the text anew from the controls alone. The last group runs the types through
 * common checks and pins down where the dependency editor departs from the others.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <limits>

#include "AssertionText.h"
#include "EditorFixtures.h"
#include "QtPrinters.h"
#include "ScopedAdministrator.h"
#include "plugin/Argument.h"
#include "ui/WidgetBuilder.h"
#include "ui/widget/DependencyWidget.h"
#include "ui/widget/RequirementsWidget.h"
#include "ui/widget/ReservationsWidget.h"
#include "ui/widget/SelectorStringWidget.h"

namespace farm_text_editors_test {

using kilntest::assertionText;
using plugin::Argument;
using ui::WidgetBuilder;
using ui::widget::DependencyWidget;
using ui::widget::RequirementsWidget;
using ui::widget::ReservationsWidget;
using ui::widget::SelectorStringWidget;
using ui::widget::Widget;

std::shared_ptr<Argument> argument(const QVariantMap& config = {}) {
  return kilntest::editorArgument(config);
}

template <typename Editor>
std::unique_ptr<Editor> build(const char* type, const QVariantMap& config = {}) {
  return kilntest::buildEditor<Editor>(type, config);
}

// Finds a control by object name, so renaming one in a form breaks these tests. A wrong name or
// class is reported here with the name, and the result is then null.
template <typename Control>
Control* child(const QWidget* editor, const char* name) {
  auto* found = editor->findChild<Control*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Sends a real press and release, so unlike a call of click() it also depends on what the mouse
// can reach.
void release(const QWidget* editor, const char* name) {
  QTest::mouseClick(child<QAbstractButton>(editor, name), Qt::LeftButton);
}

// ---- Dependency editor

// The add row, driven as a user does it: "Add", the two choices, the job id, accept.
QString addEntry(DependencyWidget* editor, const QString& event, const QString& scope,
                 const QString& id) {
  release(editor, "addDependencyButton");
  child<QComboBox>(editor, "eventCombo")->setCurrentText(event);
  child<QComboBox>(editor, "scopeCombo")->setCurrentText(scope);
  auto* jobId = child<QLineEdit>(editor, "jobIdText");
  // The field keeps the id of an earlier attempt, so it is emptied before typing.
  jobId->clear();
  QTest::keyClicks(jobId, id);
  release(editor, "acceptAddDependencyButton");
  return editor->text();
}

TEST(GuiDependencyEditor, AcceptingAppendsTheComposedEntryOnce) {
  // The entry is event, scope and id joined by dashes. The existing text is split at commas,
  // blanks around the parts go, and a repeated part stays at its first place: "a,,b,,c" splits
  // into a, empty, b, empty, c, the second empty part is dropped, and the new entry follows
  // "a,,b,c". A blank id is kept as typed, and "%1%3" must survive although it looks like the
  // placeholders of QString::arg().
  const struct {
    const char *what, *text, *event, *scope, *id, *expected;
  } rows[] = {
      {"empty", "", "failed", "subjob", "42", "failed-subjob-42"},
      {"blanks around commas", "failed-job-7 , done-work-9", "complete", "job", "12",
       "failed-job-7,done-work-9,complete-job-12"},
      {"repeated entry", "failed-job-7 ,  complete-job-12", "complete", "job", "12",
       "failed-job-7,complete-job-12"},
      {"empty parts once", "a,,b,,c", "killed", "work", "x", "a,,b,c,killed-work-x"},
      {"blank job id", "", "done", "job", " ", "done-job- "},
      {"percent in the id", "", "done", "work", "%1%3", "done-work-%1%3"},
  };
  for (const auto& row : rows) {
    auto editor = build<DependencyWidget>("dependency");
    // isVisible() is true only for widgets whose ancestors are shown, so the editor has to be
    // shown before the frames are checked.
    editor->show();
    editor->setText(row.text);
    // Attached after setText(), so the single signal expected below belongs to the accepted entry.
    QSignalSpy changes(editor.get(), &DependencyWidget::textChanged);
    EXPECT_EQ(addEntry(editor.get(), row.event, row.scope, row.id), row.expected) << row.what;
    // Picking the choices and typing the id must not report a change; the accept button does so
    // once.
    ASSERT_EQ(changes.size(), 1) << row.what;
    EXPECT_EQ(changes.at(0).at(0).toString(), row.expected) << row.what;
    EXPECT_EQ(WidgetBuilder::widgetValue(editor.get(), "dependency"), QVariant(row.expected));
    EXPECT_TRUE(child<QFrame>(editor.get(), "textViewFrame")->isVisible()) << row.what;
    EXPECT_FALSE(child<QFrame>(editor.get(), "addDependencyFrame")->isVisible()) << row.what;
  }
}

// The accept button follows the id field key by key, and cancelling leaves the text and the signal
// alone.
TEST(GuiDependencyEditor, AcceptWaitsForAJobIdAndCancelKeepsTheText) {
  auto editor = build<DependencyWidget>("dependency", {{"default", "done-job-1"}});
  editor->show();
  auto* accept = child<QToolButton>(editor.get(), "acceptAddDependencyButton");
  auto* jobId = child<QLineEdit>(editor.get(), "jobIdText");
  EXPECT_FALSE(child<QFrame>(editor.get(), "addDependencyFrame")->isVisible());
  release(editor.get(), "addDependencyButton");
  EXPECT_TRUE(child<QFrame>(editor.get(), "addDependencyFrame")->isVisible());
  EXPECT_FALSE(child<QFrame>(editor.get(), "textViewFrame")->isVisible());
  EXPECT_FALSE(accept->isEnabled());
  QTest::keyClicks(jobId, "9");
  EXPECT_TRUE(accept->isEnabled());
  QTest::keyClick(jobId, Qt::Key_Backspace);
  EXPECT_FALSE(accept->isEnabled());
  QTest::keyClicks(jobId, "77");

  QSignalSpy changes(editor.get(), &DependencyWidget::textChanged);
  release(editor.get(), "cancelAddDependencyButton");
  EXPECT_EQ(editor->text(), "done-job-1");
  EXPECT_EQ(changes.size(), 0);
  EXPECT_TRUE(child<QFrame>(editor.get(), "textViewFrame")->isVisible());
  release(editor.get(), "addDependencyButton");
  // Cancelling does not empty the id field, so the 77 is still there and can be accepted at once.
  // The combos were not touched, and "complete" and "job" in the result are what they start with.
  EXPECT_EQ(jobId->text(), "77");
  release(editor.get(), "acceptAddDependencyButton");
  EXPECT_EQ(editor->text(), "done-job-1,complete-job-77");
}

TEST(GuiDependencyEditor, TypedTextIsTheValueAndTheArgumentFollowsIt) {
  // The two keys carry different entries, so the text shows which one was read.
  const auto arg = argument({{"default", "done-job-3"}, {"value", "killed-job-4"}});
  std::unique_ptr<Widget> editor(WidgetBuilder::buildWidget("dependency", arg, nullptr));
  auto* own = qobject_cast<DependencyWidget*>(editor.get());
  ASSERT_NE(own, nullptr);
  // Only "default" is read, and the editor stays unassociated.
  EXPECT_EQ(own->text(), "done-job-3");
  EXPECT_EQ(own->argument(), nullptr);
  QSignalSpy changes(own, &DependencyWidget::textChanged);
  QTest::keyClicks(child<QLineEdit>(own, "dependencyText"), ",anything");
  // One signal a key: the comma and eight letters make nine.
  EXPECT_EQ(changes.size(), 9);
  EXPECT_EQ(own->text(), "done-job-3,anything");
}

// ---- Requirements editor

TEST(GuiRequirementsEditor, PanelControlsWriteTheirClausesInTableOrder) {
  auto editor = build<RequirementsWidget>("requirements");
  editor->show();
  release(editor.get(), "selectButton");
  auto* os = child<QComboBox>(editor.get(), "hostOsCombo");
  auto* kind = child<QCheckBox>(editor.get(), "oneOfAKindCheck");
  auto* empty = child<QCheckBox>(editor.get(), "onlyStartOnEmptyWorkerCheck");
  EXPECT_EQ(os->count(), 4);
  // The blank first item stands for no operating system and yields no clause.
  const QStringList items{"", "winnt", "osx", "linux"};
  for (int i = 0; i < items.size(); ++i) EXPECT_EQ(os->itemText(i), items.at(i));

  // A change of a control rebuilds the whole text: clauses for the system, the kind and the empty
  // worker in that fixed order, joined by " && ", with unset ones left out.
  os->setCurrentText("osx");
  EXPECT_EQ(editor->text(), "host.os=osx");
  empty->click();
  EXPECT_EQ(editor->text(), "host.os=osx && host.processors.used=0");
  os->setCurrentIndex(0);
  EXPECT_EQ(editor->text(), "host.processors.used=0");
  os->setCurrentText("linux");
  // Clicked last, yet its clause lands in the middle, because the order is that of the controls
  // and not of the clicks.
  kind->click();
  EXPECT_EQ(editor->text(),
            "host.os=linux && not(job.kind in host.duty.kind) && host.processors.used=0");
  empty->click();
  kind->click();
  os->setCurrentIndex(0);
  EXPECT_EQ(editor->text(), "");
}

TEST(GuiRequirementsEditor, OpeningReadsThePanelFromTheText) {
  // Opening matches clauses regardless of blanks and letter case and sets the controls. If that
  // changes a control, the text is rewritten from all three: "host.os=beos" with the kind clause
  // checks the kind box, and the rewrite puts the earlier linux in place of beos. If no control
  // changes, as for "host.memory>1000", the typed text stays.
  const struct {
    const char* what;
    const char* earlierOs;  // chosen before the text is typed
    const char* text;
    const char *os, *after;
    bool kind, empty;
  } rows[] = {
      {"blanks and capitals", "", "host.os = Linux&&host.processors.used=0", "linux",
       "host.os=linux && host.processors.used=0", false, true},
      {"kind clause with other blanks", "", "not( job.kind in  host.duty.kind )", "",
       "not(job.kind in host.duty.kind)", true, false},
      {"last os wins", "", "host.os=winnt && host.os=OSX", "osx", "host.os=osx", false, false},
      {"no os keeps the earlier choice", "winnt", "host.processors.used=0", "winnt",
       "host.os=winnt && host.processors.used=0", false, true},
      {"unknown os keeps the earlier choice", "linux",
       "host.os=beos && not(job.kind in host.duty.kind)", "linux",
       "host.os=linux && not(job.kind in host.duty.kind)", true, false},
      {"nothing changes, typed text stays", "", "host.memory>1000", "", "host.memory>1000", false,
       false},
  };
  for (const auto& row : rows) {
    auto editor = build<RequirementsWidget>("requirements");
    editor->show();
    auto* os = child<QComboBox>(editor.get(), "hostOsCombo");
    // Has to come before setText(), since picking a system writes the text itself; the row's text
    // then replaces it.
    os->setCurrentText(row.earlierOs);
    editor->setText(row.text);
    release(editor.get(), "selectButton");
    EXPECT_TRUE(child<QFrame>(editor.get(), "requirementsFrame")->isVisible()) << row.what;
    EXPECT_FALSE(child<QLineEdit>(editor.get(), "lineEdit")->isVisible()) << row.what;
    EXPECT_EQ(os->currentText(), row.os) << row.what;
    EXPECT_EQ(child<QCheckBox>(editor.get(), "oneOfAKindCheck")->isChecked(), row.kind) << row.what;
    EXPECT_EQ(child<QCheckBox>(editor.get(), "onlyStartOnEmptyWorkerCheck")->isChecked(), row.empty)
        << row.what;
    EXPECT_EQ(editor->text(), row.after) << row.what;
    release(editor.get(), "selectButton");
    // Closing the panel must not change the text a second time.
    EXPECT_EQ(editor->text(), row.after) << row.what << ": closing";
    EXPECT_FALSE(child<QFrame>(editor.get(), "requirementsFrame")->isVisible()) << row.what;
  }
}

// The panel has no control for such an expression, so it survives opening but not the first change
// of a control.
TEST(GuiRequirementsEditor, ATypedExpressionLastsUntilAControlChanges) {
  auto editor = build<RequirementsWidget>("requirements");
  editor->show();
  QTest::keyClicks(child<QLineEdit>(editor.get(), "lineEdit"), "host.memory>1000");
  release(editor.get(), "selectButton");
  EXPECT_EQ(editor->text(), "host.memory>1000");
  QSignalSpy changes(editor.get(), &RequirementsWidget::textChanged);
  // The new text is composed from the controls alone, so the typed memory clause is dropped and
  // not joined with the new one.
  child<QCheckBox>(editor.get(), "onlyStartOnEmptyWorkerCheck")->click();
  EXPECT_EQ(editor->text(), "host.processors.used=0");
  EXPECT_EQ(changes.size(), 1);
  EXPECT_EQ(WidgetBuilder::widgetValue(editor.get(), "requirements"),
            QVariant(QStringLiteral("host.processors.used=0")));
}

// ---- Reservations editor

// Types a number into a spin box and finishes the edit with Return.
void enter(QSpinBox* spin, int value) {
  // Selecting first makes the typed digits replace the shown number instead of adding to it.
  spin->selectAll();
  QTest::keyClicks(spin, QString::number(value));
  // The panel writes its clauses when an edit is finished, so without this key the text would stay
  // as it was.
  QTest::keyClick(spin, Qt::Key_Return);
}

TEST(GuiReservationsEditor, FinishedEditsWriteTheClauses) {
  // A zero leaves its clause out, and the plus sign needs a processor count to stand on: 4 with
  // the box checked gives "host.processors=4+", 0 with the box checked gives nothing.
  const struct {
    int processors;
    bool all;
    int memory;
    const char* text;
  } rows[] = {
      {0, false, 512, "host.memory=512"},
      {2, false, 0, "host.processors=2"},
      {4, true, 2048, "host.processors=4+, host.memory=2048"},
      {0, true, 0, ""},
      {0, true, 64, "host.memory=64"},
  };
  for (const auto& row : rows) {
    // The default has to be gone afterwards, so even the row that expects an empty text proves
    // that something was written.
    auto editor = build<ReservationsWidget>("reservations", {{"default", "typed"}});
    editor->show();
    release(editor.get(), "selectButton");
    enter(child<QSpinBox>(editor.get(), "hostProcessorsSpin"), row.processors);
    enter(child<QSpinBox>(editor.get(), "hostMemorySpin"), row.memory);
    // Clicked after both numbers are finished and without Return, so the box has to write the text
    // by itself.
    if (row.all) child<QCheckBox>(editor.get(), "allProcessorsCheck")->click();
    EXPECT_EQ(editor->text(), row.text) << row.processors << row.all << row.memory;
  }
}

// Arrow keys change the number in the spin box at once but leave the text alone until the edit
// ends.
TEST(GuiReservationsEditor, StepsWaitForTheEndOfTheEdit) {
  auto editor = build<ReservationsWidget>("reservations");
  editor->show();
  release(editor.get(), "selectButton");
  auto* memory = child<QSpinBox>(editor.get(), "hostMemorySpin");
  QTest::keyClick(memory, Qt::Key_Up);
  QTest::keyClick(memory, Qt::Key_Up);
  EXPECT_EQ(memory->value(), 2);
  EXPECT_EQ(editor->text(), "");
  // The keypad's Enter ends the edit just as Return does in the other tests.
  QTest::keyClick(memory, Qt::Key_Enter);
  EXPECT_EQ(editor->text(), "host.memory=2");
  EXPECT_EQ(memory->maximum(), 999999);
  EXPECT_EQ(memory->minimum(), 0);
}

TEST(GuiReservationsEditor, OpeningShowsTheTextsValuesWithoutRewritingIt) {
  // The plus sign checks the box, and a later processor clause wins: "3++" followed by 5 shows 5
  // unchecked. A blank after the equals sign voids the clause, so " 6+" gives 0 unchecked, while
  // "8 MB" is read up to the blank. 1234567 and 2147483647 fit an int and are capped at the spin
  // box's 999999. 2147483648 does not fit and gives 0, though its plus sign still counts.
  const struct {
    const char* text;
    int processors;
    bool all;
    int memory;
  } rows[] = {
      {"host.processors=2+ , host.memory=1024", 2, true, 1024},
      {"host.processors=3++, host.processors=5", 5, false, 0},
      {"host.processors= 6+, host.memory=8 MB", 0, false, 8},
      {"nothing", 0, false, 0},
      {"host.processors=1234567", 999999, false, 0},
      {"host.processors=2147483647+", 999999, true, 0},
      {"host.processors=2147483648+, host.memory=99999999999", 0, true, 0},
  };
  for (const auto& row : rows) {
    auto editor = build<ReservationsWidget>("reservations");
    editor->show();
    // Values the panel showed before, which opening must neither keep nor write.
    release(editor.get(), "selectButton");
    enter(child<QSpinBox>(editor.get(), "hostProcessorsSpin"), 7);
    enter(child<QSpinBox>(editor.get(), "hostMemorySpin"), 64);
    release(editor.get(), "selectButton");
    editor->setText(row.text);
    // Attached after the panel's own edits and setText(), so it watches the opening and closing
    // alone.
    QSignalSpy changes(editor.get(), &ReservationsWidget::textChanged);
    release(editor.get(), "selectButton");
    EXPECT_TRUE(child<QFrame>(editor.get(), "reservationsFrame")->isVisible()) << row.text;
    EXPECT_EQ(child<QSpinBox>(editor.get(), "hostProcessorsSpin")->value(), row.processors)
        << row.text;
    EXPECT_EQ(child<QCheckBox>(editor.get(), "allProcessorsCheck")->isChecked(), row.all)
        << row.text;
    EXPECT_EQ(child<QSpinBox>(editor.get(), "hostMemorySpin")->value(), row.memory) << row.text;
    release(editor.get(), "selectButton");
    // The text keeps even what the controls cannot show: 1234567 stays in it while the spin box
    // displays 999999.
    EXPECT_EQ(editor->text(), row.text);
    EXPECT_EQ(changes.size(), 0) << row.text;
  }
}

// ---- What the four factories share

TEST(GuiFarmTextEditors, FactoriesApplyTheirKeysSizeAndLabelAlignment) {
  // The dependency type is the exception in each check that branches on it: it reads "default" and
  // not "value", ignores "editable", sets no minimum width and does not associate the argument.
  const struct {
    const char* type;
    Qt::Alignment alignment;
  } rows[] = {{"requirements", Qt::AlignTop},
              {"reservations", Qt::AlignTop},
              {"selectorString", Qt::AlignTop},
              {"dependency", Qt::AlignVCenter}};
  for (const auto& row : rows) {
    const bool dependency = QByteArray(row.type) == "dependency";
    EXPECT_EQ(WidgetBuilder::labelAlignment(row.type), row.alignment) << row.type;
    // With both keys given, the text tells which one won: v for three of the types, d for the
    // dependency editor.
    const auto arg = argument({{"default", "d"}, {"value", "v"}, {"editable", false}});
    std::unique_ptr<Widget> editor(WidgetBuilder::buildWidget(row.type, arg, nullptr));
    EXPECT_EQ(WidgetBuilder::widgetValue(editor.get(), row.type),
              QVariant(QString(dependency ? "d" : "v")))
        << row.type;
    EXPECT_EQ(editor->isEnabled(), dependency) << row.type;
    EXPECT_EQ(editor->minimumWidth(), dependency ? 0 : 250) << row.type;
    EXPECT_EQ(editor->argument(), dependency ? nullptr : arg) << row.type;
    EXPECT_EQ(editor->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding) << row.type;
    EXPECT_EQ(editor->sizePolicy().verticalPolicy(), QSizePolicy::Fixed) << row.type;
    // Without configuration the text is empty and the editor can be used.
    std::unique_ptr<Widget> plain(WidgetBuilder::buildWidget(row.type, argument(), nullptr));
    EXPECT_EQ(WidgetBuilder::widgetValue(plain.get(), row.type), QVariant(QString())) << row.type;
    EXPECT_TRUE(plain->isEnabled()) << row.type;
  }
}

TEST(GuiFarmTextEditors, WritesAreQuietAndOnlyTheDependencyEditorStaysOnItsPage) {
  for (const char* type : {"dependency", "requirements", "reservations", "selectorString"}) {
    // A write reports a change when the resulting text differs from the present one. An absent
    // value writes an empty text, whatever text was passed: "other" marked absent turns "same"
    // into "".
    const struct {
      const char* text;
      bool present, changed;
      const char* shown;
    } rows[] = {
        {"same", true, false, "same"},
        {"other", true, true, "other"},
        {"other", false, true, ""},
        // An equal text is left alone, also when the value is absent.
        {"same", false, false, "same"},
    };
    for (const auto& row : rows) {
      QStackedWidget stack;
      auto* front = new QWidget(&stack);
      auto* page = new Widget(&stack);
      // The first widget added becomes the current one, so the stack starts on the front page and
      // a move to the other page can be seen.
      stack.addWidget(front);
      stack.addWidget(page);
      Widget* editor = WidgetBuilder::buildWidget(type, argument({{"default", "same"}}), page);
      // The string form is needed because the editor is held as a plain Widget, while textChanged
      // belongs to the derived classes.
      QSignalSpy changes(editor, SIGNAL(textChanged(QString)));
      EXPECT_EQ(WidgetBuilder::setValue(type, editor, row.text, row.present), row.changed)
          << type << " " << row.text << row.present;
      EXPECT_EQ(WidgetBuilder::widgetValue(editor, type), QVariant(QString(row.shown))) << type;
      EXPECT_EQ(changes.size(), 0) << type;
      // A changed value brings the page with the editor to the front, except for the dependency
      // editor; an unchanged one leaves the stack as it is.
      const bool forward = row.changed && QByteArray(type) != "dependency";
      EXPECT_EQ(stack.currentWidget(), forward ? page : front) << type << " " << row.text;
    }
  }
}

TEST(GuiFarmTextEditors, RefusalsNameTheFactory) {
  // The names are compared as text, so renaming a factory class means changing this table as well.
  const struct {
    const char* type;
    const char* factory;
  } rows[] = {{"dependency", "DependencyWidgetFactory"},
              {"requirements", "RequirementsWidgetFactory"},
              {"reservations", "ReservationsWidgetFactory"},
              {"selectorString", "SelectorStringWidgetFactory"}};
  for (const auto& row : rows) kilntest::expectRefusalsNameTheFactory(row.type, row.factory);
}

// Types into each of the two editors in turn: "+" in the linked one has to reach the argument's
// own editor and the argument, "!" in the own one has to come back to the linked one.
TEST(GuiFarmTextEditors, LinkedEditorsMirrorEachOtherAndTheArgument) {
  for (const char* type : {"dependency", "requirements", "reservations"}) {
    auto arg = std::make_shared<Argument>(QStringLiteral("arg"), QStringLiteral("Test_arg"),
                                          QVariantMap{{"type", type}, {"default", "first"}});
    arg->configure();
    std::unique_ptr<QFrame> frame(arg->container());
    std::unique_ptr<Widget> linked(WidgetBuilder::buildWidget(type, arg, nullptr));
    arg->setLinkedWidget(linked.get());
    // Takes the first line edit found in the editor. The dependency editor has a second one for
    // the job id, so this relies on the text field coming first.
    auto* own = arg->widget()->findChild<QLineEdit*>();
    auto* other = linked->findChild<QLineEdit*>();
    ASSERT_TRUE(own && other) << type;
    EXPECT_EQ(other->text(), "first") << type;
    QTest::keyClicks(other, "+");
    EXPECT_EQ(own->text(), "first+") << type;
    EXPECT_EQ(arg->stringValue(), "first+") << type;
    QTest::keyClicks(own, "!");
    EXPECT_EQ(other->text(), "first+!") << type;
    // Undone while both editors exist, since the linked one is destroyed before the argument at
    // the end of the round.
    arg->unlinkWidget();
  }
}

TEST(GuiFarmTextEditors, FormsCarryTheirNamesAndLeaveRightClicksToTheEditorsMenu) {
  // The flag has to be set and reread before the editors are built, or they would offer no menu.
  kilntest::ScopedAdministrator admin(true);
  Widget::rereadAdministratorFlag();
  QList<QWidget*> menuOwners;
  // Records the parent of a menu, which tells whose menu it is, and shows nothing.
  Widget::setMenuRunner(
      [&menuOwners](QMenu* menu, const QPoint&) { menuOwners.append(menu->parentWidget()); });
  const struct {
    const char* type;
    std::vector<const char*> controls;
  } rows[] = {
      {"dependency", {"dependencyText"}},
      {"requirements",
       {"lineEdit", "requirementsFrame", "hostOsCombo", "oneOfAKindCheck",
        "onlyStartOnEmptyWorkerCheck"}},
      {"reservations",
       {"lineEdit", "reservationsFrame", "hostMemorySpin", "hostProcessorsSpin",
        "allProcessorsCheck"}},
      {"selectorString", {"lineEdit", "valueTable"}},
  };
  for (const auto& row : rows) {
    const auto arg = argument();
    std::unique_ptr<Widget> editor(WidgetBuilder::buildWidget(row.type, arg, nullptr));
    // The dependency factory leaves the association to its caller.
    if (!editor->argument()) editor->associateArgument(arg);
    EXPECT_EQ(editor->windowTitle(), "Form") << row.type;
    editor->show();
    for (const char* name : row.controls) {
      auto* control = child<QWidget>(editor.get(), name);
      // Emptied for each control, so the check below means exactly one menu for this click.
      menuOwners.clear();
      const QPoint at(1, 1);
      // Goes to the control and not to the editor. Qt passes an unhandled context menu event on to
      // the parent, so the control must not open a menu of its own, as a line edit does by
      // default.
      QContextMenuEvent click(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
      QApplication::sendEvent(control, &click);
      EXPECT_EQ(menuOwners, QList<QWidget*>{editor.get()}) << row.type << " " << name;
    }
    if (QByteArray(row.type) != "dependency") {
      auto* select = child<QToolButton>(editor.get(), "selectButton");
      EXPECT_EQ(select->text(), "...");
      EXPECT_EQ(select->toolButtonStyle(), Qt::ToolButtonTextOnly);
      EXPECT_FALSE(select->autoRaise());
    }
  }
  // The runner refers to the local list and must be removed before the test returns.
  Widget::setMenuRunner({});
  Widget::rereadAdministratorFlag();
}

}  // namespace farm_text_editors_test
