/*
 * Drives the selector-string editor as a user would: it is built from an argument's configuration,
 * its button and tick boxes are clicked, and the table and the text are checked. The choices come
 * from Python functions that the fixture evaluates in a fresh module before each test. One press
 * shows the table in place of the line edit and fills it from the selector; the next press hides
 * it again. Signal spies are attached after building, so the default text does not count as a
 * change.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "AssertionText.h"
#include "QtPrinters.h"
#include "RecordingLogger.h"
#include "plugin/Argument.h"
#include "ui/WidgetBuilder.h"
#include "ui/widget/SelectorStringWidget.h"
#include "util/python/PythonQt.h"

namespace selector_string_editor_test {

using kilntest::assertionText;
using plugin::Argument;
using ui::WidgetBuilder;
using ui::widget::SelectorStringWidget;
using ui::widget::Widget;

// Selectors of a plug-in file, in a module of their own per test.
class GuiSelectorStringEditor : public testing::Test {
 protected:
  void SetUp() override {
    _module = PythonQt::self()->createUniqueModule();
    // The module is new for each test, so `calls` starts at 0. `passes` grows with use: its first
    // call returns two choices ([:2]), its second all three ([:3]). `boom`, `numbers`, `word` and
    // `unordered` are the unreadable ones: an exception, a list with a number in it, a bare text
    // and a set.
    _module.evalScript(
        "calls = 0\n"
        "def passes():\n"
        "    global calls\n"
        "    calls += 1\n"
        "    return ['render', 'comp', 'lighting'][:calls + 1]\n"
        "def layers(): return ['render', 'comp', 'lighting']\n"
        "def spaced(): return ('my pass', 'comp')\n"
        "def boom(): raise LookupError('no passes on this farm')\n"
        "def numbers(): return ['render', 3]\n"
        "def word(): return 'render'\n"
        "def unordered(): return {'render'}\n");
  }

  // A null `selector` leaves that key out of the configuration. `config` is a copy, so the
  // inserted keys do not reach the caller, and `text` replaces any "default" already in it.
  std::unique_ptr<SelectorStringWidget> build(const char* selector, const QString& text,
                                              QVariantMap config = {}) {
    if (selector) config.insert("selector", _module.getVariable(selector));
    config.insert("default", text);
    auto arg =
        std::make_shared<Argument>(QStringLiteral("arg"), QStringLiteral("Test_arg"), config);
    arg->fromConfig();
    // The cast gives null if the factory makes another type of widget. The editor gets no parent,
    // so the returned unique_ptr is what deletes it.
    auto* made = qobject_cast<SelectorStringWidget*>(
        WidgetBuilder::buildWidget("selectorString", arg, nullptr));
    EXPECT_NE(made, nullptr);
    // A child's isVisible() is true only while its ancestors are shown too, so the visibility
    // checks in the tests need the editor itself on display.
    made->show();
    return std::unique_ptr<SelectorStringWidget>(made);
  }

  // Parts of the editor are found by object name; renaming one there makes findChild return null
  // here.
  static QTableWidget* table(const SelectorStringWidget* editor) {
    return editor->findChild<QTableWidget*>("valueTable");
  }
  static void press(const SelectorStringWidget* editor) {
    QTest::mouseClick(editor->findChild<QToolButton*>("selectButton"), Qt::LeftButton);
  }
  // Column 0 holds a check box or a radio button. Their common base class lets the tests click and
  // read either kind.
  static QAbstractButton* button(const SelectorStringWidget* editor, int row) {
    return qobject_cast<QAbstractButton*>(table(editor)->cellWidget(row, 0));
  }
  // The rows as shown: each choice, with "*" behind it when ticked.
  static QStringList rows(const SelectorStringWidget* editor) {
    QStringList shown;
    for (int row = 0; row < table(editor)->rowCount(); ++row) {
      const auto* label = qobject_cast<QLabel*>(table(editor)->cellWidget(row, 1));
      shown << (label ? label->text() : QStringLiteral("?")) +
                   (button(editor, row)->isChecked() ? QStringLiteral("*") : QString());
    }
    return shown;
  }

  PythonQtObjectPtr _module;
};

TEST_F(GuiSelectorStringEditor, OpeningTicksTheNamedChoicesAndLeavesTheText) {
  // Names match without regard to case, blanks around them are dropped, and empty pieces and
  // unknown names are skipped. "RENDER ,comp" is cut at the comma although the separator is ", ",
  // and ticks two rows. With "|" as separator "comp,render" stays one piece, which matches no row.
  const struct {
    const char *text, *separator;
    QStringList shown;
  } cases[] = {
      {"comp", ", ", {"render", "comp*", "lighting"}},
      {"RENDER ,comp", ", ", {"render*", "comp*", "lighting"}},
      {",,comp,,render,", ", ", {"render*", "comp*", "lighting"}},
      {"comp, beauty", ", ", {"render", "comp*", "lighting"}},
      {"render|Lighting", " | ", {"render*", "comp", "lighting*"}},
      {"comp,render", "|", {"render", "comp", "lighting"}},
      // A separator of blanks only cuts at runs of white space.
      {" lighting \t comp ", "  ", {"render", "comp*", "lighting*"}},
      {"", ", ", {"render", "comp", "lighting"}},
  };
  for (const auto& c : cases) {
    auto editor = build("layers", c.text, {{"separator", c.separator}});
    QSignalSpy changes(editor.get(), &SelectorStringWidget::textChanged);
    press(editor.get());
    EXPECT_TRUE(table(editor.get())->isVisible()) << c.text;
    EXPECT_FALSE(editor->findChild<QLineEdit*>("lineEdit")->isVisible()) << c.text;
    EXPECT_EQ(rows(editor.get()), c.shown) << c.text;
    EXPECT_NE(qobject_cast<QCheckBox*>(button(editor.get(), 0)), nullptr) << c.text;
    // Opening only reads the text: spelling, order and unknown names stay as typed until a box is
    // clicked.
    EXPECT_EQ(editor->text(), c.text);
    EXPECT_EQ(changes.size(), 0) << c.text;
    press(editor.get());
    EXPECT_FALSE(table(editor.get())->isVisible()) << c.text;
    EXPECT_EQ(editor->text(), c.text) << c.text << ": closing";
  }
}

TEST_F(GuiSelectorStringEditor, TogglesRewriteTheTextInTableOrderAsTheSelectorSpellsIt) {
  // A click rebuilds the whole text from the ticked rows, so what has no row is lost: "comp,
  // beauty" with row 2 ticked becomes "comp, lighting". Unticking the sole choice leaves an empty
  // text.
  const struct {
    const char *text, *separator;
    int toggled;
    const char* written;
  } cases[] = {
      {"comp", ", ", 0, "render, comp"},
      {"RENDER ,comp", ", ", 2, "render, comp, lighting"},
      {"comp, beauty", ", ", 2, "comp, lighting"},
      {"comp", ", ", 1, ""},
      {"comp", " | ", 2, "comp | lighting"},
  };
  for (const auto& c : cases) {
    auto editor = build("layers", c.text, {{"separator", c.separator}});
    press(editor.get());
    QSignalSpy changes(editor.get(), &SelectorStringWidget::textChanged);
    button(editor.get(), c.toggled)->click();
    EXPECT_EQ(editor->text(), c.written) << c.text;
    EXPECT_EQ(changes.size(), 1) << c.text;
    EXPECT_EQ(WidgetBuilder::widgetValue(editor.get(), "selectorString"),
              QVariant(QString(c.written)))
        << c.text;
  }
}

TEST_F(GuiSelectorStringEditor, RadioButtonsHoldOneChoice) {
  // "First" goes by table order, not by the text: "lighting" is named first, yet "comp" is ticked
  // because its row comes earlier.
  auto editor = build("layers", "lighting, comp", {{"opttype", "radio"}});
  press(editor.get());
  EXPECT_NE(qobject_cast<QRadioButton*>(button(editor.get(), 0)), nullptr);
  // Of several named choices only the first is ticked, and the text stays.
  EXPECT_EQ(rows(editor.get()), (QStringList{"render", "comp*", "lighting"}));
  EXPECT_EQ(editor->text(), "lighting, comp");
  button(editor.get(), 0)->click();
  EXPECT_EQ(rows(editor.get()), (QStringList{"render*", "comp", "lighting"}));
  EXPECT_EQ(editor->text(), "render");
  button(editor.get(), 2)->click();
  EXPECT_EQ(editor->text(), "lighting");

  // The option type is compared with regard to case: "Radio" gives check boxes, as does the other
  // word.
  for (const char* other : {"Radio", "check"}) {
    auto checked = build("layers", "", {{"opttype", other}});
    press(checked.get());
    EXPECT_NE(qobject_cast<QCheckBox*>(button(checked.get(), 0)), nullptr) << other;
  }
}

TEST_F(GuiSelectorStringEditor, TheSelectorIsAskedAtEveryOpening) {
  // The first opening calls the selector once and gets two choices, so "lighting" has no row yet.
  auto editor = build("passes", "comp");
  press(editor.get());
  EXPECT_EQ(rows(editor.get()), (QStringList{"render", "comp*"}));
  press(editor.get());
  // Set while the table is closed; the next opening calls the selector again and ticks the rows
  // from this new text.
  editor->setText("lighting");
  press(editor.get());
  EXPECT_EQ(rows(editor.get()), (QStringList{"render", "comp", "lighting*"}));
  // The rows of the first opening are gone and write nothing.
  EXPECT_EQ(table(editor.get())->rowCount(), 3);
  button(editor.get(), 0)->click();
  EXPECT_EQ(editor->text(), "render, lighting");
}

TEST_F(GuiSelectorStringEditor, AChoiceWithBlanksIsNeverTickedByReading) {
  // "my pass" stands in the text and is a choice, yet its row opens unticked. Clicking it ticks
  // it, and the rebuilt text happens to equal the one at the start.
  auto editor = build("spaced", "my pass, comp");
  press(editor.get());
  EXPECT_EQ(rows(editor.get()), (QStringList{"my pass", "comp*"}));
  button(editor.get(), 0)->click();
  EXPECT_EQ(editor->text(), "my pass, comp");
}

TEST_F(GuiSelectorStringEditor, UnreadableSelectorsOpenAnEmptyTable) {
  QString errors;
  // Python's error output arrives as a signal, in pieces that are joined here. The lambda refers
  // to the local `errors`, so the connection must be cut before that goes out of scope.
  const auto connection = QObject::connect(PythonQt::self(), &PythonQt::pythonStdErr,
                                           [&](const QString& text) { errors += text; });
  kilntest::RecordingLog log({QStringLiteral("WARNING")});
  for (const char* selector : {"boom", "numbers", "word", "unordered"}) {
    auto editor = build(selector, "render");
    QSignalSpy changes(editor.get(), &SelectorStringWidget::textChanged);
    press(editor.get());
    EXPECT_TRUE(table(editor.get())->isVisible()) << selector;
    EXPECT_EQ(table(editor.get())->rowCount(), 0) << selector;
    EXPECT_EQ(editor->text(), "render") << selector;
    EXPECT_EQ(changes.size(), 0) << selector;
  }
  QObject::disconnect(connection);
  EXPECT_TRUE(errors.contains("Traceback")) << errors.toStdString();
  EXPECT_TRUE(errors.contains("no passes on this farm")) << errors.toStdString();
  // Three warnings for four selectors: `boom` raises and so leaves a traceback instead. The tuple
  // from `spaced` is accepted elsewhere, while a set or a bare text is not.
  EXPECT_EQ(log->messages().count("A selector returned something other than a list of texts"), 3)
      << log->messages().join('\n').toStdString();
}

TEST_F(GuiSelectorStringEditor, WithoutASelectorTheButtonIsOffAndADirectOpeningFails) {
  kilntest::RecordingLog log({QStringLiteral("WARNING")});
  auto editor = build(nullptr, "render");
  const QString missing = "The argument 'arg' names no selector: its choices cannot be shown";
  EXPECT_EQ(log->messages().count(missing), 1);
  auto* select = editor->findChild<QToolButton*>("selectButton");
  EXPECT_FALSE(select->isEnabled());
  // A disabled button ignores the click, so the table stays closed.
  press(editor.get());
  EXPECT_FALSE(table(editor.get())->isVisible());
  // Calling toggleTable() goes past the disabled button and meets the editor's own check, which
  // fails before anything is shown or hidden.
  EXPECT_EQ(assertionText([&] { editor->toggleTable(); }), "Invalid selector");
  EXPECT_FALSE(table(editor.get())->isVisible());
  EXPECT_TRUE(editor->findChild<QLineEdit*>("lineEdit")->isVisible());
  EXPECT_EQ(editor->text(), "render");
  // A selector beside it still opens.
  auto other = build("layers", "render");
  EXPECT_TRUE(other->findChild<QToolButton*>("selectButton")->isEnabled());
  other->toggleTable();
  EXPECT_EQ(rows(other.get()), (QStringList{"render*", "comp", "lighting"}));
  EXPECT_EQ(log->messages().count(missing), 1);
}

}  // namespace selector_string_editor_test
