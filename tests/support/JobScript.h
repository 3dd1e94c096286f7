/*
 * Turns a submission form into Python source text that builds the dictionary "job". The order of
 * the lines carries the meaning, since later assignments win: first the starting dictionary, then
 * defaults, then the form's arguments, then callbacks for delay and timeouts, and last the agenda.
 * Building the text does not run it, but for a reloaded job it already sets a variable in the
 * plug-in's Python context, so the script has to be evaluated in that same context.
 */
#pragma once

// The job script a submission plug-in's job dictionary was first defined by: Python lines built
// from the form's values, step by step, and evaluated once in the plug-in's context. Tests hold
// the dictionary built in C++ against the one this script leaves in "job"; the benchmark times
// both. Values are escaped for their literals, so the script is valid wherever Python reads the
// escapes in it.

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include "plugin/impl/SubmissionPlugin.h"
#include "plugin/impl/util/PagedArguments.h"

namespace kilntest {

// Backslash runs before the quote or at the end doubled, then the quotes escaped.
inline QString escapeForLiteral(QString text, QChar quote) {
  const QString q = QRegularExpression::escape(QString(quote));
  // Only backslashes that would touch a quote are doubled; others stay, so Python still reads \n
  // in the text as an escape. With a double quote, a\"b becomes a\\"b here and a\\\"b below, which
  // Python reads back as a\"b. Doing the quotes first would double the backslashes added for them.
  text.replace(QRegularExpression(QStringLiteral("(\\\\+)(?=%1|\\z)").arg(q)),
               QStringLiteral("\\1\\1"));
  return text.replace(quote, QStringLiteral("\\") + quote);
}

inline QString jobScriptLine(const QString& target, const QString& value) {
  return target + QStringLiteral(" = ") + value;
}

// The script's lines; for a reloaded job, "job" is set to the loaded data first, as the script
// expected it.
inline QString jobScript(const plugin::impl::SubmissionPlugin& plugin, const QString& commandLine) {
  using plugin::Argument;
  const auto& basic = plugin.basicPages();
  const auto& own = plugin.typePages();
  QStringList lines;
  // Both conditions are needed: a reloaded job whose copied parameters are not to be cleared
  // starts from an empty dictionary like a new one.
  if (plugin.fromLoadJob() && plugin.clearCopiedParameters()) {
    plugin.pythonContext().addVariable(QStringLiteral("job"), plugin.originalJobData());
    // Each deletion is guarded, because del on a missing key raises an error and would end the
    // whole script.
    for (const char* key : {"agendastatus",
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
                            "lastupdate"})
      lines << QStringLiteral("if '%1' in job:    del job['%1']").arg(QLatin1String(key));
  } else {
    lines << "job = dict()"
          << "job['package'] = dict()";
  }
  // Defaults that the arguments below may overwrite. On reloaded data they also replace the loaded
  // values, callbacks included. The 'package' entry must exist by now: the new dictionary makes it
  // above, reloaded data has to bring it.
  lines << "job['callbacks'] = []"
        << "job['cpus'] = '1'"
        << "job['max_cpus'] = '-1'"
        << "job['name'] = ''"
        << "job['priority'] = '9999'"
        << QStringLiteral("job['prototype'] = '%1'").arg(plugin.prototype())
        << "job['retrywork'] = '3'"
        << "job['retrywork_delay'] = '5'"
        << QStringLiteral("job['package']['submitType'] = '%1'").arg(plugin.submitType());
  if (!commandLine.isEmpty()) {
    lines << QStringLiteral("job['package']['cmdline'] = \"%1\"")
                 .arg(escapeForLiteral(commandLine, u'"'));
    lines << QStringLiteral("job['package']['cmd_template'] = \"%1\"")
                 .arg(escapeForLiteral(plugin.commandTemplate(), u'"'));
  }
  // Set once the range_execution dictionary is made; a second dict() line would discard what an
  // earlier argument had put under that key.
  bool rangeMade = false;
  // The type's own pages come second, so their value wins where both pages write to the same
  // destination.
  for (const auto* pages : {&basic, &own}) {
    for (const auto& page : pages->values()) {
      for (const auto& argument : page.values()) {
        if (!argument->hasDestination()) continue;
        QString text = argument->stringValue();
        QString destination = argument->destination();
        // The two retry settings fall back on the raw value when their text is empty, so a value
        // that has no text form is still written.
        if (text.isEmpty() && argument->value().isValid() &&
            (destination == "retrywork" || destination == "retrywork_delay"))
          text = argument->value().toString();
        if (destination.startsWith("package.range_execution") && !rangeMade) {
          lines << "job['package']['range_execution'] = dict()";
          rangeMade = true;
        }
        // An empty field leaves the default alone on submission. When modifying, it goes on, so
        // that a text field can be cleared.
        if (text.isEmpty() && !plugin.modify()) continue;
        if (destination.isEmpty()) continue;
        const QStringList parts = destination.split('.');
        // The parent dictionary is made only if missing, which keeps entries that earlier
        // arguments stored in it.
        if (destination.contains('.') && parts.size() >= 2 && parts[0] != "package")
          lines
              << QStringLiteral("if '%1' not in job:   \n    job['%1'] = dict() \n").arg(parts[0]);
        QString target;
        // Only the prefix is taken off, and dots after it stay in the key: "package.a.b" gives
        // job['package']['a.b'], whereas "a.b" gives job['a']['b'].
        if (destination.startsWith("package."))
          target = QStringLiteral("job['package']['%1']").arg(destination.remove("package."));
        else if (parts.size() == 1)
          target = QStringLiteral("job['%1']").arg(parts[0]);
        else if (parts.size() == 2)
          target = QStringLiteral("job['%1']['%2']").arg(parts[0], parts[1]);
        else
          target = QStringLiteral("job['%1']['%2']['%3']").arg(parts[0], parts[1], parts[2]);
        const QString type = argument->type();
        if ((type == "path" || type == "combo_path") && argument->useConvertPath()) {
          // The call is stored as text, not run by this script. The outer literal is
          // single-quoted, so single quotes are the ones escaped. An empty text gives a blank
          // line, as an assignment without a right side would be a syntax error.
          lines << (text.isEmpty()
                        ? QString()
                        : jobScriptLine(target, QStringLiteral("'ZX_CONVERT_PATH(\"%1\")'")
                                                    .arg(escapeForLiteral(text, u'\''))));
        } else if (type == "table" || type == "int" || type == "bool") {
          // Written without quotes, so the text has to be a valid Python expression by itself.
          lines << (text.isEmpty() ? QString() : jobScriptLine(target, text));
        } else {
          // The added space keeps the text's end away from the closing quotes, and the slice takes
          // it off again; an empty text thus yields an empty string.
          lines << jobScriptLine(
              target, QStringLiteral("'''%1 '''[:-1]").arg(escapeForLiteral(text, u'\'')));
        }
      }
    }
  }
  // Dereferences the argument without a check, so call it only after has() has confirmed page and
  // name.
  const auto value = [](const auto& pages, const char* page, const char* name) {
    return pages.value(QLatin1String(page)).value(QLatin1String(name))->value();
  };
  const auto has = [](const auto& pages, const char* page, const char* name) {
    return pages.contains(QLatin1String(page)) &&
           pages.value(QLatin1String(page)).value(QLatin1String(name)) != nullptr;
  };
  if (has(basic, "Delayed Start", "Delay") && has(basic, "Delayed Start", "Start Time") &&
      value(basic, "Delayed Start", "Delay").toBool()) {
    const QDateTime when = QDateTime::fromString(
        value(basic, "Delayed Start", "Start Time").toString(), QStringLiteral("yyyy/MM/dd hh:mm"));
    // Milliseconds become whole seconds here, and the script itself subtracts the farm's epoch
    // offset. The callback and the blocked status belong together: the job waits blocked until the
    // time trigger unblocks it.
    lines << QStringLiteral("start_time = %1").arg(when.toMSecsSinceEpoch() / 1000)
          << "kiln_start_time = int(start_time) - zx.ZX_TIME_EPOCH_OFFSET"
          << "delay_cb = {'triggers': 'dummy-time-self-%d' % kiln_start_time, 'language': 'kiln', "
             "'code':     'unblock-self'}"
          << "job['callbacks'].append(delay_cb)"
          << "job['status'] = 'blocked'";
  }
  if (basic.contains("Advanced Job Control")) {
    // A timeout of zero or less adds no callback.
    if (has(basic, "Advanced Job Control", "Instance Timeout") &&
        value(basic, "Advanced Job Control", "Instance Timeout").toInt() > 0)
      lines << "subjob_timeout_cb = {'triggers': 'timeout-subjob-self-*', 'language': 'kiln', "
               "'code':     'fail-subjob-self'}"
            << "job['callbacks'].append(subjob_timeout_cb)";
    if (has(basic, "Advanced Job Control", "Agenda (Frame) Timeout") &&
        value(basic, "Advanced Job Control", "Agenda (Frame) Timeout").toInt() > 0)
      lines << "work_timeout_cb = {'triggers': 'timeout-work-self-*', 'language': 'kiln', "
               "'code':     'fail-work-self'}"
            << "job['callbacks'].append(work_timeout_cb)";
  }
  using plugin::impl::getStringFromPagedArgumentMap;
  // When modifying, no agenda is generated from the range.
  if (plugin.hasRange() && !plugin.modify()) {
    const QString page = QStringLiteral("Kiln Basics");
    const QString range =
        escapeForLiteral(getStringFromPagedArgumentMap(page, "Range", basic), u'\'');
    const QString order = getStringFromPagedArgumentMap(page, "Range Execution Order", basic);
    const QString binary = order == "Binary Sort" ? "True" : "False";
    // A plug-in that cannot batch gets an empty mode and so ends up with genframes, one of the
    // three agenda forms.
    const QString mode =
        plugin.canBatch() ? getStringFromPagedArgumentMap(page, "Range Execution Mode", basic) : "";
    // Mode "Batch" with size 5 and range 1-20 gives zx.genchunks(5, '1-20', binarySort=False). The
    // size is put in unquoted and must be a number.
    if (mode == "Batch" || mode == "Partitions")
      lines << QStringLiteral("job['agenda'] = zx.%1(%2, '%3', binarySort=%4)")
                   .arg(QString(mode == "Batch" ? "genchunks" : "genpartitions"),
                        getStringFromPagedArgumentMap(page, "Range Execution Size", basic), range,
                        binary);
    else
      lines
          << QStringLiteral("job['agenda'] = zx.genframes('%1', binarySort=%2)").arg(range, binary);
    // Reverses the finished list, so in batches the order of the chunks turns round.
    if (order.compare("descending", Qt::CaseInsensitive) == 0) lines << "job['agenda'].reverse()";
  } else if (plugin.prototype() == "cmdmulti" && has(own, "Commands", "Commands (one per line)")) {
    lines << "job['agenda'] = []";
    // Splits at the two characters backslash and n, not at a line break: echo a\necho b gives two
    // commands.
    const QStringList pieces =
        value(own, "Commands", "Commands (one per line)").toString().split(QStringLiteral("\\n"));
    // Tasks are numbered from 1, and an empty piece still makes a task. The command is filled in
    // last, so a %1 inside it is not taken for a placeholder.
    for (qsizetype i = 0; i < pieces.size(); ++i)
      lines << QStringLiteral(
                   "job['agenda'].append(zx.Work({'name': 'task%1', 'package': {'cmdline': "
                   "'''%2 '''[:-1]}}))")
                   .arg(i + 1)
                   .arg(escapeForLiteral(pieces[i], u'\''));
  }
  // Empty entries become blank lines, which Python skips.
  return lines.join('\n');
}

}  // namespace kilntest
