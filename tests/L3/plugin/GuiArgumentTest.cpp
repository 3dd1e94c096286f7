/*
 * Checks how a plugin::Argument turns a configuration map into a type, options, text and an
 * editing widget. Tests that need only the configuration go through read(), which stops after
 * fromConfig() and so has no editor. Tests that type go through Built, which runs configure() and
 * owns the frame around the editor; keystrokes sent to the line edit are then read back from the
 * argument, from a linked editor or from the updated signal. The Python tests hand functions of a
 * fresh module to arguments as change functions and callbacks, and read which of them ran from
 * that module's calls list.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFrame>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "AssertionText.h"
#include "plugin/Argument.h"
#include "type/Path.h"
#include "ui/WidgetBuilder.h"
#include "ui/widget/StringWidget.h"
#include "util/python/PythonQt.h"

namespace argument_test {

using plugin::Argument;
using ui::widget::StringWidget;

// A configured argument and the frame its editor sits in; the frame goes with the fixture (the
// editor holds the argument, so the argument goes with it).
struct Built {
  // Declared before the frame because members are destroyed in reverse order: the frame and its
  // editor go first, while this reference still keeps the argument alive.
  std::shared_ptr<Argument> argument;
  std::unique_ptr<QFrame> frame;

  explicit Built(const QVariantMap& config, const QString& name = QStringLiteral("frames")) {
    argument = std::make_shared<Argument>(name, QStringLiteral("Test_") + name, config);
    argument->configure();
    // The container is fetched after configure() and deleted by this pointer. Do not hand it to a
    // parent that dies earlier, or it would be deleted twice.
    frame.reset(argument->container());
  }
  // The cast gives null when the configured type brings another kind of widget, and line() goes
  // straight through the result, so these two helpers suit text arguments only.
  StringWidget* editor() const { return qobject_cast<StringWidget*>(argument->widget()); }
  QLineEdit* line() const { return editor()->lineEdit(); }
};

// Without configure() there is no widget, so stringValue() has to be given a value here; called
// with none it asserts, as a later test shows.
std::shared_ptr<Argument> read(const QVariantMap& config) {
  auto argument = std::make_shared<Argument>(QStringLiteral("a"), QStringLiteral("k"), config);
  argument->fromConfig();
  return argument;
}

TEST(GuiArgument, TypeIsExplicitOrInferredFromTheFirstKnownKey) {
  const struct {
    QVariantMap config;
    const char* type;
  } cases[] = {
      {{}, "string"},
      {{{"min", 1}}, "int"},
      {{{"min", 1.5}}, "float"},
      {{{"min", "1"}}, "string"},
      {{{"min", 1}, {"lines", 3}}, "int"},
      {{{"lines", 3}, {"items", QStringList{"a"}}}, "text"},
      {{{"start_dir", "/tmp"}}, "path"},
      {{{"items", QStringList{"a"}}}, "combo"},
      {{{"flags", "x"}}, "flag"},
      {{{"fields", "x"}}, "group"},
      {{{"selector", 1}}, "selectorString"},
      {{{"default", true}}, "bool"},
      {{{"default", "yes"}}, "string"},
      {{{"type", "name"}, {"min", 1}, {"default", true}}, "name"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(read(c.config)->type(), c.type) << c.config.keys().join(",").toStdString();
}

TEST(GuiArgument, OptionsFollowTheirKeysAndPrecedence) {
  // With no keys at all each option falls back to its default. An unset destination still reads as
  // the text "None", so hasDestination() is the call that tells the two apart.
  auto plain = read({});
  EXPECT_EQ(plain->nameOrArgument(), "a");
  EXPECT_FALSE(plain->hasCommandLineArgument());
  EXPECT_EQ(plain->argValueSeparator(), " ");
  EXPECT_EQ(plain->selectorSeparator(), ", ");
  EXPECT_EQ(plain->destination(), "None");
  EXPECT_FALSE(plain->hasDestination());
  EXPECT_TRUE(plain->useConvertPath());
  EXPECT_TRUE(plain->setOnResubmit());
  EXPECT_FALSE(plain->isRequired());

  // Two pairs of keys compete here: arg wins over args, and arg_value_separator wins over
  // delimiter. The text "true" counts for required just as a bool would.
  auto both = read({{"arg", "-f"},
                    {"args", "--frames"},
                    {"delimiter", "="},
                    {"arg_value_separator", ":"},
                    {"suppress_path_conversion", false},
                    {"required", "true"},
                    {"destination", "frames"},
                    {"set_on_resubmit", false},
                    {"quote", true},
                    {"hidden", true},
                    {"label", "Frames"}});
  EXPECT_EQ(both->commandLineArgument(), "-f");
  EXPECT_EQ(both->nameOrArgument(), "-f");
  EXPECT_EQ(both->argValueSeparator(), ":");
  EXPECT_FALSE(both->useConvertPath());
  EXPECT_TRUE(both->isRequired());
  EXPECT_TRUE(both->hasDestination());
  EXPECT_FALSE(both->setOnResubmit());
  EXPECT_TRUE(both->quote());
  EXPECT_TRUE(both->hidden());
  EXPECT_EQ(both->label(), "Frames");

  // The losing keys of the case above do count once they stand alone.
  EXPECT_EQ(read({{"args", "--frames"}, {"delimiter", "="}})->nameOrArgument(), "--frames");
  EXPECT_EQ(read({{"delimiter", "="}})->argValueSeparator(), "=");
}

TEST(GuiArgument, TextOfEveryValueKind) {
  // Only the first row is a usable pair. The others are dropped for an empty key, a missing value
  // and a third element, which leaves {'k': 'v'}.
  const QVariantList rows{QVariant(QStringList{"k", "v"}), QVariant(QStringList{"", "x"}),
                          QVariant(QStringList{"a"}), QVariant(QStringList{"1", "2", "3"})};
  // Zero gives an empty text for ints and floats, while false still gives "False". An empty
  // separator becomes a comma, so the list reads "a,b" and not "ab". Values inside a map are
  // turned into quoted text, so the number 2 becomes '2'.
  const struct {
    const char* what;
    QVariantMap config;
    QVariant value;
    QString text;
  } cases[] = {
      {"zero int", {}, 0, ""},
      {"int", {}, 7, "7"},
      {"zero float", {}, 0.0, ""},
      {"float", {}, 2.5, "2.5"},
      {"true", {}, true, "True"},
      {"false", {}, false, "False"},
      {"mapped true", {{"bool_map_true", "-on"}, {"bool_map_false", "-off"}}, true, "-on"},
      {"mapped false", {{"bool_map_true", "-on"}, {"bool_map_false", "-off"}}, false, "-off"},
      {"text", {}, QString("a b"), "a b"},
      {"list", {}, QStringList{"a", "b"}, "a, b"},
      {"list, own separator", {{"separator", ";"}}, QStringList{"a", "b"}, "a;b"},
      {"list, empty separator", {{"separator", ""}}, QStringList{"a", "b"}, "a,b"},
      {"map", {}, QVariantMap{{"a", "1"}, {"b", 2}}, "{'a':'1', 'b':'2'}"},
      {"empty map", {}, QVariantMap{}, "{}"},
      // Quotes and backslashes are escaped as Python reads them; plain texts stay as they are.
      {"map with quotes", {}, QVariantMap{{"it's", "c:\\x"}}, "{'it\\'s':'c:\\\\x'}"},
      {"pairs", {}, rows, "{'k': 'v'}"},
      {"no pair", {}, QVariantList{QVariant(QStringList{"a"})}, "{}"},
      {"path", {}, QVariant::fromValue(type::Path("/a/b", false)), "/a/b"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.config)->stringValue(c.value), c.text) << c.what;

  auto argument = read({});
  // A date has no text form, so the assertion names its type. In the check after it the value is
  // invalid and has no type name, which is why that message ends after the space.
  EXPECT_EQ(kilntest::assertionText([&] { argument->stringValue(QDate(2020, 1, 1)); }),
            "Invalid argument type QDate");
  // Without an editor there is no value at all.
  EXPECT_EQ(kilntest::assertionText([&] { argument->stringValue(); }), "Invalid argument type ");
}

TEST(GuiArgument, ValueIsReadBackFromAnEditedCommandLine) {
  // The last use of a key wins, so "-n 5 -n 7" yields 7. A bool yields the key alone, and a key at
  // the end of the line with no value after it yields nothing. Without a key, the words after the
  // program name are taken. As a pattern "-c+" would match "-cc" and find 5; matched as written,
  // it occurs only at the end and finds nothing.
  const struct {
    const char* type;
    const char* arg;
    const char* line;
    QStringList found;
  } cases[] = {
      {"int", "-n", "render -n 5 -x 1", {"-n", "5"}},
      {"int", "-n", "render -n 5 -n 7 -x", {"-n", "7"}},
      {"bool", "-v", "render -v -x 1", {"-v"}},
      {"int", "-n", "render -x 1 -n", {}},
      {"int", "-n", "render -x 1", {}},
      {"int", "", "render a 1-10", {"a", "1-10"}},
      // Keys are matched as written, never as patterns.
      {"int", "-c++", "render -c++ 5", {"-c++", "5"}},
      {"int", "-c+", "render -cc 5 -c+", {}},
  };
  for (const auto& c : cases) {
    QVariantMap config{{"type", c.type}};
    // An empty key is left out of the map, so the argument has no key at all instead of an empty
    // one.
    if (*c.arg) config.insert("arg", c.arg);
    EXPECT_EQ(read(config)->extractFromCommandLine(c.line), c.found) << c.line;
  }
}

TEST(GuiArgument, EditorShowsTheConfiguredValueAndReportsItsText) {
  // With both keys present, value wins over default, so the editor starts with "two".
  Built built({{"default", "one"}, {"value", "two"}});
  ASSERT_NE(built.editor(), nullptr);
  EXPECT_EQ(built.argument->stringValue(), "two");
  EXPECT_EQ(built.editor()->parentWidget(), built.frame.get());

  // The spy is attached after configuring, so only the typed key is counted, not signals sent
  // while the editor was set up.
  QSignalSpy updated(built.argument.get(), &Argument::updated);
  QTest::keyClicks(built.line(), "x");
  EXPECT_EQ(built.argument->stringValue(), "twox");
  EXPECT_EQ(updated.count(), 1);

  // Writing what is shown changes nothing; writing quietly emits nothing.
  built.argument->setStringValue("twox", true);
  // The second parameter asks for a quiet write: the text becomes "three" but the count stays at
  // the one update from typing.
  built.argument->setStringValue("three", true);
  EXPECT_EQ(built.argument->stringValue(), "three");
  EXPECT_EQ(updated.count(), 1);
}

TEST(GuiArgument, ReadOnlyAndDisabledArgumentsDisableTheirEditors) {
  Built built({{"enabled", false}});
  EXPECT_FALSE(built.editor()->isEnabled());
  built.argument->setEnabled(true);
  EXPECT_TRUE(built.editor()->isEnabled());
  EXPECT_TRUE(built.frame->isEnabled());
  QSignalSpy readOnly(built.argument.get(), &Argument::readOnlySet);
  // Read-only reaches further than disabled: it turns off the surrounding frame as well as the
  // editor.
  built.argument->setReadOnly(true);
  EXPECT_FALSE(built.editor()->isEnabled());
  EXPECT_FALSE(built.frame->isEnabled());
  // This one is an ASSERT because reading the first signal below would be out of range if none had
  // come.
  ASSERT_EQ(readOnly.count(), 1);
  EXPECT_TRUE(readOnly.at(0).at(0).toBool());
}

TEST(GuiArgument, LinkedEditorsMirrorEachOtherUntilRelinked) {
  Built built({{"default", "start"}});
  auto* linked = new StringWidget(nullptr);
  // The linked editor has no parent, so the test has to own it.
  std::unique_ptr<QWidget> holder(linked);
  // Linking copies the argument's current text into the new editor at once; afterwards edits
  // travel both ways, through "startA" to "startAB".
  built.argument->setLinkedWidget(linked);
  EXPECT_EQ(linked->text(), "start");

  QTest::keyClicks(linked->lineEdit(), "A");
  EXPECT_EQ(built.editor()->text(), "startA");
  EXPECT_EQ(built.argument->stringValue(), "startA");
  QTest::keyClicks(built.line(), "B");
  EXPECT_EQ(linked->text(), "startAB");

  // A write of what is already shown does not reach the linked editor either.
  {
    // Blocked signals keep this text from reaching the argument, so the two editors now differ.
    // That makes it visible whether the next write touches the linked one.
    const QSignalBlocker quiet(linked);
    linked->setText("elsewhere");
  }
  built.argument->setStringValue("startAB", true);
  EXPECT_EQ(linked->text(), "elsewhere");

  auto* second = new StringWidget(nullptr);
  std::unique_ptr<QWidget> secondHolder(second);
  // A second link replaces the first in both directions. X typed into the old editor stays there,
  // giving "elsewhereX", and C typed into the argument's editor reaches only the new one.
  built.argument->setLinkedWidget(second);
  EXPECT_EQ(second->text(), "startAB");
  QTest::keyClicks(linked->lineEdit(), "X");
  EXPECT_EQ(built.argument->stringValue(), "startAB");
  QTest::keyClicks(built.line(), "C");
  EXPECT_EQ(linked->text(), "elsewhereX");
  EXPECT_EQ(second->text(), "startABC");
  QTest::keyClicks(second->lineEdit(), "D");
  EXPECT_EQ(built.argument->stringValue(), "startABCD");

  built.argument->unlinkWidget();
  QTest::keyClicks(second->lineEdit(), "E");
  EXPECT_EQ(built.argument->stringValue(), "startABCD");
}

TEST(GuiArgument, ReplacedEditorTakesOverAndTheOldOneIsLeftAlone) {
  Built built({{"default", "x"}});
  // Takes over the first editor before a second is built. Being declared after the fixture struct,
  // it is deleted before the frame, which then no longer lists it as a child.
  std::unique_ptr<QWidget> old(built.editor());
  built.argument->configureWidget();
  ASSERT_NE(built.argument->widget(), old.get());
  EXPECT_EQ(built.argument->widget()->parentWidget(), built.frame.get());
  // The new editor starts from the default "x", so one key gives "xz".
  QTest::keyClicks(built.line(), "z");
  EXPECT_EQ(built.argument->stringValue(), "xz");
}

// ---- Python hooks

class GuiArgumentPython : public testing::Test {
 protected:
  // A new module for each test means calls starts empty and nothing recorded by one test is seen
  // by the next.
  void SetUp() override {
    _module = PythonQt::self()->createUniqueModule();
    _module.evalScript(
        "calls = []\n"
        "def a(): calls.append('a')\n"
        "def b(): calls.append('b')\n"
        "def w(): calls.append('w')\n"
        "def boom(): raise ZeroDivisionError('boom in a change function')\n");
  }
  QVariant function(const char* name) const { return _module.getVariable(name); }
  QStringList calls() const { return _module.getVariable("calls").toStringList(); }

  PythonQtObjectPtr _module;
};

TEST_F(GuiArgumentPython, ChangeFunctionsRunInOrderAndARaisingOneDoesNotStopTheForm) {
  QString errors;
  // Python's error output is collected here because the exception does not come back as a C++ one.
  const auto connection = QObject::connect(PythonQt::self(), &PythonQt::pythonStdErr,
                                           [&](const QString& text) { errors += text; });
  // The raising function stands first, so if it stopped the row, calls would stay empty.
  Built built({{"on_change", QVariantList{function("boom"), function("a"), function("b")}}});
  QTest::keyClicks(built.line(), "1");
  // The lambda refers to the local errors text while PythonQt::self() lives on, so the connection
  // must end before the test does.
  QObject::disconnect(connection);
  EXPECT_EQ(calls(), (QStringList{"a", "b"}));
  EXPECT_TRUE(errors.contains("Traceback")) << errors.toStdString();
  EXPECT_TRUE(errors.contains("boom in a change function")) << errors.toStdString();

  // A single function is accepted without a list around it. The calls list keeps growing within a
  // test, hence the third entry.
  Built single({{"on_change", function("a")}});
  QTest::keyClicks(single.line(), "1");
  EXPECT_EQ(calls(), (QStringList{"a", "b", "a"}));
}

TEST_F(GuiArgumentPython, NamedCallbacksRunByName) {
  Built built({{"callbacks", QVariantMap{{"PreDialog", function("a")}}}});
  // No function is registered under this name, so nothing is recorded; only the PreDialog call
  // leaves an "a".
  built.argument->callback(plugin::ArgumentCallbacks::PostDialog);
  built.argument->callback(plugin::ArgumentCallbacks::PreDialog);
  EXPECT_EQ(calls(), QStringList{"a"});
  // Callbacks given otherwise than as a map are ignored.
  Built listed({{"callbacks", QVariantList{function("b")}}});
  listed.argument->callback(plugin::ArgumentCallbacks::PreDialog);
  EXPECT_EQ(calls(), QStringList{"a"});
}

TEST_F(GuiArgumentPython, WatchersRunOnlyWhenAWatchedArgumentNamedByPageChanges) {
  Built source({}, QStringLiteral("src"));
  Built watcher({{"watch_list", QStringList{"Main::src"}}, {"on_change", function("w")}},
                QStringLiteral("watcher"));
  Built bare({{"watch_list", QStringList{"src"}}, {"on_change", function("b")}},
             QStringLiteral("bare"));
  Argument::ArgumentMap main;
  main.insert("src", source.argument);
  main.insert("watcher", watcher.argument);
  main.insert("bare", bare.argument);
  Argument::PageMap pages;
  pages.insert("Main", main);
  // A page that is itself called "src" makes sure the bare entry "src" is not taken for a page
  // name either.
  pages.insert("src", main);
  watcher.argument->fillWatchList(pages, Argument::PageMap());
  bare.argument->fillWatchList(pages, Argument::PageMap());

  // With a watch list, on_change answers to the watched arguments and not to typing in the
  // argument's own editor.
  QTest::keyClicks(watcher.line(), "own");
  QTest::keyClicks(bare.line(), "own");
  EXPECT_EQ(calls(), QStringList());
  // One key gives one call of w; b stays silent because "src" lacks the "Main::" part.
  QTest::keyClicks(source.line(), "x");
  EXPECT_EQ(calls(), QStringList{"w"});
}

}  // namespace argument_test
