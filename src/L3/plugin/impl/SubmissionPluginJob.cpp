// The job dictionary of a submission plug-in, built in C++ from the form's values: every value
// stays data, and a step that cannot be built stops the job instead of sending part of it.

#include <QDateTime>

#include "plugin/impl/JobTree.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "plugin/impl/util/JobText.h"
#include "plugin/impl/util/PagedArguments.h"
#include "ui/SubmissionView.h"
#include "ui/dialog/Prompter.h"
#include "util/LiteralReader.h"
#include "util/python/Conversion.h"
#include "util/python/PythonLock.h"

namespace plugin::impl {

namespace {

// Why a step of the job could not be built; shown to the user.
struct JobStepError {
  QString text;
};

const QString jobBasicsPage = QStringLiteral("Kiln Basics");
const QString jobPackageKey = QStringLiteral("package");

// Keys of a loaded job that belong to its run on the farm, not to a new submission.
const QStringList runKeys = {"agendastatus",
                             "auto_migrate_count",
                             "cpustally",
                             "globalorder",
                             "id",
                             "pgrp",
                             "localorder",
                             "p_agenda_cpus",
                             "p_agenda_priority",
                             "pid",
                             "reason",
                             "serverid",
                             "sourcehost",
                             "status",
                             "subjobstatus",
                             "timecomplete",
                             "timeout",
                             "timestart",
                             "timesubmit",
                             "todo",
                             "todotally",
                             "label",
                             "lastupdate"};

// A missing page or name falls through empty map entries to a null pointer and gives an invalid
// QVariant, which callers then read as false with toBool() or 0 with toInt().
QVariant argumentValue(const Argument::PageMap& pages, const QString& page, const QString& name) {
  const std::shared_ptr<Argument> argument = pages.value(page).value(name);
  return argument ? argument->value() : QVariant();
}

// Tells only that the page holds a non-null argument under each name; whether those arguments have
// a value is left to the caller.
bool hasArguments(const Argument::PageMap& pages, const QString& page, const QStringList& names) {
  if (!pages.contains(page)) return false;
  for (const QString& name : names)
    if (!pages.value(page).value(name)) return false;
  return true;
}

// One entry for the job's callbacks list; appendCallback() puts it there.
JobTree::Pointer callbackTree(const QString& triggers, const QString& code) {
  auto callback = std::make_shared<JobTree>();
  callback->set(QStringLiteral("triggers"), triggers);
  callback->set(QStringLiteral("language"), QStringLiteral("kiln"));
  callback->set(QStringLiteral("code"), code);
  return callback;
}

// Takes the list out of the job, extends the copy and stores it back, so the job must already have
// a callbacks list, which createJob() sets up before the arguments are applied.
void appendCallback(JobTree& job, const JobTree::Pointer& callback) {
  const QVariant callbacks = job.value(QStringLiteral("callbacks"));
  // An argument may have put something else under callbacks. It is refused here because toList()
  // can turn a value that is no list into an empty one, which would drop it without a word.
  if (callbacks.typeId() != QMetaType::QVariantList)
    throw JobStepError{QStringLiteral("the job's callbacks are not a list")};
  QVariantList list = callbacks.toList();
  list.append(JobTree::held(callback));
  job.set(QStringLiteral("callbacks"), list);
}

// The form's date and time texts, or a date and time itself.
QDateTime startTimeOf(const QVariant& value) {
  if (value.typeId() == QMetaType::QDateTime) return value.toDateTime();
  const QString text = value.toString();
  // The form's own format is tried first, then ISO, so "2024/05/01 18:30" and "2024-05-01T18:30"
  // give the same local time. Text in neither form comes back as an invalid date, which the caller
  // has to test for.
  QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy/MM/dd hh:mm"));
  if (!when.isValid()) when = QDateTime::fromString(text, Qt::ISODate);
  return when;
}

// The value a "table", "int" or "bool" text stands for; a bool the form maps to texts of its
// own stays such a text.
QVariant literalOf(const Argument& argument, const QString& text) {
  // With bool_map_true set to "on", the text "on" is returned as it is and never reaches the
  // literal reader. A bool without such a mapping is read as a literal like the other types.
  if (argument.type() == QLatin1String("bool")) {
    for (const char* mapKey : {"bool_map_true", "bool_map_false"}) {
      const QVariant mapped = argument.config().value(QLatin1String(mapKey));
      if (mapped.isValid() && mapped.toString() == text) return text;
    }
  }
  // No literal is an error rather than a fallback to plain text, so a mistyped table or number
  // stops the job here.
  const std::optional<QVariant> literal = util::LiteralReader::read(text);
  if (!literal)
    throw JobStepError{
        QStringLiteral("the value '%1' of %2 is no Python literal").arg(text, argument.name())};
  // A dictionary stays open to the destinations that follow (env and env.HOME).
  if (literal->typeId() == QMetaType::QVariantMap)
    return JobTree::held(JobTree::fromMap(literal->toMap()));
  return *literal;
}

// Runs Python's str() on the exception value, so the interpreter lock must still be held.
QString pythonErrorText(const py::error_already_set& error) {
  return util::python::toQString(py::str(error.value()));
}

// Needs at least one name, since both branches take one from the list. The list is passed by value
// because the last name is removed from it: 'A', 'B' and 'C' read "Arguments 'A', 'B' & 'C' are
// required".
void showRequired(QStringList names, QWidget* parent) {
  QString title;
  QString text;
  if (names.size() == 1) {
    title = QStringLiteral("Argument %1 is required but is not currently set.").arg(names.first());
    text =
        title + QStringLiteral("\n\nYou must provide a value for this field in order to submit.");
  } else {
    const QString last = names.takeLast();
    title = QStringLiteral("Arguments %1 are required but are not currently set.\n")
                .arg(names.join(QStringLiteral(", ")) + QStringLiteral(" & %1").arg(last));
    text =
        title + QStringLiteral("\n\nYou must provide values for these fields in order to submit.");
  }
  ui::dialog::Prompter::current().information(parent, title, text);
}

}  // namespace

// Checks the required arguments, builds the job as a JobTree under the interpreter lock and stores
// its Python form as "job" in the plug-in's context, where submit() and save() pick it up. False
// means that no new "job" was stored: a required value is missing, the lock was not obtained, or a
// step or the conversion failed.
bool SubmissionPlugin::createJob(const QString& commandLine) {
  QList<std::shared_ptr<Argument>> arguments;
  // Basic pages come before type pages, and the values are set in this order, so of two arguments
  // with the same destination the type page's one is set last.
  for (const PageMap* pages : {&_basicPages, &_typePages})
    for (const auto& page : pages->values())
      for (const auto& argument : page.values())
        if (argument) arguments.append(argument);

  // Runs parallel to arguments: the text at an index belongs to the argument at that index. Each
  // text is read once here, so the required check and the build below see the same value.
  QStringList texts;
  QStringList missing;
  texts.reserve(arguments.size());
  for (const auto& argument : arguments) {
    texts.append(argument->stringValue());
    if (argument->isRequired() && texts.last().isEmpty())
      missing.append(QStringLiteral("'%1'").arg(argument->name()));
  }
  if (!missing.isEmpty()) {
    showRequired(missing, view());
    return false;
  }

  // Declared outside the locked block so that the message survives it and can be shown after the
  // lock is gone.
  std::optional<QString> failure;
  {
    util::python::PythonLock lock;
    if (!lock.held()) return false;
    try {
      // The start: the loaded job without what belonged to its run, or a new one.
      JobTree::Pointer job;
      // Both flags are needed. A loaded job with _clearCopiedParameters off starts from an empty
      // tree like a new one, and then holds just the defaults and what the form's arguments
      // supply.
      if (_fromLoadJob && _clearCopiedParameters) {
        job = JobTree::fromMap(_originalJobData);
        for (const QString& key : runKeys) job->remove(key);
        if (!job->child(jobPackageKey)) job->makeChild(jobPackageKey);
      } else {
        job = std::make_shared<JobTree>();
        job->makeChild(jobPackageKey);
      }

      // Defaults, all texts; the package as it is now (an argument may replace it later).
      job->set(QStringLiteral("callbacks"), QVariantList());
      // These are set after the loaded job was taken over, so they replace its values too: a
      // loaded priority of 50 becomes 9999 unless an argument with the destination priority sets
      // it again below.
      job->set(QStringLiteral("cpus"), QStringLiteral("1"));
      job->set(QStringLiteral("max_cpus"), QStringLiteral("-1"));
      job->set(QStringLiteral("name"), QString());
      job->set(QStringLiteral("priority"), QStringLiteral("9999"));
      job->set(QStringLiteral("prototype"), _prototype);
      job->set(QStringLiteral("retrywork"), QStringLiteral("3"));
      job->set(QStringLiteral("retrywork_delay"), QStringLiteral("5"));
      const auto package = [&job] {
        JobTree::Pointer tree = job->child(jobPackageKey);
        if (!tree) throw JobStepError{QStringLiteral("the job's package is not a dictionary")};
        return tree;
      };
      package()->set(QStringLiteral("submitType"), _submitType);
      // Without a command line neither key is touched, so a loaded job keeps the cmdline and
      // cmd_template it came with.
      if (!commandLine.isEmpty()) {
        package()->set(QStringLiteral("cmdline"), quotedValue(commandLine, u'"'));
        package()->set(QStringLiteral("cmd_template"), quotedValue(_commandTemplate, u'"'));
      }

      // The arguments, each where its destination names.
      bool rangeExecutionMade = false;
      for (qsizetype index = 0; index < arguments.size(); ++index) {
        const Argument& argument = *arguments.at(index);
        // Arguments without a destination serve the form alone or are looked up by page and name
        // further down.
        if (!argument.hasDestination()) continue;
        QString text = texts.at(index);
        const QString destination = argument.destination();
        // If the value is invalid as well, the text stays empty and, unless a job is being
        // modified, the default of 3 or 5 set above stands.
        if (text.isEmpty() && (destination == QLatin1String("retrywork") ||
                               destination == QLatin1String("retrywork_delay"))) {
          const QVariant value = argument.value();
          if (value.isValid()) text = value.toString();  // a retry count or delay of 0 is kept
        }
        // The flag lets only the first such argument make the dictionary, even one whose text is
        // empty, so that a second one does not make it again.
        if (destination.startsWith(QLatin1String("package.range_execution")) &&
            !rangeExecutionMade) {
          package()->makeChild(QStringLiteral("range_execution"));
          rangeExecutionMade = true;
        }
        const bool empty = text.isEmpty();
        // An empty text normally means that the default or loaded value stays. When modifying it
        // goes on, and a plain text is then written as empty, while paths and literals still skip
        // it below.
        if ((empty && !_modify) || destination.isEmpty()) continue;

        const QStringList parts = destination.split(u'.');
        // For env.HOME this makes env when the job has none. An env that exists but is no
        // dictionary is left alone and ends in the error below.
        if (parts.size() >= 2 && parts.first() != jobPackageKey && !job->contains(parts.first()))
          job->makeChild(parts.first());
        JobTree::Pointer parent;
        QString key;
        // Just the first part is resolved here and the rest stays one key: package.a.b is set on
        // the package under a.b.
        if (destination.startsWith(QLatin1String("package."))) {
          parent = package();
          key = QString(destination).remove(QStringLiteral("package."));
        } else if (parts.size() == 1) {
          parent = job;
          key = destination;
        } else {
          // Destinations of more than three parts end at the third.
          parent = job->child(parts.at(0));
          // With env.HOME the parent is env and the key HOME; with a.b.c.d the parent is b inside
          // a and the key c. Only the first part was made above, so a missing b leaves the parent
          // null and stops the job.
          if (parent && parts.size() >= 3) parent = parent->child(parts.at(1));
          key = parts.at(parts.size() >= 3 ? 2 : 1);
          if (!parent)
            throw JobStepError{
                QStringLiteral("the job has no dictionary for the destination '%1' of %2")
                    .arg(destination, argument.name())};
        }

        const QString& type = argument.type();
        // The marker is put around the path as plain text. applyToArguments() takes it off again
        // when such a job is loaded back into a form.
        if ((type == QLatin1String("path") || type == QLatin1String("combo_path")) &&
            argument.useConvertPath()) {
          if (!empty)
            parent->set(key,
                        QStringLiteral("ZX_CONVERT_PATH(\"%1\")").arg(quotedValue(text, u'\'')));
        } else if (type == QLatin1String("table") || type == QLatin1String("int") ||
                   type == QLatin1String("bool")) {
          // An empty text gets this far only when modifying. It is skipped, since it is no literal
          // and literalOf() would stop the whole job over it.
          if (!empty) parent->set(key, literalOf(argument, text));
        } else {
          parent->set(key, quotedValue(text, u'\''));
        }
      }

      // The live namespace of the plug-in's context: the finished job is stored into this same
      // dictionary at the end.
      const py::dict globals =
          py::reinterpret_borrow<py::module_>(_pythonContext.object()).attr("__dict__");
      // Looked up when a step needs it, so a job without delayed start, range or command list can
      // be built while zx is not loaded.
      const auto zx = [&globals] {
        if (!globals.contains("zx"))
          throw JobStepError{QStringLiteral("the farm's Python package zx is not loaded")};
        return py::object(globals["zx"]);
      };

      // A delayed start: submitted blocked, unblocking itself at the farm's time of the start.
      const QString delayPage = QStringLiteral("Delayed Start");
      if (hasArguments(_basicPages, delayPage, {"Delay", "Start Time"}) &&
          argumentValue(_basicPages, delayPage, QStringLiteral("Delay")).toBool()) {
        const QDateTime when =
            startTimeOf(argumentValue(_basicPages, delayPage, QStringLiteral("Start Time")));
        if (!when.isValid()) throw JobStepError{QStringLiteral("the start time is not valid")};
        // The farm counts seconds from an epoch of its own. With a start at 1700000000 Unix
        // seconds and an offset of 1000000000, the trigger becomes dummy-time-self-700000000;
        // milliseconds are cut off, not rounded.
        const qlonglong offset = zx().attr("ZX_TIME_EPOCH_OFFSET").cast<qlonglong>();
        const qlonglong farmStart = when.toMSecsSinceEpoch() / 1000 - offset;
        appendCallback(*job, callbackTree(QStringLiteral("dummy-time-self-%1").arg(farmStart),
                                          QStringLiteral("unblock-self")));
        job->set(QStringLiteral("status"), QStringLiteral("blocked"));
      }

      // Time-outs fail the instance or the agenda item that runs out of time.
      const QString controlPage = QStringLiteral("Advanced Job Control");
      if (_basicPages.contains(controlPage)) {
        // A missing argument or a text that is no integer reads as 0 and adds no callback. The two
        // time-outs are tested separately, so a job can carry both callbacks.
        if (argumentValue(_basicPages, controlPage, QStringLiteral("Instance Timeout")).toInt() > 0)
          appendCallback(*job, callbackTree(QStringLiteral("timeout-subjob-self-*"),
                                            QStringLiteral("fail-subjob-self")));
        if (argumentValue(_basicPages, controlPage, QStringLiteral("Agenda (Frame) Timeout"))
                .toInt() > 0)
          appendCallback(*job, callbackTree(QStringLiteral("timeout-work-self-*"),
                                            QStringLiteral("fail-work-self")));
      }

      // The agenda: the range's frames, chunks or partitions, or one item per command.
      const QString commandsPage = QStringLiteral("Commands");
      const QString commandsName = QStringLiteral("Commands (one per line)");
      // When neither branch applies no agenda is set, and a loaded job keeps the one it brought
      // along. Modifying skips the range branch but can still reach the command list.
      if (_hasRange && !_modify) {
        const auto basic = [this](const char* name) {
          return getStringFromPagedArgumentMap(jobBasicsPage, QLatin1String(name), _basicPages);
        };
        const QString range = basic("Range");
        const QString order = basic("Range Execution Order");
        const py::bool_ binary(order == QLatin1String("Binary Sort"));
        // The range as its single-quoted literal reads, escapes decoded like every other text.
        const py::str rangeText = util::python::toPython(quotedValue(range, u'\''));
        py::object agenda;
        QString mode;
        QString sizeText;
        // Without batching the mode stays empty, which leads to genframes below whatever the form
        // holds.
        if (_canBatch) {
          sizeText = basic("Range Execution Size");
          mode = basic("Range Execution Mode");
        }
        if (mode == QLatin1String("Batch") || mode == QLatin1String("Partitions")) {
          bool whole = false;
          // Surrounding blanks are accepted, so " 10 " gives 10, while "2.5" and an empty text
          // stop the job. Zero and negative numbers are whole too and go on to zx.
          const qlonglong size = sizeText.trimmed().toLongLong(&whole);
          if (!whole)
            throw JobStepError{QStringLiteral("the range execution size '%1' is not a whole number")
                                   .arg(sizeText)};
          agenda = zx().attr(mode == QLatin1String("Batch") ? "genchunks" : "genpartitions")(
              size, rangeText, py::arg("binarySort") = binary);
        } else {
          agenda = zx().attr("genframes")(rangeText, py::arg("binarySort") = binary);
        }
        // Reverses the generated agenda in place, after any batching, so the order of the chunks
        // is turned and not the frames inside them.
        if (order.compare(QLatin1String("descending"), Qt::CaseInsensitive) == 0)
          agenda.attr("reverse")();
        // PythonQtObjectPtr takes a reference of its own, which keeps the agenda alive after the
        // local py::object is gone.
        job->set(QStringLiteral("agenda"), QVariant::fromValue(PythonQtObjectPtr(agenda.ptr())));
      } else if (_prototype == QLatin1String("cmdmulti") &&
                 hasArguments(_typePages, commandsPage, {commandsName})) {
        // Splits at the two characters backslash and n, not at a line break; loadFromJob() joins
        // with the same pair. Escapes are decoded per command afterwards, and an empty text still
        // gives one item with an empty command.
        const QStringList commands = argumentValue(_typePages, commandsPage, commandsName)
                                         .toString()
                                         .split(QStringLiteral("\\n"));
        const py::object work = zx().attr("Work");
        // Created at its final size with empty slots, so the loop has to fill every index before
        // the list is used.
        py::list agenda(commands.size());
        const py::str nameKey("name");
        const py::str packageKey("package");
        const py::str cmdlineKey("cmdline");
        for (qsizetype i = 0; i < commands.size(); ++i) {
          py::dict item;
          item[nameKey] = util::python::toPython(QStringLiteral("task%1").arg(i + 1));
          py::dict itemPackage;
          itemPackage[cmdlineKey] = util::python::toPython(quotedValue(commands.at(i), u'\''));
          item[packageKey] = itemPackage;
          // PyList_SET_ITEM steals the reference, hence the release(); without it the item would
          // be freed while the list still points to it. Items are named from 1, so index 0 holds
          // task1.
          PyList_SET_ITEM(agenda.ptr(), i, work(item).release().ptr());
        }
        job->set(QStringLiteral("agenda"), QVariant::fromValue(PythonQtObjectPtr(agenda.ptr())));
      }

      const PythonQtObjectPtr made = job->toPython();
      // A failed conversion ends here with false and without the message box below.
      if (made.isNull()) return false;
      // The last step that can fail, so an error anywhere above leaves the context's previous job
      // in place.
      globals["job"] = py::reinterpret_borrow<py::object>(made.object());
    } catch (const JobStepError& error) {
      failure = error.text;
    } catch (const py::error_already_set& error) {
      failure = pythonErrorText(error);
    } catch (const py::cast_error& error) {
      // Comes from a Python value of the wrong type, for instance an epoch offset that is no
      // integer.
      failure = QString::fromUtf8(error.what());
    }
  }
  if (!failure) return true;
  // Shown without the interpreter lock: other threads' Python runs while the box is up.
  ui::dialog::Prompter::current().warning(
      view(), QStringLiteral("Job creation failed"),
      QStringLiteral("Could not build the job: %1").arg(*failure));
  return false;
}

}  // namespace plugin::impl
