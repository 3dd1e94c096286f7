/*
 * Turns the changed arguments of a submission form into one modify request for a list of jobs. A
 * table built on first use maps each parameter name to a job field name and a setter.
 * fillModifyCommand collects the job ids first, then walks the pages: for each changed argument it
 * lists the field name in the command and lets the setter write the value into one shared ZxJob,
 * which is attached at the end. modifyJobs sends the result and warns the user when the call
 * fails.
 */
#include "plugin/impl/util/ModifyJob.h"

#include "ZxField.h"
#include "ZxJob.h"
#include "ZxJobId.h"
#include "ZxModifyCommand.h"
#include "exception/EbzAssert.h"
#include "ui/dialog/Prompter.h"
#include "util/Strings.h"
#include "zxcommand.h"

namespace plugin::impl {

namespace {

// The field token serves twice, as the text #field and as the ZxJob method the setter calls, so
// the name listed in the request and the member written cannot drift apart.
#define KILN_MODIFY_TEXT(parameter, field)                                              \
  {                                                                                     \
    QStringLiteral(parameter), {                                                        \
      ZxString(#field),                                                                 \
          [](ZxJob& job, const QVariant& value) { job.field(util::toZxString(value)); } \
    }                                                                                   \
  }
// QVariant::toInt gives 0 for a value that does not convert, so such a value is written as 0.
#define KILN_MODIFY_INT(parameter, field)                                                   \
  {                                                                                         \
    QStringLiteral(parameter), {                                                            \
      ZxString(#field), [](ZxJob& job, const QVariant& value) { job.field(value.toInt()); } \
    }                                                                                       \
  }

// Every variable of the map, in ascending key order; set, so a repeated name keeps one place.
void setEnvironment(ZxJob& job, const QVariant& value) {
  const QVariantMap variables = value.toMap();
  for (auto variable = variables.cbegin(); variable != variables.cend(); ++variable)
    job.env().set(util::toZxString(variable.key()), util::toZxString(variable.value()));
}

// The keys must match the names of the form's arguments letter for letter, since fillModifyCommand
// looks them up by name; a further modifiable argument needs its own row here.
ModifyTable makeModifyTable() {
  return {
      KILN_MODIFY_TEXT("Job Name", name),
      KILN_MODIFY_INT("Priority", priority),
      KILN_MODIFY_INT("Instances", cpus),
      KILN_MODIFY_INT("Max Instances", max_cpus),
      KILN_MODIFY_INT("Retries", retrywork),
      KILN_MODIFY_INT("Retry Delay", retrywork_delay),
      KILN_MODIFY_TEXT("Hosts", hosts),
      KILN_MODIFY_TEXT("Groups", groups),
      KILN_MODIFY_TEXT("Omit Hosts", omithosts),
      KILN_MODIFY_TEXT("Omit Groups", omitgroups),
      KILN_MODIFY_TEXT("Priority Cluster", cluster),
      KILN_MODIFY_TEXT("Host Order", hostorder),
      KILN_MODIFY_TEXT("Requirements", requirements),
      KILN_MODIFY_TEXT("Reservations", reservations),
      KILN_MODIFY_TEXT("Restrictions", restrictions),
      KILN_MODIFY_INT("Process Group", pgrp),
      KILN_MODIFY_INT("Instance Timeout", timeout),
      KILN_MODIFY_INT("Agenda (Frame) Timeout", agenda_timeout),
      KILN_MODIFY_TEXT("Show", prod_show),
      KILN_MODIFY_TEXT("Sequence", prod_seq),
      KILN_MODIFY_TEXT("Shot", prod_shot),
      KILN_MODIFY_TEXT("Department", prod_dept),
      KILN_MODIFY_TEXT("Client", prod_client),
      KILN_MODIFY_TEXT("Custom Tag 1", prod_custom1),
      KILN_MODIFY_TEXT("Custom Tag 2", prod_custom2),
      KILN_MODIFY_TEXT("Custom Tag 3", prod_custom3),
      KILN_MODIFY_TEXT("Custom Tag 4", prod_custom4),
      KILN_MODIFY_TEXT("Custom Tag 5", prod_custom5),
      KILN_MODIFY_TEXT("Job Pre-flight", preflights),
      KILN_MODIFY_TEXT("Job Post-flight", postflights),
      KILN_MODIFY_TEXT("Agenda Pre-flight", agenda_preflights),
      KILN_MODIFY_TEXT("Agenda Post-flight", agenda_postflights),
      KILN_MODIFY_TEXT("Account", account),
      KILN_MODIFY_TEXT("Notes", notes),
      {QStringLiteral("Environment Variables"), {ZxString("env"), &setEnvironment}},
  };
}

#undef KILN_MODIFY_TEXT
#undef KILN_MODIFY_INT

}  // namespace

const ModifyTable& buildParameterToModifyParameterMap() {
  // The function-local static is initialised once even when several threads arrive together, and
  // the returned reference stays valid for later callers.
  static const ModifyTable table = makeModifyTable();
  return table;
}

bool fillModifyCommand(const QStringList& jobIds, const Argument::PageMap& pages,
                       ZxModifyCommand& command) {
  ZxJobIdList& ids = command.jobids();
  for (const QString& text : jobIds) {
    bool parsed = false;
    const int id = text.toInt(&parsed, 10);
    // The whole text must be a decimal number: of "12", "12a", "0" and "-3" only 12 is taken.
    if (parsed && id > 0) ids.append(new ZxJobId(id));
  }
  // Leaves before any field is listed; modifyJobs then sends nothing and shows no message.
  if (ids.length() == 0) return false;

  const ModifyTable& table = buildParameterToModifyParameterMap();
  ZxJob job;
  for (const QString& pageName : pages.keys()) {
    const Argument::ArgumentMap page = pages.value(pageName);
    for (const QString& name : page.keys()) {
      const std::shared_ptr<Argument> argument = page.value(name);
      // An unchanged argument is passed over before the look-up, so a form may hold parameters the
      // table lacks as long as they are not changed.
      if (!argument || !argument->hasChanged()) continue;
      const auto entry = table.constFind(name);
      EBZ_ASSERT(entry != table.constEnd(),
                 QStringLiteral("Attempting to modify an invalid argument (%1)").arg(name));
      // Each changed parameter leaves two traces, its name in the field list and its value in the
      // job, and both come from the same table row.
      command.fields().append(new ZxField(entry->first));
      entry->second(job, argument->value());
    }
  }
  command.restrictions(0);
  command.job(job);
  return true;
}

void modifyJobs(const QStringList& jobIds, const Argument::PageMap& pages, QWidget* parent) {
  ZxModifyCommand command;
  if (!fillModifyCommand(jobIds, pages, command)) return;
  ZxJobIdList changed;
  if (!zxmodify(command, changed))
    ui::dialog::Prompter::current().warning(parent, QStringLiteral("Job modification failed"),
                                            QStringLiteral("Could not modify the selected jobs"));
}

}  // namespace plugin::impl
