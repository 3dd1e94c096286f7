// The objects a submission plug-in's Python callbacks use: the form ("view" and the objects the
// dialog hands to callbacks), its arguments, the job placeholder, and the error that carries a
// refused change out of Python and raises it again on the application's side.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "AssertionText.h"
#include "RecordingLogger.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "plugin/integration/ArgumentWrapper.h"
#include "plugin/integration/PythonClasses.h"
#include "plugin/integration/SubmissionViewError.h"
#include "plugin/integration/SubmissionViewWrapper.h"
#include "type/Path.h"
#include "ui/widget/Widget.h"
#include "util/PythonContext.h"
#include "util/python/Pybind.h"
#include "util/python/PythonLock.h"
#include "util/python/PythonQt.h"

namespace submission_form_objects_test {

using plugin::Argument;
using plugin::impl::SubmissionPlugin;
using plugin::integration::ArgumentWrapper;
using plugin::integration::SubmissionViewError;
using plugin::integration::SubmissionViewWrapper;

// Compared character for character with the text Python sees, the recorded error and the logged
// warnings, so a change of wording in the application has to be made here too.
const QString refusal = QStringLiteral(
    "Setting a parameter on or after on_post_dialog() is invalid, set the value in the job "
    "instead.");

// A plug-in whose job type adds a page with a path argument to the standard pages.
const char* const pluginSource =
    "t = SubmissionType('Formed', type='fileFormed')\n"
    "t.page('Files').add('Files', 'Scene', type='path', default='/tmp/scene.ma')\n"
    "submission_types['Formed'] = t\n";

// Gives a test two form objects over the same pages of one plug-in: "view", which the plug-in's
// namespace holds and which may edit, and "late", which the fixture makes and which may not.
// Changes made through Python are then checked on the C++ arguments.
class GuiSubmissionFormObjects : public testing::Test {
 protected:
  // The recorded error is static, shared by the whole process, so it is cleared before the plug-in
  // loads and again in TearDown(). Otherwise a refusal left by one test could show up in the next.
  void SetUp() override {
    SubmissionViewError::clearError();
    QFile file(folder.filePath("Formed.py"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pluginSource);
    // Closing writes out QFile's buffer; the plug-in is given the file's name and would otherwise
    // find an empty or partial source.
    file.close();
    plugin = std::make_unique<SubmissionPlugin>(file.fileName());
    ASSERT_TRUE(plugin->valid());
    plugin->processPlugin();
    context = plugin->pythonContext();
    run("import PythonQt\nebz = PythonQt.ebz\n");
    // What the dialog hands to its post-dialog callbacks.
    late = std::make_shared<SubmissionViewWrapper>(plugin->allPages(), context, false);
    // Python gets a plain pointer here, while the fixture's shared_ptr is the owner. The name
    // therefore has to leave the namespace before the object is destroyed, which is the order
    // TearDown() follows.
    context.addVariable("late", QVariant::fromValue(late.get()));
  }
  // One test calls this itself and the framework then calls it again, so each step has to tolerate
  // a second run: the null check on the context covers the one step that would use an object
  // already let go.
  void TearDown() override {
    if (!context.isNull()) context.removeVariable("late");
    late.reset();
    plugin.reset();
    context = PythonQtObjectPtr();
    SubmissionViewError::clearError();
    // The plug-in's functions and its namespace hold each other: Python's collector frees them.
    PythonQt::self()->getMainModule().evalScript(QStringLiteral("import gc\ngc.collect()"));
  }

  // A fatal assertion inside a helper leaves just the helper, so after a failed script the calling
  // test still goes on to its next line.
  void run(const QString& statements) {
    context.evalScript(statements);
    ASSERT_FALSE(PythonQt::self()->hadError()) << statements.toStdString();
  }
  // Takes a single expression and gives its value, where run() takes statements. It does not look
  // at hadError() itself; callers notice a failure through the value they compare.
  QVariant eval(const QString& expression) {
    return context.evalScript(expression, PythonQtObjectPtr::evalInput);
  }
  // The text of the exception the statement raises, as "Type: message"; "none" when it raises
  // nothing.
  QString raised(const QString& statement) {
    // The statement lands on one indented line of the try block, so it has to be a single line.
    // The exception is caught inside Python, which keeps the error check in run() quiet. For
    // example, a refused held.setValue(12) leaves "SubmissionViewError: " plus the refusal text in
    // _raised.
    run(QStringLiteral("try:\n    %1\n    _raised = 'none'\n"
                       "except Exception as error:\n"
                       "    _raised = type(error).__name__ + ': ' + str(error)\n")
            .arg(statement));
    return eval("_raised").toString();
  }
  // Gives the C++ argument itself, so that expectations do not depend on the Python wrapper under
  // test. Callers dereference the result unchecked, so the page and name have to exist.
  std::shared_ptr<Argument> argument(const QString& page, const QString& name) const {
    return plugin->allPages().value(page).value(name);
  }

  // Declared before the plug-in and so destroyed after it: the source file stays on disk for as
  // long as the plug-in can exist.
  QTemporaryDir folder;
  std::unique_ptr<SubmissionPlugin> plugin;
  PythonQtObjectPtr context;
  std::shared_ptr<SubmissionViewWrapper> late;
};

// ---- reaching and changing arguments --------------------------------------------------------

TEST_F(GuiSubmissionFormObjects, FieldFindsAnArgumentByExactPageAndName) {
  // Two hits on different pages, then one wrong part at a time: an unknown page, an unknown name,
  // and each of the two differing only in case.
  const struct {
    const char* page;
    const char* name;
    bool found;
  } cases[] = {
      {"Kiln Basics", "Priority", true},   {"Files", "Scene", true},
      {"No Such Page", "Priority", false}, {"Kiln Basics", "No Such Argument", false},
      {"kiln basics", "Priority", false},  {"Kiln Basics", "priority", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(eval(QStringLiteral("view.field('%1', '%2') is not None").arg(c.page, c.name)),
              QVariant(c.found))
        << c.page << " / " << c.name;
}

TEST_F(GuiSubmissionFormObjects, EditableObjectChangesTheEditors) {
  // Two routes to an editor: by page and name through the form, and through the argument object
  // that field() hands out. Both have to show up on the C++ side.
  run("view.setField('Kiln Basics', 'Priority', 42)\n"
      "view.field('Kiln Basics', 'Job Name').setValue('from python')\n");
  EXPECT_EQ(argument("Kiln Basics", "Priority")->value(), QVariant(42));
  EXPECT_EQ(argument("Kiln Basics", "Job Name")->value(), QVariant("from python"));
  EXPECT_EQ(eval("view.field('Kiln Basics', 'Priority').value()"), QVariant(42));
  // A missing page or argument is ignored by an editable object.
  EXPECT_EQ(raised("view.setField('Kiln Basics', 'No Such Argument', 1)"), "none");
  EXPECT_EQ(raised("view.setField('No Such Page', 'Priority', 1)"), "none");
  // Still 42 from the first script: neither of the two ignored calls, both of which carried the
  // value 1, fell through to this argument.
  EXPECT_EQ(argument("Kiln Basics", "Priority")->value(), QVariant(42));
}

// A non-editable object marks what it hands out: the argument refuses until an editable object
// hands it out again.
TEST_F(GuiSubmissionFormObjects, ArgumentFromALateObjectRefusesUntilHandedOutAgain) {
  kilntest::RecordingLog log({config::constants::logLevelWarning});
  run("view.setField('Kiln Basics', 'Priority', 10)\n"
      "held = view.field('Kiln Basics', 'Priority')\n");
  EXPECT_EQ(raised("held.setValue(11)"), "none");
  EXPECT_EQ(argument("Kiln Basics", "Priority")->value(), QVariant(11));

  // The mark sits on the shared argument and not on the Python reference. So held, fetched earlier
  // from the editable object, starts refusing as soon as late hands out the same argument, and the
  // value stays at 11.
  run("again = late.field('Kiln Basics', 'Priority')\n");
  EXPECT_EQ(raised("held.setValue(12)"), "SubmissionViewError: " + refusal);
  EXPECT_EQ(argument("Kiln Basics", "Priority")->value(), QVariant(11));
  EXPECT_EQ(raised("again.setValue(13)"), "SubmissionViewError: " + refusal);
  EXPECT_EQ(argument("Kiln Basics", "Priority")->value(), QVariant(11));
  EXPECT_EQ(SubmissionViewError::lastError(), refusal);
  // One warning for each refused setValue(), the 12 and the 13; the accepted 10 and 11 add none.
  EXPECT_EQ(log->messages().count(refusal), 2);

  // The result is thrown away on purpose: the act of handing the argument out is what makes held
  // writable again.
  run("view.field('Kiln Basics', 'Priority')\n");
  EXPECT_EQ(raised("held.setValue(14)"), "none");
  EXPECT_EQ(argument("Kiln Basics", "Priority")->value(), QVariant(14));
}

// The refusal does not depend on whether the argument exists. An editable object ignores the same
// missing name silently, so a script that misspells a name hears of it just on the late object.
TEST_F(GuiSubmissionFormObjects, LateObjectRefusesSetFieldEvenForAMissingArgument) {
  EXPECT_EQ(raised("late.setField('Kiln Basics', 'No Such Argument', 1)"),
            "SubmissionViewError: " + refusal);
  EXPECT_EQ(raised("late.setField('Kiln Basics', 'Priority', 77)"),
            "SubmissionViewError: " + refusal);
  EXPECT_NE(argument("Kiln Basics", "Priority")->value(), QVariant(77));
  // The Python class of the error is the application's, a RuntimeError.
  EXPECT_EQ(eval("issubclass(ebz.SubmissionViewError, RuntimeError)"), QVariant(true));
}

TEST_F(GuiSubmissionFormObjects, PathValueIsHandedOutAsText) {
  run("scene = view.field('Files', 'Scene')\n");
  // Checking the C++ type first shows that the argument really holds a Path, so the str seen in
  // Python must come from a conversion in the wrapper. Both value() and getValue() have to go
  // through it.
  const QVariant inCpp = argument("Files", "Scene")->value();
  ASSERT_EQ(inCpp.userType(), qMetaTypeId<type::Path>());
  EXPECT_EQ(eval("type(scene.getValue()).__name__"), QVariant("str"));
  EXPECT_EQ(eval("scene.getValue()"), QVariant(inCpp.value<type::Path>().path(1)));
  EXPECT_EQ(eval("scene.value() == scene.getValue()"), QVariant(true));
}

TEST_F(GuiSubmissionFormObjects, EnablingAndConfiguringReachTheEditor) {
  run("view.field('Kiln Basics', 'Priority').setEnabled(False)\n");
  EXPECT_FALSE(argument("Kiln Basics", "Priority")->widget()->isEnabled());
  // Enabling again undoes the first half of the test, and configure() has to be visible in the
  // argument's config under the same key.
  run("view.field('Kiln Basics', 'Priority').setEnabled(True)\n"
      "view.field('Kiln Basics', 'Priority').configure('max', 50)\n");
  EXPECT_TRUE(argument("Kiln Basics", "Priority")->widget()->isEnabled());
  EXPECT_EQ(argument("Kiln Basics", "Priority")->config().value("max"), QVariant(50));
  // An argument without an editor can be neither: an error in Python, not the end.
  EXPECT_TRUE(raised("ebz.Argument('Loose', 'k', {}).setEnabled(True)")
                  .startsWith("RuntimeError: Assert failure at"));
  // Built directly and never given an editor. Python sees just the start of the assertion's text,
  // so the full messages are checked by calling the wrapper's static functions from C++.
  Argument loose("Loose", "k", {});
  EXPECT_EQ(kilntest::assertionText([&] { ArgumentWrapper::setEnabled(&loose, true); }),
            "Trying to enable an invalid widget from argument 'Loose'");
  EXPECT_EQ(kilntest::assertionText([&] { ArgumentWrapper::configure(&loose, "max", 1); }),
            "Trying to configure an invalid widget from argument 'Loose'");
  // With a null argument the message is a different one, so the pointer has to be checked before
  // anything is read through it.
  EXPECT_EQ(kilntest::assertionText([] { ArgumentWrapper::getValue(nullptr); }),
            "Trying to get value from an invalid argument");
  EXPECT_EQ(kilntest::assertionText([] { ArgumentWrapper::setValue(nullptr, 1); }),
            "Trying to set value of an invalid argument");
}

// ---- the form object itself -----------------------------------------------------------------

TEST_F(GuiSubmissionFormObjects, CommandTemplateGoesToThePluginOnlyWhenThereIsOne) {
  run("view.setCommandLineTemplate('render --fast')\n");
  EXPECT_EQ(plugin->commandTemplate(), "render --fast");
  // A form object made by a script has no plug-in behind it. The call is accepted and does
  // nothing, and the template set through view stays in place.
  EXPECT_EQ(raised("ebz.SubmissionView().setCommandLineTemplate('other')"), "none");
  EXPECT_EQ(plugin->commandTemplate(), "render --fast");
  // After its plug-in has gone, the object that Python kept has none either.
  run("kept = view\n");
  // The fixture's own context reference keeps the namespace usable after this, so the script can
  // still call the kept object. It must notice that its plug-in is gone instead of following an
  // old pointer.
  plugin.reset();
  EXPECT_EQ(raised("kept.setCommandLineTemplate('gone')"), "none");
  run("del kept\n");
}

TEST_F(GuiSubmissionFormObjects, PythonMadeObjectHasNothingAndIsNotEditable) {
  // Reading and writing differ here: field() finds no pages and gives None without an error,
  // whereas setField() raises the refusal because the object is not editable.
  run("made = ebz.SubmissionView()\n");
  EXPECT_EQ(eval("made.field('Kiln Basics', 'Priority') is None"), QVariant(true));
  EXPECT_EQ(raised("made.setField('Kiln Basics', 'Priority', 1)"),
            "SubmissionViewError: " + refusal);
}

TEST_F(GuiSubmissionFormObjects, EveryJobObjectGivesTheSameTwoEntries) {
  // A fixed placeholder: the job name set in the form next does not appear in it, and "blocked" is
  // the text "True", not a boolean.
  const QVariantMap expected{{"name", "THIS IS THE JOB NAME2"}, {"blocked", "True"}};
  run("view.setField('Kiln Basics', 'Job Name', 'not in the job')\n");
  for (const char* expression : {"view.getJob()", "late.getJob()", "ebz.SubmissionView().getJob()",
                                 "ebz.SubmissionJob().getJob()"})
    EXPECT_EQ(eval(expression).toMap(), expected) << expression;
}

TEST_F(GuiSubmissionFormObjects, ConfigValueOfAKnownEntryAndAKeyErrorForAMisspeltOne) {
  const type::ConfigDetail& known = config::constants::configUIFontSize;
  config::ConfigManager::config(known);  // registered
  EXPECT_EQ(eval(QStringLiteral("view.getConfigValue('%1', '%2')").arg(known.area, known.key)),
            config::ConfigManager::config(known)->value());

  kilntest::RecordingLog log({config::constants::logLevelWarning});
  // Python's str() of a KeyError is the repr of its argument. The message contains single quotes,
  // so repr wraps it in double quotes, which is why they are part of the expected text.
  EXPECT_EQ(raised("view.getConfigValue('NoArea', 'NoKey')"),
            "KeyError: \"No configuration entry 'NoKey' in area 'NoArea'\"");
  EXPECT_EQ(
      raised(QStringLiteral("view.getConfigValue('%1', 'NoKey')").arg(known.area)),
      QStringLiteral("KeyError: \"No configuration entry 'NoKey' in area '%1'\"").arg(known.area));
  // One warning per failed lookup. The successful lookup ran before the recorder was made and so
  // cannot be counted.
  EXPECT_EQ(log->messages().size(), 2);
}

// ---- arguments Python makes and keeps -------------------------------------------------------

std::weak_ptr<Argument> heldArgument(const PythonQtObjectPtr& context, const char* name) {
  // Reading the attribute and dropping the reference both touch Python's reference counts, so the
  // interpreter lock is held throughout. It is declared first and therefore released after the
  // Python object has gone.
  util::python::PythonLock lock;
  const py::object object = py::reinterpret_borrow<py::module_>(context.object()).attr(name);
  // The temporary shared_ptr becomes a weak_ptr on return, so a test can watch the argument's
  // lifetime without prolonging it.
  return object.cast<std::shared_ptr<Argument>>();
}

TEST_F(GuiSubmissionFormObjects, ArgumentMadeInPythonGoesWithItsLastReference) {
  // A script may call delete_Argument() by hand. The call must not destroy the object while names
  // still refer to it, as the checks below show.
  run("made = ebz.Argument('Made', 'made/key', {'type': 'string', 'label': 'Made'})\n"
      "other = made\n"
      "made.delete_Argument()\n");
  const std::weak_ptr<Argument> made = heldArgument(context, "made");
  ASSERT_FALSE(made.expired());
  EXPECT_EQ(made.lock()->name(), "Made");
  EXPECT_EQ(made.lock()->config().value("label"), QVariant("Made"));
  EXPECT_EQ(eval("made.getValue() is None"), QVariant(true));
  // Two names held the argument. Removing the first leaves it alive through other; removing the
  // second has to free it at once, with no run of Python's collector in between.
  run("del made\n");
  EXPECT_FALSE(made.expired());
  run("del other\n");
  EXPECT_TRUE(made.expired());
}

TEST_F(GuiSubmissionFormObjects, ArgumentKeptPastItsPluginStaysUsable) {
  // type(sys) is Python's module type, so this makes an empty module and registers it under a name
  // of its own. The reference it holds lies outside the plug-in's namespace and so survives the
  // collection in TearDown().
  run("import sys\n"
      "sys.modules['__kept_form__'] = type(sys)('__kept_form__')\n"
      "sys.modules['__kept_form__'].argument = view.field('Kiln Basics', 'Priority')\n");
  // Looks the argument up through a second context and deletes the name again, so that this look
  // leaves no extra reference behind to keep the argument alive.
  const std::weak_ptr<Argument> kept = [] {
    const PythonQtObjectPtr elsewhere = util::createNewKilnPythonContext();
    elsewhere.evalScript("import sys\nargument = sys.modules['__kept_form__'].argument\n");
    const std::weak_ptr<Argument> held = heldArgument(elsewhere, "argument");
    elsewhere.evalScript("del argument\n");
    return held;
  }();
  EXPECT_FALSE(kept.expired());

  TearDown();  // the plug-in, its pages and editors go
  const PythonQtObjectPtr elsewhere = util::createNewKilnPythonContext();
  // The editor went with the plug-in, so setValue(5) is accepted without an error but has nowhere
  // to go, and getValue() gives None instead of 5.
  elsewhere.evalScript(
      "import sys\n"
      "argument = sys.modules['__kept_form__'].argument\n"
      "argument.setValue(5)\n"
      "gone = argument.getValue() is None\n");
  EXPECT_FALSE(PythonQt::self()->hadError());
  EXPECT_EQ(elsewhere.getVariable("gone"), QVariant(true));
  EXPECT_FALSE(kept.expired());
  // With both the local name and the module gone, the last owners are released and the argument
  // has to expire.
  elsewhere.evalScript("del argument\ndel sys.modules['__kept_form__']\n");
  EXPECT_TRUE(kept.expired());
}

// ---- the recorded error ---------------------------------------------------------------------

TEST(SubmissionViewErrorRecord, MakingOrCopyingRecordsAndRethrowThrowsOnce) {
  // This test has no fixture, so it clears the static record itself before it relies on it.
  SubmissionViewError::clearError();
  try {
    throw SubmissionViewError("caught here");
  } catch (const SubmissionViewError& error) {
    EXPECT_FALSE(error.isFatal());
  }
  // Making the error wrote the record, and catching it in C++ did not take it away.
  EXPECT_EQ(SubmissionViewError::lastError(), "caught here");

  SubmissionViewError::clearError();
  const SubmissionViewError original("copied");
  // Clearing between the original and the copy proves that the copy constructor records the text
  // by itself; otherwise the record below could still be the original's.
  SubmissionViewError::clearError();
  const SubmissionViewError copy(original);
  EXPECT_EQ(SubmissionViewError::lastError(), "copied");
  EXPECT_STREQ(copy.what(), "copied");

  QString thrown;
  try {
    // Throws an error with the recorded text and leaves the record empty, even though making an
    // error normally writes it. The second call below then finds nothing to throw.
    SubmissionViewError::rethrowLastError();
  } catch (const SubmissionViewError& error) {
    thrown = QString::fromUtf8(error.what());
  }
  EXPECT_EQ(thrown, "copied");
  EXPECT_TRUE(SubmissionViewError::lastError().isEmpty());
  EXPECT_NO_THROW(SubmissionViewError::rethrowLastError());
}

TEST_F(GuiSubmissionFormObjects, HookCallRaisesTheRecordedErrorOnlyAfterItsOwnFailure) {
  // Three ways a hook can end: the refusal escapes, the refusal is caught by the script, or an
  // unrelated error escapes. Just the first may reach the C++ caller as an exception.
  run("def refused():\n    late.setField('Kiln Basics', 'Priority', 1)\n"
      "def caught():\n"
      "    try:\n        late.setField('Kiln Basics', 'Priority', 1)\n"
      "    except ebz.SubmissionViewError:\n        pass\n"
      "def unrelated():\n    raise ValueError('not the form')\n");
  const auto hook = [this](const char* name) {
    return context.getVariable(name).value<PythonQtObjectPtr>();
  };
  QString message;
  try {
    SubmissionViewError::callHook(hook("refused"));
  } catch (const SubmissionViewError& error) {
    message = QString::fromUtf8(error.what());
  }
  EXPECT_EQ(message, refusal);
  EXPECT_TRUE(SubmissionViewError::lastError().isEmpty());

  // The refusal was recorded when Python raised it, but the hook then returned normally, so the
  // record alone must not make callHook() throw.
  EXPECT_NO_THROW(SubmissionViewError::callHook(hook("caught")));
  // A record left from before is not this call's failure.
  static_cast<void>(SubmissionViewError("stale"));
  // This hook does fail, while the record holds "stale" from before the call. Throwing here would
  // blame the form for a ValueError, so nothing may be thrown and the old text has to be gone
  // afterwards.
  EXPECT_NO_THROW(SubmissionViewError::callHook(hook("unrelated")));
  EXPECT_TRUE(SubmissionViewError::lastError().isEmpty());
}

}  // namespace submission_form_objects_test
