// The submission form over plug-in files written here: its pages and rows, the required-value
// check, the parameter search with its second editors, the command line built from the values
// and read back from an edited line, and the defaults menu.

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include "AssertionText.h"
#include "FakePrompter.h"
#include "PluginSourceFile.h"
#include "QtPrinters.h"
#include "RecordingPreferenceStore.h"
#include "ScopedAdministrator.h"
#include "ScopedConfigValue.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "type/Path.h"
#include "ui/SubmissionView.h"
#include "ui/widget/Widget.h"
#include "util/python/Pybind.h"
#include "util/python/PythonLock.h"

namespace submission_view_test {

using plugin::Argument;
using plugin::impl::SubmissionPlugin;
using ui::SubmissionView;

// Title of the standard page, first in the section list, and the key its arguments are looked up
// by.
const QString basics = QStringLiteral("Kiln Basics");

// A page with nothing on it, a hidden required argument, labels and tool tips.
const char* const formSource = R"(
command_template = "render %(argv)s"
t = SubmissionType('Form Fixture', type='formFixture', prototype='formFixture')
t.page('Nothing')
p = t.page('Render')
p.add('Scene', 'Scene', type='string', required=True, label='Scene file',
      tooltip='The scene to render', arg='-scene')
p.add('Secret', 'Secret', type='string', required=True, hidden=True, arg='-secret')
p.add('Frames', 'Frames', type='string', label='Frame RANGE', arg='-frames')
p = t.page('Output')
p.add('Folder', 'Folder', type='string', tooltip='where the range goes', arg='-out')
p.add('Plain', 'Plain', type='string')
submission_types['Form Fixture'] = t
)";

// Every kind of command-line form, and a standard argument that a job-type one overrides.
const char* const lineSource = R"(
command_template = "tool %(argv)s"
submission_types['Kiln Basics'].page('Kiln Basics').add('Job', 'Shared', arg='-shared',
                                                        default='basic')
t = SubmissionType('Line Fixture', type='lineFixture', prototype='lineFixture')
p = t.page('First')
p.add('Plain', 'Plain')
p.add('Verbose', 'Verbose', type='bool', default=False, arg='-v')
p.add('Quoted', 'Quoted', type='bool', default=False, arg='-q', quote=True)
p.add('Scene', 'Scene', type='path', arg='-s')
p.add('Shots', 'Shot folders', type='combo_path')
p.add('Twice', 'Twice', arg='-t')
p.add('Env', 'a;b', type='table')
p = t.page('Second')
p.add('Twice', 'Twice', arg='-t')
p.add('Shared', 'Shared', arg='-shared')
submission_types['Line Fixture'] = t
)";

// An argument named "argv" takes the place of the flags of the others.
const char* const argvSource = R"(
command_template = "tool %(argv)s"
t = SubmissionType('Argv Fixture', type='argvFixture', prototype='argvFixture')
p = t.page('P')
p.add('argv', 'argv', default='mine')
p.add('Other', 'Other', arg='-o', default='x')
submission_types['Argv Fixture'] = t
)";

// A line the user edits: a flag with a value, a bool flag, and the argument that takes it all.
const char* const editSource = R"(
command_template = "tool %(argv)s"
t = SubmissionType('Edit Fixture', type='editFixture', prototype='editFixture')
p = t.page('P')
p.add('Name', 'Name', arg='-n')
p.add('Verbose', 'Verbose', type='bool', default=False, arg='-v')
p.add('Command', 'Command')
submission_types['Edit Fixture'] = t
)";

// Needs no farm: each test writes a plug-in file, opens its form and drives editors, buttons and
// signals directly. The helpers work on the plug-in opened last and find the form's parts by
// object name, so renaming a widget breaks them.
class GuiSubmissionView : public testing::Test {
 protected:
  // The plug-ins go while the prompter is still installed. The menu runner belongs to the Widget
  // class and not to an object, and the derived fixture's runner captures this, so it must not
  // outlast the test.
  void TearDown() override {
    plugins.clear();
    ui::widget::Widget::setMenuRunner({});
  }

