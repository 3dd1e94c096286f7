// The command line of the submission form: the plug-in's template filled in its own Python
// context. Values enter the context as data only (variables and dictionary values), never as
// source text.

#include <QRegularExpression>
#include <QTextEdit>
#include <map>

#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "type/Path.h"
#include "ui/SubmissionView.h"
#include "util/Strings.h"
#include "util/python/Conversion.h"
#include "util/python/PythonLock.h"

namespace ui {

namespace c = config::constants;
using plugin::Argument;

namespace {

// Arguments by name, later pages' over earlier ones', walked in ascending order of name.
using FlatArguments = QMap<QString, std::shared_ptr<Argument>>;

// insert() replaces, so when two pages hold the same name the argument of the page visited last is
// the one kept.
FlatArguments flattened(const Argument::PageMap& pages) {
  FlatArguments flat;
  for (const auto& [page, arguments] : pages)
    for (const auto& [name, argument] : arguments) flat.insert(name, argument);
  return flat;
}

// Path values are the ones that get escaped, in argvForm for each build and in
// buildCommandLineDict for submission only.
bool isPathType(const QString& type) {
  return type == QLatin1String("path") || type == QLatin1String("combo_path");
}

// The argument as "argv" holds it: flag, separator and value; empty when it has none.
QString argvForm(const Argument& argument) {
  const QString text = argument.stringValue();
  // An argument without a value and one without a command-line flag both stay out of "argv".
  if (text.isEmpty() || argument.commandLineArgument().isEmpty()) return {};
  const bool isBool = argument.value().typeId() == QMetaType::Bool;
  // A true bool gives its bare flag and no value. A false one leaves flag and value empty, so the
  // next check drops it.
  const QString flag = isBool ? (argument.value().toBool() ? argument.nameOrArgument() : QString())
                              : argument.nameOrArgument();
  QString value = isBool ? QString() : isPathType(argument.type()) ? util::escape(text) : text;
  if (flag.isEmpty() && value.isEmpty()) return {};
  // The quotes go on after the escaping, so they are not escaped themselves. With flag "-o",
  // separator " " and text "a.exr" the result is -o "a.exr".
  if (argument.quote()) value = QStringLiteral("\"%1\"").arg(value);
  return flag + argument.argValueSeparator() + value;
}

// The argument's variable in the context: its name with the characters a name cannot hold
// turned into "_".
QString variableName(QString name) {
  // "out-file (x)" becomes "out_file__x_". Different names can meet in one variable, "a-b" and
  // "a.b" for example, and the one written last keeps it.
  for (const QChar ch : {u'.', u'-', u')', u'(', u' '}) name.replace(ch, u'_');
  return name;
}

// Gives "KeyError: 'frames'" for a template that asks for a key nobody supplied. Call it with the
// Python lock held, since it reads Python objects.
QString pythonErrorText(const py::error_already_set& error) {
  return util::python::toQString(py::str(error.type().attr("__name__"))) + QStringLiteral(": ") +
         util::python::toQString(py::str(error.value()));
}

// PyModule_GetDict lends its reference, hence the borrow. The result is the context's live
// namespace, so assigning to it sets variables there. The caller must hold the Python lock.
py::dict contextNamespace(const PythonQtObjectPtr& context) {
  return py::reinterpret_borrow<py::dict>(PyModule_GetDict(context.object()));
}

const QRegularExpression& whiteSpaceRuns() {
  static const QRegularExpression runs(QStringLiteral("\\s+"));
  return runs;
}

}  // namespace

// Works in two passes: the type pages' arguments are joined into "argv", then all pages fill a
// dictionary that Python's % operator applies to the template. With "render %(argv)s" and an argv
// of "-f 1" the result is "render -f 1".
QString SubmissionView::buildCommandLine(bool forSubmission) {
  // Cleared first, so the error tells of this build alone; commandLineForJob reads it right after
  // the call.
  _commandLineError.reset();
  QStringList forms;
  // Only the type pages feed "argv". Basic arguments reach the template through their own
  // dictionary keys.
  const FlatArguments own = flattened(_typePages);
  for (auto entry = own.cbegin(); entry != own.cend(); ++entry) {
    EBZ_ASSERT(entry.value(), QStringLiteral("Invalid argument"));
    const QString form = argvForm(*entry.value());
    if (!form.isEmpty()) forms.append(form);
  }
  const QString argv = forms.join(u' ');

  QString result;
  const QString commandTemplate = _plugin ? _plugin->commandTemplate() : QString();
  if (!commandTemplate.isEmpty() && !_modify && !_context.isNull()) {
    util::python::PythonLock lock;
    if (!lock.held()) return {};
    const py::dict names = contextNamespace(_context);
    // Stored in the context as well as used here: commandLineChanged reads "command_template" back
    // from it.
    names["command_template"] = util::python::toPython(commandTemplate);
    // A template that cannot be filled leaves no earlier command line behind for Submit.
    names["command"] = py::str();
    py::dict commandDict;
    commandDict["argv"] = util::python::toPython(argv);
    // Basic pages go first, so a type page's argument with the same dictionary key replaces the
    // basic one.
    for (const PageMap* pages : {&_basicPages, &_typePages}) {
      const FlatArguments flat = flattened(*pages);
      for (auto entry = flat.cbegin(); entry != flat.cend(); ++entry) {
        EBZ_ASSERT(entry.value(), QStringLiteral("Invalid argument"));
        // This call also sets the argument's variable in the context, so the walk is needed even
        // for arguments the template never names.
        const QString text = buildCommandLineDict(entry.key(), entry.value(), forSubmission);
        commandDict[util::python::toPython(entry.value()->nameOrArgument())] =
            util::python::toPython(text);
      }
    }
    names["commandDict"] = commandDict;
    try {
      // command = command_template % commandDict
      const py::object filled = py::reinterpret_steal<py::object>(
          PyNumber_Remainder(py::object(names["command_template"]).ptr(), commandDict.ptr()));
      // A null result means Python has an error set. The exception takes that error over, so it
      // does not linger in the interpreter and the catch below can turn it into text.
      if (!filled) throw py::error_already_set();
      names["command"] = filled;
      result = util::python::toQString(py::str(filled));
    } catch (const py::error_already_set& error) {
      _commandLineError = pythonErrorText(error);
    }
  }
  // Line breaks count as white space too, so a template written over several lines comes out as
  // one line.
  return result.replace(whiteSpaceRuns(), QStringLiteral(" "));
}

// The context variable gets the typed value, while the returned entry is text. The text is
// returned even when the variable could not be set.
QString SubmissionView::buildCommandLineDict(const QString& name,
                                             const std::shared_ptr<Argument>& argument,
                                             bool forSubmission) {
  EBZ_ASSERT(argument, QStringLiteral("Invalid argument"));
  const QVariant value = argument->value();
  {
    util::python::PythonLock lock;
    if (lock.held() && !_context.isNull()) {
      const py::dict names = contextNamespace(_context);
      const py::str variable = util::python::toPython(variableName(name));
      try {
        // A path as the application's Path object, a copy of the argument's value.
        names[variable] = value.userType() == qMetaTypeId<type::Path>()
                              ? py::cast(value.value<type::Path>())
                              : util::python::toPython(value);
        // A table becomes a dictionary by a call; the name stays out of any source text.
        if (argument->type() == c::stringTypeTable)
          names[variable] = py::module_::import("builtins").attr("dict")(names[variable]);
      } catch (const py::error_already_set&) {
        // A value Python cannot take is reported and passed over, so one argument does not stop
        // the whole command line.
        util::python::printError();
      } catch (const py::cast_error&) {
        util::python::printError();  // the application's classes are not bound
      }
    }
  }
  const QString text = argument->stringValue(value);
  // The line shown in the form is built with forSubmission false and so has its paths unescaped
  // here.
  return forSubmission && isPathType(argument->type()) ? util::escape(text) : text;
}

void SubmissionView::updateCommandLine() {
  if (_plugin && !_plugin->commandTemplate().isEmpty()) {
    const QString commandLine = buildCommandLine(false);
    // setPlainText would emit textChanged; blocked, the form's own refresh cannot pass for an edit
    // by the user.
    const QSignalBlocker blocker(_commandLineText);
    _commandLineText->setPlainText(commandLine);
  }
  checkHaveRequiredArgumentsSet();
}

// The way back from text to editors: each argument looks for its own tokens in the edited line,
// and those found are set in a second pass. Needs the "command_template" variable that
// buildCommandLine leaves in the context.
void SubmissionView::commandLineChanged() {
  const QString commandTemplate =
      _context.getVariable(QStringLiteral("command_template")).toString();
  EBZ_ASSERT(
      !commandTemplate.isEmpty(),
      QStringLiteral("The command template is empty in submission view for '%1'").arg(_typeName));
  const QString text = _commandLineText->toPlainText();
  const FlatArguments all = flattened(_allPages);
  std::map<QStringList, std::shared_ptr<Argument>> found;
  for (auto entry = all.cbegin(); entry != all.cend(); ++entry) {
    const std::shared_ptr<Argument>& argument = entry.value();
    EBZ_ASSERT(argument, QStringLiteral("Invalid argument"));
    const QStringList tokens = argument->extractFromCommandLine(text);
    if (!tokens.isEmpty()) {
      // Keyed by the tokens, so the second pass runs in token order, and of two arguments that
      // claim the same tokens the later name stays.
      found[tokens] = argument;
      continue;
    }
    // A flag missing from the text clears its argument, so deleting it from the line also empties
    // the editor.
    if (argument->hasCommandLineArgument()) argument->setStringValue(QString(), false);
    // The argument named "Command" takes the whole text when it finds no tokens of its own.
    if (argument->name() == QLatin1String("Command")) argument->setStringValue(text, true);
  }
  for (auto& [tokens, argument] : found) {
    EBZ_ASSERT(!tokens.isEmpty(),
               QStringLiteral("No command line tokens in command template for submission view "
                              "'%1'")
                   .arg(_typeName));
    // The next step drops the first token as the flag, so it must really be this argument's flag
    // and not part of a value.
    EBZ_ASSERT(tokens.first() == argument->nameOrArgument(),
               QStringLiteral("The first flag '%1' is not the argument name '%2' in submission "
                              "view '%3'")
                   .arg(tokens.first(), argument->nameOrArgument(), _typeName));
    // Tokens "-f", "1", "10" set the value "1 10".
    argument->setStringValue(tokens.mid(1).join(u' '), true);
  }
  checkHaveRequiredArgumentsSet();
}

}  // namespace ui
