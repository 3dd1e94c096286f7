/*
 * Turns a Python dictionary into a modification. The command keys are read first, then a "job"
 * entry, and a sequence under "fields" ends the reading there. Otherwise the key table is walked:
 * each key in use lists its field and sets its value into a fresh job, which replaces that of a
 * "job" entry. Errors raised by values stay set and turn the result into null.
 */
#include "ZxPyModifyDict.h"

#include <iterator>
#include <memory>
#include <string>

#include "ZxField.h"
#include "ZxJob.h"
#include "ZxModifyCommand.h"
#include "ZxPyRecordDicts.h"
#include "ZxPyRequestDicts.h"
#include "ZxPyValues.h"

namespace {

// One modifiable key and the field name it lists; its value is set into the new job by the job
// dictionary's reader of the key.
struct ModifyKey {
  const char* key;
  const char* field;
};

#define ZX_MOD(k) \
  { k, k }

// In reading order; the field list follows it.
const ModifyKey kKeys[] = {
    ZX_MOD("priority"),
    ZX_MOD("p_agenda_priority"),
    ZX_MOD("timeout"),
    ZX_MOD("agenda_timeout"),
    {"agendatimeout", "agenda_timeout"},
    ZX_MOD("retrysubjob"),
    ZX_MOD("retrywork"),
    ZX_MOD("retrywork_delay"),
    ZX_MOD("mailaddress"),
    ZX_MOD("notes"),
    ZX_MOD("name"),
    ZX_MOD("cluster"),
    ZX_MOD("account"),
    ZX_MOD("restrictions"),
    ZX_MOD("requirements"),
    ZX_MOD("reservations"),
    ZX_MOD("omitgroups"),
    ZX_MOD("omithosts"),
    ZX_MOD("groups"),
    ZX_MOD("hosts"),
    ZX_MOD("hostorder"),
    ZX_MOD("cpus"),
    ZX_MOD("max_cpus"),
    ZX_MOD("data"),
    {"package", "data"},
    ZX_MOD("pgrp"),
    ZX_MOD("env"),
    ZX_MOD("prod_show"),
    ZX_MOD("prod_shot"),
    ZX_MOD("prod_seq"),
    ZX_MOD("prod_client"),
    ZX_MOD("prod_dept"),
    ZX_MOD("prod_custom1"),
    ZX_MOD("prod_custom2"),
    ZX_MOD("prod_custom3"),
    ZX_MOD("prod_custom4"),
    ZX_MOD("prod_custom5"),
    ZX_MOD("preflights"),
    ZX_MOD("postflights"),
    ZX_MOD("agenda_preflights"),
    ZX_MOD("agenda_postflights"),
};
// Adding or dropping a row means changing this count too.
static_assert(std::size(kKeys) == 41);

#undef ZX_MOD

bool used(PyObject* dict, const ModifyKey& k, PyObject* value) {
  const std::string key = k.key;
  if (key == "env") return _py_is_dict(value);
  // The spelling with the underscore wins: given agendatimeout 60 and agenda_timeout 90, only 90
  // is read and the field is listed once.
  if (key == "agendatimeout") return !zxpy::lookup(dict, "agenda_timeout");
  return true;
}

}  // namespace

ZxModifyCommand* _zx_py_dict_modifycommand(PyObject* o) {
  if (!_py_is_dict(o)) return nullptr;
  auto command = std::make_unique<ZxModifyCommand>();
  __zx_py_dict_command(o, command.get());
  if (zxpy::Entry j{o, "job"}) {
    std::unique_ptr<ZxJob> job(_zx_py_dict_job(j));
    if (job) command->job(*job);
  }
  // An empty sequence also counts as given, so the key table is then not read.
  if (zxpy::Entry fields{o, "fields"}; _py_is_sequence(fields)) {
    zxpy::appendRecords(fields, command->fields(), _zx_py_dict_field);
    return PyErr_Occurred() ? nullptr : command.release();
  }
  ZxJob job;
  int count = 0;
  for (const ModifyKey& k : kKeys) {
    zxpy::Entry value{o, k.key};
    if (!value || !used(o, k, value)) continue;
    command->fields().append(new ZxField(ZxString(k.field)));
    _zx_py_read_job_key(job, k.key, value);
    ++count;
  }
  // Skipped entries do not count, so a dictionary whose only modifiable key is an env text gives
  // null without an error.
  if (count == 0 || PyErr_Occurred()) return nullptr;
  command->job(job);
  return command.release();
}