  // The plug-in of the source, its dialog shown.
  SubmissionView* open(const char* name, const char* source) {
    // A file that cannot be written and a plug-in that is not valid both end in a null view, which
    // the tests assert on. The plug-in joins the list before it runs, so plugin() and argument()
    // already mean this one.
    const QString path =
        kilntest::writePluginFile(folder, QString::fromLatin1(name) + ".py", source);
    if (path.isEmpty()) return nullptr;
    auto plugin = std::make_shared<SubmissionPlugin>(path);
    if (!plugin->valid()) return nullptr;
    plugins.append(plugin);
    plugin->run(QVariant());
    return plugin->view();
  }
  // Valid after open() has got as far as adding a plug-in; last() on an empty list is not allowed.
  SubmissionPlugin& plugin() { return *plugins.last(); }
  // An unknown page or name gives a null pointer. The shared pointer keeps the argument usable
  // when the form is deleted.
  std::shared_ptr<Argument> argument(const QString& page, const QString& name) {
    return plugin().allPages().value(page).value(name);
  }
  // Searches the whole tree below the view. Both the type and the object name have to fit,
  // otherwise the result is null; tests that need no more than visibility ask for QWidget.
  template <typename T>
  static T* child(const SubmissionView* view, const char* name) {
    return view->findChild<T*>(QLatin1String(name));
  }
  // Texts of the section list from top to bottom. The separator between standard and own pages
  // appears as an empty string.
  static QStringList entries(const SubmissionView* view) {
    QStringList texts;
    const auto* list = child<QListWidget>(view, "sectionList");
    for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
    return texts;
  }
  // What the search page lists: (name, editor) rows.
  static QStringList searchRows(const SubmissionView* view) {
    QStringList names;
    // The rows are direct children of the scroll area's contents. Labels deeper down, inside an
    // editor, are left out by the search option below, so there is one name per row.
    auto* contents = child<QWidget>(view, "scrollAreaWidgetContents");
    for (const QLabel* label : contents->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      names << label->text();
    return names;
  }

  QTemporaryDir folder;
  QList<std::shared_ptr<SubmissionPlugin>> plugins;
  // Stands before scoped because scoped refers to it and has to be destroyed first.
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scoped{prompter};
};

// ---- the form --------------------------------------------------------------------------------

TEST_F(GuiSubmissionView, FormHasItsNamesSizesAndTheTemplate) {
  // Pins the object names of widgets and layouts along with sizes and texts, as the helpers here
  // find the form's parts by these names.
  SubmissionView* view = open("form", formSource);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->objectName(), "SubmissionView");
  EXPECT_EQ(view->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(view->windowTitle(), "Form Fixture");
  EXPECT_EQ(view->contextMenuPolicy(), Qt::CustomContextMenu);
  for (const char* name :
       {"parameterSearchLabel", "parameterSearchText", "saveButton", "resetButton", "sectionList",
        "parametersStack", "searchResultsPage", "scrollArea", "scrollAreaWidgetContents",
        "commandTemplateLabel", "commandTemplateText", "commandLineLabel", "commandLineText",
        "submitButton", "cancelButton"})
    EXPECT_TRUE(view->findChild<QWidget*>(QLatin1String(name))) << name;
  for (const char* name :
       {"verticalLayout_3", "verticalLayout_2", "gridLayout", "horizontalLayout_2", "gridLayout_2",
        "verticalLayout", "searchResultsLayout", "verticalLayout_4", "verticalLayout_5",
        "verticalLayout_6", "horizontalLayout"})
    EXPECT_TRUE(view->findChild<QLayout*>(QLatin1String(name))) << name;
  const QMargins margins = view->findChild<QLayout*>("verticalLayout_3")->contentsMargins();
  EXPECT_EQ(margins, QMargins(12, 12, 12, 12));
  EXPECT_EQ(child<QTextEdit>(view, "commandLineText")->maximumHeight(), 60);
  EXPECT_EQ(child<QTextEdit>(view, "commandTemplateText")->maximumHeight(), 60);
  EXPECT_EQ(child<QLabel>(view, "parameterSearchLabel")->text(), " Search");
  EXPECT_EQ(child<QLabel>(view, "commandLineLabel")->text(), " Command line");
  EXPECT_EQ(child<QTextEdit>(view, "commandTemplateText")->toPlainText(), "render %(argv)s");
  // The search field is kept as wide as the section list under it.
  EXPECT_EQ(child<QLineEdit>(view, "parameterSearchText")->width(),
            child<QListWidget>(view, "sectionList")->width());
  // Opening a form whose required values are missing warns about nothing; the missing values show
  // in the submit button instead.
  EXPECT_TRUE(prompter.asked.isEmpty()) << prompter.asked.join('\n').toStdString();
}

TEST_F(GuiSubmissionView, PagesWithArgumentsAreListedAroundTheSeparator) {
  SubmissionView* view = open("form", formSource);
  ASSERT_TRUE(view);
  // Rows 0 to 2 are the standard pages, 3 is the separator, 4 and 5 the plug-in's own. 'Nothing'
  // has no arguments and gets neither an entry nor a page widget.
  EXPECT_EQ(entries(view),
            (QStringList{basics, "Delayed Start", "Advanced Job Control", "", "Render", "Output"}));
  auto* list = child<QListWidget>(view, "sectionList");
  // Without flags the separator can be neither selected nor enabled.
  EXPECT_EQ(list->item(3)->flags(), Qt::NoItemFlags);
  // Render holds the required and still empty Scene and Secret, so its entry is red; Output
  // requires nothing.
  EXPECT_EQ(list->item(4)->foreground().color(), QColor(Qt::red));
  EXPECT_NE(list->item(5)->foreground().color(), QColor(Qt::red));
  EXPECT_FALSE(view->pageWidgets().contains("Nothing"));
  // The search page exists from the start, although its entry joins the list when there is
  // something to search for.
  EXPECT_TRUE(view->pageWidgets().contains("Search results"));
  // The separator has no page: choosing it changes nothing.
  auto* stack = child<QStackedWidget>(view, "parametersStack");
  list->setCurrentRow(4);
  EXPECT_EQ(stack->currentWidget()->objectName(), "Render");
  // Hands over the separator's empty text directly, as a click on an entry without flags would
  // select nothing.
  view->pageChanged("");
  EXPECT_EQ(stack->currentWidget()->objectName(), "Render");
  // Showing a page from the stack's side selects its entry.
  stack->setCurrentWidget(view->pageWidgets().value("Output"));
  EXPECT_EQ(list->currentItem()->text(), "Output");
}

TEST_F(GuiSubmissionView, RowsShowLabelsTwiceMarkRequiredAndLeaveHiddenOnesOut) {
  SubmissionView* view = open("form", formSource);
  ASSERT_TRUE(view);
  const QWidget* render = view->pageWidgets().value("Render");
  QStringList rowLabels;
  // Direct children give the row names alone; the second label sits deeper, next to the editor,
  // and is looked at separately below.
  for (const QLabel* label : render->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    rowLabels << label->text();
  // The required Scene is wrapped in red, Frames is plain, and the hidden Secret is missing
  // although it is required as well.
  EXPECT_EQ(rowLabels, (QStringList{"<font color='Red'>Scene file</font>", "Frame RANGE"}));
  // The configured label again before the editor; the tool tip on the editor.
  const QWidget* scene = argument("Render", "Scene")->widget();
  ASSERT_TRUE(scene);
  EXPECT_TRUE(render->isAncestorOf(scene));
  EXPECT_EQ(scene->toolTip(), "The scene to render");
  // Two levels up from the editor is the widget that holds the repeated label. This depends on the
  // nesting of the row, so a layout change there has to be followed here.
  const QWidget* row = scene->parentWidget()->parentWidget();
  QStringList beside;
  for (const QLabel* label : row->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    beside << label->text();
  EXPECT_EQ(beside, QStringList{"Scene file"});
  // The hidden one has an editor that takes part, but no row and no search entry.
  const QWidget* secret = argument("Render", "Secret")->widget();
  ASSERT_TRUE(secret);
  EXPECT_FALSE(render->isAncestorOf(secret));
  EXPECT_TRUE(secret->isHidden());
  QStringList indexed;
  // A key is page, label and tool tip joined by "|||". Frames has no tool tip, so its key ends in
  // the joiner: "Render|||Frame RANGE|||".
  for (const auto& [key, argument] : view->searchIndex())
    if (key.startsWith("Render|||")) indexed << key;
  EXPECT_EQ(indexed,
            (QStringList{"Render|||Scene file|||The scene to render", "Render|||Frame RANGE|||"}));
}

// The check names one missing argument at a time, in the order of the page: Scene first, and
// Secret once Scene is filled. The button stays off until both have a value.
TEST_F(GuiSubmissionView, SubmitWaitsForRequiredValuesHiddenOnesIncluded) {
  SubmissionView* view = open("form", formSource);
  ASSERT_TRUE(view);
  auto* submit = child<QPushButton>(view, "submitButton");
  EXPECT_FALSE(submit->isEnabled());
  EXPECT_EQ(submit->toolTip(),
            "Argument 'Scene' in page 'Render' is required to be set before submission");
  // Typed into the editor: the argument reports its update, the check runs again.
  QTest::keyClicks(argument("Render", "Scene")->widget()->findChild<QLineEdit*>(), "a.scn");
  EXPECT_FALSE(submit->isEnabled());
  EXPECT_EQ(submit->toolTip(),
            "Argument 'Secret' in page 'Render' is required to be set before submission");
  // A hidden editor cannot be typed into, so the value is set from code and updated() is emitted
  // by hand; that signal starts the check again.
  argument("Render", "Secret")->setStringValue("s", true);
  emit argument("Render", "Secret")->updated();
  EXPECT_TRUE(submit->isEnabled());
  // The old reason has to go as well, or an enabled button would still say what is missing.
  EXPECT_TRUE(submit->toolTip().isEmpty());
}

// Follows one argument through its two editors, the one on its page and the one on the search
// page, while they are linked and after the search is cleared.
TEST_F(GuiSubmissionView, SearchListsMatchingRowsWithLinkedEditors) {
  SubmissionView* view = open("form", formSource);
  ASSERT_TRUE(view);
  auto* search = child<QLineEdit>(view, "parameterSearchText");
  auto* stack = child<QStackedWidget>(view, "parametersStack");
  // The case of the letters does not matter: Frames is found by its label "Frame RANGE", Folder by
  // "where the range goes" in its tool tip. Scene matches in neither and is left out.
  search->setText("RANGE");
  EXPECT_EQ(entries(view).first(), "Search results");
  EXPECT_EQ(stack->currentWidget()->objectName(), "searchResultsPage");
  // A label and a tool tip in lower case, on two pages.
  EXPECT_EQ(searchRows(view), (QStringList{"Frames", "Folder"}));

  // Rebuilt per keystroke; the list entry stays single.
  search->setText("RANG");
  EXPECT_EQ(searchRows(view), (QStringList{"Frames", "Folder"}));
  // A second search must not add another entry on top of the first.
  EXPECT_EQ(entries(view).count("Search results"), 1);

  const auto frames = argument("Render", "Frames");
  auto* contents = child<QWidget>(view, "scrollAreaWidgetContents");
  // Collects the line edits of the found rows in their order, so first() belongs to Frames. They
  // are taken after the last change of the search text, since each change builds the rows anew.
  QList<QLineEdit*> edits;
  for (auto* editor : contents->findChildren<ui::widget::Widget*>(Qt::FindDirectChildrenOnly))
    edits << editor->findChild<QLineEdit*>();
  ASSERT_EQ(edits.size(), 2);
  // Typing in the search page's editor sets the argument, and the main editor follows. A "0" then
  // typed in the main one is added to "1-5", and both editors, the argument and the command line
  // have "1-50".
  QTest::keyClicks(edits.first(), "1-5");
  EXPECT_EQ(frames->stringValue(), "1-5");
  QTest::keyClicks(frames->widget()->findChild<QLineEdit*>(), "0");
  EXPECT_EQ(edits.first()->text(), "1-50");
  EXPECT_EQ(child<QTextEdit>(view, "commandLineText")->toPlainText(), "render -frames 1-50");

  // Clearing the text takes the entry out of the list and ends the link. The pointer in edits is
  // still read below, so the rows must not be destroyed during this call.
  search->clear();
  EXPECT_FALSE(entries(view).contains("Search results"));
  // Unlinked: the main editor goes on alone.
  QTest::keyClicks(frames->widget()->findChild<QLineEdit*>(), "0");
  // The main editor takes the argument on to "1-500" while the old second editor stays at "1-50",
  // which shows that they are no longer joined.
  EXPECT_EQ(frames->stringValue(), "1-500");
  EXPECT_EQ(edits.first()->text(), "1-50");
}

TEST_F(GuiSubmissionView, ShowingAgainResetsUnlessRememberedOrLoadedFromAJob) {
  SubmissionView* view = open("form", formSource);
  ASSERT_TRUE(view);
  const auto folder = argument("Output", "Folder");
  // Folder has no default, so a reset on the next show can be told by the empty string.
  folder->setStringValue("/typed", true);
  view->hide();
  view->show();
  EXPECT_EQ(folder->stringValue(), "");
  {
    // Limited to this block: the setting is put back at its end, and the steps after it run with
    // values being reset again.
    kilntest::ScopedConfigValue remember(config::constants::configUISubmissionRememberLastJob,
                                         true);
    folder->setStringValue("/typed", true);
    view->hide();
    view->show();
    EXPECT_EQ(folder->stringValue(), "/typed");
  }
  // A loaded job's values stay for the show after the load; hiding forgets the load.
  plugin().loadFromJob(
      {{"name", "loaded"}, {"package", QVariantMap{{"submitType", "formFixture"}}}}, true);
  ASSERT_TRUE(plugin().fromLoadJob());
  // Hiding drops the mark of the load, so it is a second load, made while the form is hidden, that
  // the next show has to respect.
  view->hide();
  EXPECT_FALSE(plugin().fromLoadJob());
  plugin().loadFromJob(
      {{"name", "loaded"}, {"package", QVariantMap{{"submitType", "formFixture"}}}}, true);
  view->show();
  EXPECT_EQ(argument(basics, "Job Name")->stringValue(), "loaded");
  // The load counted for one show. After another hide and show the job name is back at its empty
  // default.
  view->hide();
  view->show();
  EXPECT_EQ(argument(basics, "Job Name")->stringValue(), "");
}

TEST_F(GuiSubmissionView, AFormGoneGivesTheEditorsBackForTheNextForm) {
  SubmissionView* view = open("form", formSource);
  ASSERT_TRUE(view);
  const auto scene = argument("Render", "Scene");
  const auto secret = argument("Render", "Secret");
  // A QPointer turns null when its object is deleted, so these tell whether an editor survived the
  // form or a new one was made in its place.
  const QPointer<ui::widget::Widget> shown = scene->widget();
  const QPointer<ui::widget::Widget> hidden = secret->widget();
  // Widgets normally die with their parent, so the form has to let go of the editors before it is
  // destroyed; the arguments still hold them.
  delete view;
  ASSERT_TRUE(shown && hidden);
  plugin().run(QVariant());
  ASSERT_TRUE(plugin().view());
  // The second form takes over the very same editor object, and the hidden one finds a place in it
  // too.
  EXPECT_EQ(scene->widget(), shown.data());
  EXPECT_TRUE(plugin().view()->pageWidgets().value("Render")->isAncestorOf(shown));
  EXPECT_TRUE(plugin().view()->isAncestorOf(hidden));
}

// ---- the command line -------------------------------------------------------------------------

TEST_F(GuiSubmissionView, CommandLineOfEachKindOfArgument) {
  SubmissionView* view = open("line", lineSource);
  ASSERT_TRUE(view);
  // One row per kind of argument: the template, the values to set, and the line as displayed and
  // as submitted. The last two differ in the path row alone, where a flag's direct entry is shown
  // with single backslashes and submitted with doubled ones, while argv doubles them both times.
  const struct {
    const char* what;
    QString commandTemplate;
    QList<std::tuple<QString, QString, QString>> values;  // page, name, text ("" clears)
    QString shown;
    QString submitted;
  } cases[] = {
      {"no flag: no argv, an entry",
       "%(Plain)s|%(argv)s",
       {{"First", "Plain", "p v"}},
       "p v|",
       "p v|"},
      {"bool true", "[%(argv)s]", {{"First", "Verbose", "on"}}, "[-v ]", "[-v ]"},
      {"bool false", "[%(argv)s]", {}, "[]", "[]"},
      {"quoted bool with its empty value",
       "[%(argv)s]",
       {{"First", "Quoted", "on"}},
       "[-q \"\"]",
       "[-q \"\"]"},
      {"path backslashes",
       "%(-s)s|%(argv)s",
       {{"First", "Scene", R"(C:\dir\x)"}},
       R"(C:\dir\x|-s C:\\dir\\x)",
       R"(C:\\dir\\x|-s C:\\dir\\x)"},
      {"line break and blank runs", "  a\n  b%(Plain)s\t\tc ", {}, " a b c ", " a b c "},
      {"job type over basic", "%(-shared)s", {{"Second", "Shared", "own"}}, "own", "own"},
      {"the later page's argument of a name",
       "%(argv)s|%(-t)s",
       {{"First", "Twice", "1"}, {"Second", "Twice", "2"}},
       "-t 2|2",
       "-t 2|2"},
  };
  // Traces of two rows: "  a\n  b%(Plain)s\t\tc " has an empty Plain, and each run of blanks, tabs
  // and line breaks becomes one blank, giving " a b c ". Twice is "1" on First and "2" on Second,
  // and the later page wins for both the flag in argv and the entry "-t", giving "-t 2|2".
  for (const auto& row : cases) {
    // Back to the defaults, so that values from the row before do not leak into this one.
    view->reset();
    // "on" marks a bool to switch on and is turned into an empty string on its way to the
    // argument, so that is the text that sets a bool here.
    for (const auto& [page, name, text] : row.values)
      argument(page, name)->setStringValue(text == "on" ? QString() : text, true);
    // The template comes after the values: setting it rebuilds the displayed line, which then
    // contains them.
    plugin().setCommandTemplate(row.commandTemplate);
    EXPECT_EQ(child<QTextEdit>(view, "commandLineText")->toPlainText(), row.shown) << row.what;
    EXPECT_EQ(view->buildCommandLine(true), row.submitted) << row.what;
    EXPECT_FALSE(view->commandLineError()) << row.what;
    // Compares two yes-or-no answers: the context's command is empty exactly when the displayed
    // line holds nothing but blanks.
    EXPECT_EQ(plugin().pythonContext().getVariable("command").toString().isEmpty(),
              row.shown.trimmed().isEmpty())
        << row.what;
  }
  // The template edited in its field reaches the plug-in.
  child<QTextEdit>(view, "commandTemplateText")->setPlainText("edited %(-shared)s");
  EXPECT_EQ(plugin().commandTemplate(), "edited %(-shared)s");
  // The last row's reset left the job type's Shared empty. The line shows that empty value and not
  // 'basic' from the standard argument, so overriding does not depend on a value being set.
  EXPECT_EQ(child<QTextEdit>(view, "commandLineText")->toPlainText(), "edited ");
}

TEST_F(GuiSubmissionView, AnArgvArgumentReplacesTheFlags) {
  SubmissionView* view = open("argv", argvSource);
  ASSERT_TRUE(view);
  // Without the special name the flags would give "-o x"; the argument's default 'mine' stands in
  // their place.
  EXPECT_EQ(child<QTextEdit>(view, "commandLineText")->toPlainText(), "tool mine");
}

// Checks what plug-in code finds in its Python context once the line has been built: the types of
// the values and the variable names they are stored under.
TEST_F(GuiSubmissionView, ValuesReachTheContextAsDataTablesAsDictionaries) {
  SubmissionView* view = open("line", lineSource);
  ASSERT_TRUE(view);
  argument("First", "a;b")->setStringValue("{'k': 'v'}", true);
  argument("First", "Scene")->setStringValue("/x y", true);
  argument("First", "Shot folders")->setStringValue("/shots/a", true);
  // Filling the context is part of building the line, so the variables are read after this call.
  view->buildCommandLine(false);
  const PythonQtObjectPtr& context = plugin().pythonContext();
  // The text "{'k': 'v'}" of a table argument arrives as a dictionary and not as a string.
  EXPECT_EQ(context.getVariable("a;b"), QVariant(QVariantMap{{"k", "v"}}));
  // Looked up through globals() because "a;b" is no Python identifier. The name is kept whole as a
  // key, and the two checks after this one show that it was not split into a and b.
  EXPECT_EQ(context.evalScript("type(globals()['a;b']).__name__", PythonQtObjectPtr::evalInput),
            QVariant("dict"));
  EXPECT_FALSE(context.getVariable("a").isValid());
  EXPECT_FALSE(context.getVariable("b").isValid());
  // A path argument's variable is the application's Path, holding the argument's path.
  const std::pair<const char*, const char*> paths[] = {{"Scene", "/x y"},
                                                       {"Shot_folders", "/shots/a"}};
  for (const auto& [variable, path] : paths) {
    EXPECT_EQ(context.evalScript(QStringLiteral("isinstance(%1, Path)").arg(variable),
                                 PythonQtObjectPtr::evalInput),
              QVariant(true))
        << variable;
    const QVariant held = context.getVariable(variable);
    ASSERT_EQ(held.userType(), qMetaTypeId<PythonQtObjectPtr>()) << variable;
    // Needed before the Python object is touched: the cast below reads it through pybind. The
    // handle borrows its reference, and held keeps the object alive meanwhile.
    util::python::PythonLock lock;
    ASSERT_TRUE(lock.held());
    EXPECT_EQ(py::handle(held.value<PythonQtObjectPtr>().object()).cast<type::Path>().path(0),
              path);
  }
  EXPECT_EQ(context.getVariable("command_template"), QVariant("tool %(argv)s"));
  // commandDict is keyed by the flag, not by the argument's name, and has the path as it was
  // entered.
  EXPECT_EQ(context.getVariable("commandDict").toMap().value("-s"), QVariant("/x y"));
}

TEST_F(GuiSubmissionView, ATemplateThatCannotBeFilledLeavesNoCommandAndStopsSubmitAndSave) {
  SubmissionView* view = open("line", lineSource);
  ASSERT_TRUE(view);
  // Starting point for the test: no value is set, so argv is empty and "tool " remains. A command
  // left over from here would be noticed after the broken template.
  EXPECT_EQ(plugin().pythonContext().getVariable("command"), QVariant("tool "));
  plugin().setCommandTemplate("tool %(missing)s");
  EXPECT_EQ(child<QTextEdit>(view, "commandLineText")->toPlainText(), "");
  ASSERT_TRUE(view->commandLineError());
  EXPECT_EQ(*view->commandLineError(), "KeyError: 'missing'");
  // The previous command must not stay behind, or plug-in code could go on with a line that no
  // longer fits the template.
  EXPECT_EQ(plugin().pythonContext().getVariable("command"), QVariant(""));
  // Both calls stop at the same warning, told once for each, and no job variable has appeared in
  // the context by the end.
  view->submit();
  view->save();
  const QString told =
      "warning|Invalid command template|The command template could not be "
      "filled: KeyError: 'missing'";
  EXPECT_EQ(prompter.asked, (QStringList{told, told}));
  EXPECT_FALSE(plugin().pythonContext().getVariable("job").isValid());
}

// Goes the other way round from the tests above: the line is edited and the arguments are set from
// it. Flags are looked up in the text, and the argument named Command takes the whole line.
TEST_F(GuiSubmissionView, AnEditedLineSetsClearsAndFillsCommand) {
  SubmissionView* view = open("edit", editSource);
  ASSERT_TRUE(view);
  auto* line = child<QTextEdit>(view, "commandLineText");
  const auto name = argument("P", "Name");
  const auto verbose = argument("P", "Verbose");
  const auto command = argument("P", "Command");

  // -n takes the next word, so Name becomes "shot1". -v belongs to a bool and takes none: it
  // becomes true, and the x behind it stays a part of Command alone.
  line->setPlainText("tool -n shot1 -v x");
  EXPECT_EQ(name->stringValue(), "shot1");
  EXPECT_EQ(verbose->value(), QVariant(true));
  EXPECT_EQ(command->stringValue(), "tool -n shot1 -v x");
  // Parsing leaves the edited text as it was typed.
  EXPECT_EQ(line->toPlainText(), "tool -n shot1 -v x");

  // A flag missing from the line clears its argument: Name goes back to empty and Verbose to
  // false, rather than keeping what the last edit set.
  line->setPlainText("tool");
  EXPECT_EQ(name->stringValue(), "");
  EXPECT_EQ(verbose->value(), QVariant(false));
  EXPECT_EQ(command->stringValue(), "tool");

  // A cleared argument can be filled again from the line.
  line->setPlainText("tool -n again");
  EXPECT_EQ(name->stringValue(), "again");
}

TEST_F(GuiSubmissionView, WithoutATemplateTheLineStaysHidden) {
  SubmissionView* view = open("argv",
                              "t = SubmissionType('Bare', type='bareFixture')\n"
                              "t.page('P').add('A', 'A', arg='-a')\n"
                              "submission_types['Bare'] = t\n");
  // This source sets no command_template, so there is nothing to fill: the four widgets stay
  // hidden, and building gives an empty line without counting as an error.
  ASSERT_TRUE(view);
  for (const char* name :
       {"commandTemplateText", "commandTemplateLabel", "commandLineLabel", "commandLineText"})
    EXPECT_TRUE(child<QWidget>(view, name)->isHidden()) << name;
  EXPECT_EQ(view->buildCommandLine(false), "");
  EXPECT_FALSE(view->commandLineError());
}

TEST_F(GuiSubmissionView, ModifyModeHidesTheLineAndTheSearch) {
  SubmissionView* view = open("form", formSource);
  ASSERT_TRUE(view);
  view->setModify();
  EXPECT_EQ(child<QPushButton>(view, "submitButton")->text(), "Modify");
  for (const char* name : {"commandLineText", "commandLineLabel", "commandTemplateText",
                           "commandTemplateLabel", "parameterSearchLabel", "parameterSearchText"})
    EXPECT_TRUE(child<QWidget>(view, name)->isHidden()) << name;
  // The form has the template "render %(argv)s", yet in modify mode no line is built from it.
  EXPECT_EQ(view->buildCommandLine(false), "");
  // The check covers the standard pages only.
  view->checkHaveRequiredArgumentsSet();
  // Scene and Secret on Render are still empty and would have kept the button off in a normal
  // submission.
  EXPECT_TRUE(child<QPushButton>(view, "submitButton")->isEnabled());
}

// ---- defaults -------------------------------------------------------------------------------

class GuiSubmissionViewDefaults : public GuiSubmissionView {
 protected:
  void SetUp() override {
    store = std::make_shared<kilntest::RecordingStore>();
    config::IPreferenceStore::install(
        [held = store]() -> std::shared_ptr<config::IPreferenceStore> { return held; });
    ui::widget::Widget::setMenuRunner([this](QMenu* menu, const QPoint&) {
      shown = kilntest::menuActionPaths(menu);
      if (choice.isEmpty()) return;
      QAction* action = kilntest::findMenuAction(menu, choice);
      // A wrong path fails the test and leaves this function alone; the test body goes on after
      // the menu call.
      ASSERT_NE(action, nullptr) << choice.toStdString();
      action->trigger();
    });
  }
  void TearDown() override {
    // The base goes first: it releases the plug-ins while the store is still installed and drops
    // the runner that captured this fixture. After that the global preference switches are put
    // back.
    GuiSubmissionView::TearDown();
    config::InternalConfigManager::overrideSupportsCentralizedPreferences(false);
    config::IPreferenceStore::install({});
  }
  // Asks for the context menu at a fixed point and gives the paths of its entries. The runner
  // works during the emit, so shown is filled on return, and it stays empty if no menu came up. An
  // empty choice opens the menu and picks nothing, and also replaces the choice of the call
  // before.
  QStringList menu(SubmissionView* view, const QString& chosen = QString()) {
    shown.clear();
    choice = chosen;
    emit view->customContextMenuRequested(QPoint(5, 5));
    return shown;
  }

  std::shared_ptr<kilntest::RecordingStore> store;
  QStringList shown;
  // Path of the entry to trigger, its levels joined by ">", as in "Save page defaults>Studio
  // Defaults>Mandated".
  QString choice;
};

TEST_F(GuiSubmissionViewDefaults, MenuByAdministratorAndLevels) {
  SubmissionView* view = open("form", formSource);
  ASSERT_TRUE(view);
  const QStringList plain{"Save page defaults", "Save all defaults", "Reset page"};
  // Expected entries when levels are offered: two kinds of saving, two levels and two ways make
  // eight, and "Reset page" is the ninth. Factory Defaults is among the store's levels but is not
  // offered for saving.
  QStringList levelled;
  for (const char* kind : {"Save page defaults", "Save all defaults"})
    for (const char* level : {"Studio Defaults", "User Defaults"})
      for (const char* how : {"Overridable", "Mandated"})
        levelled << QStringLiteral("%1>%2>%3").arg(kind, level, how);
  levelled << "Reset page";
  const QStringList three{"Factory Defaults", "Studio Defaults", "User Defaults"};
  // The submenus take both an administrator and the full set of levels. With either missing, or
  // with User Defaults as the one level, the plain three entries remain.
  const struct {
    bool administrator;
    QStringList levels;
    QStringList expected;
  } cases[] = {{false, {}, plain}, {false, {"User Defaults"}, plain}, {false, three, plain},
               {true, {}, plain},  {true, {"User Defaults"}, plain},  {true, three, levelled}};
  for (const auto& row : cases) {
    // The levels are in the store before the switch below renews the catalogue, and the
    // administrator flag follows the switch, so that the renewal does not undo it. The flag lasts
    // for one round of the loop.
    store->levelNames = row.levels;
    config::InternalConfigManager::overrideSupportsCentralizedPreferences(!row.levels.isEmpty());
    kilntest::ScopedAdministrator administrator(row.administrator);
    EXPECT_EQ(menu(view), row.expected)
        << row.administrator << " " << row.levels.join(',').toStdString();
  }
}

TEST_F(GuiSubmissionViewDefaults, MandatedMakesThePagesArgumentsReadOnlyOverridableUndoesIt) {
  SubmissionView* view = open("form", formSource);
  ASSERT_TRUE(view);
  // Switching central preferences renews the catalogue: the flag goes in afterwards.
  config::InternalConfigManager::overrideSupportsCentralizedPreferences(true);
  kilntest::ScopedAdministrator administrator(true);
  child<QListWidget>(view, "sectionList")->setCurrentRow(5);  // Output
  const auto folder = argument("Output", "Folder");
  folder->setStringValue("/renders", true);

  menu(view, "Save page defaults>Studio Defaults>Mandated");
  QStringList saved;
  for (const auto& preference : store->saved)
    saved << preference.key() + "@" + preference.level() + (preference.mandated() ? "!" : "");
  // Keys are form, page and argument. Saving the page stores both arguments of Output, the empty
  // Plain included, and "!" marks a mandated one.
  EXPECT_EQ(saved, (QStringList{"Form Fixture/Output/Folder@Studio Defaults!",
                                "Form Fixture/Output/Plain@Studio Defaults!"}));
  EXPECT_TRUE(folder->readOnly());
  EXPECT_FALSE(folder->widget()->isEnabled());
  // Scene is on another page, so the mandate for Output leaves it as it was.
  EXPECT_FALSE(argument("Render", "Scene")->readOnly());

  menu(view, "Save page defaults>Studio Defaults>Overridable");
  EXPECT_FALSE(folder->readOnly());
  EXPECT_TRUE(folder->widget()->isEnabled());

  // A mandate the store refuses leaves the argument editable.
  store->refuse = true;
  menu(view, "Save page defaults>Studio Defaults>Mandated");
  // The save before had made Folder editable again, so read-only could come from this refused
  // attempt alone.
  EXPECT_FALSE(folder->readOnly());

  // Reset page puts the page's defaults back, here the value saved last.
  folder->setStringValue("/elsewhere", true);
  menu(view, "Reset page");
  // The refused save did not count: "/renders" is from the last save the store accepted.
  EXPECT_EQ(folder->stringValue(), "/renders");
}

TEST_F(GuiSubmissionViewDefaults, OnTheSearchPageThePageActionsTakeTheListedArguments) {
  SubmissionView* view = open("form", formSource);
  ASSERT_TRUE(view);
  config::InternalConfigManager::overrideSupportsCentralizedPreferences(true);
  // After the switch, which renews the catalogue: not an administrator, whatever the farm said
  // to the test that asked it first in this process.
  kilntest::ScopedAdministrator administrator(false);
  // Lists Frames by its label and Folder by its tool tip, as matching ignores case; these two are
  // now what the page actions work on.
  child<QLineEdit>(view, "parameterSearchText")->setText("range");
  argument("Render", "Frames")->setStringValue("1-9", true);
  menu(view, "Save page defaults");
  QStringList saved;
  for (const auto& preference : store->saved) saved << preference.key();
  // Each argument is saved under the page it belongs to, not under the search page, so the saved
  // defaults are found again on the normal form.
  EXPECT_EQ(saved, (QStringList{"Form Fixture/Render/Frames", "Form Fixture/Output/Folder"}));
  argument("Render", "Frames")->setStringValue("2", true);
  argument("Render", "Scene")->setStringValue("kept", true);
  menu(view, "Reset page");
  // Frames is listed and goes back to the saved "1-9". Scene was changed as well but is not among
  // the results, so its "kept" stays, although both are on the page Render.
  EXPECT_EQ(argument("Render", "Frames")->stringValue(), "1-9");
  EXPECT_EQ(argument("Render", "Scene")->stringValue(), "kept");
}

TEST_F(GuiSubmissionViewDefaults, AStoredDefaultsCommentJoinsTheConfiguredToolTip) {
  config::InternalConfigManager::overrideSupportsCentralizedPreferences(true);
  auto stored = std::make_shared<preference::Preference>(
      "Form Fixture/Output/Folder", "text", "Studio Defaults", "/studio", "!all", 0, true, 0);
  stored->setComment("Mandated in Studio Defaults");
  // Has to be in the store before open(), as the form's arguments get their defaults and tool tips
  // while it is being made.
  store->stored.insert(stored->key(), stored);
  SubmissionView* view = open("form", formSource);
  ASSERT_TRUE(view);
  const auto folder = argument("Output", "Folder");
  EXPECT_EQ(folder->widget()->toolTip(), "where the range goes (Mandated in Studio Defaults)");
  // The search index uses the joined text, so a stored default's comment can be searched for like
  // the configured tool tip.
  EXPECT_TRUE(view->searchIndex().contains(
      "Output|||Folder|||where the range goes (Mandated in Studio Defaults)"));
  // The stored value takes the place of Folder's empty default, and the argument is read-only from
  // the first show, without a menu action.
  EXPECT_EQ(folder->stringValue(), "/studio");
  EXPECT_TRUE(folder->readOnly());
}

}  // namespace submission_view_test
