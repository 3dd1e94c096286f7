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

// One modifiable key: the field name it lists and how its value is set into the new job.
struct ModifyKey {
  const char* key;
  const char* field;
  void (*set)(ZxJob&, PyObject*);
};

#define ZX_MOD_INT(k, f)                                 \
  {                                                      \
    k, k, [](ZxJob& j, PyObject* v) { j.f(_py_int(v)); } \
  }
#define ZX_MOD_TEXT(k, f)                                 \
  {                                                       \
    k, k, [](ZxJob& j, PyObject* v) { j.f(_py_utf8(v)); } \
  }

// In reading order; the field list follows it.
const ModifyKey kKeys[] = {
    ZX_MOD_INT("priority", priority),
    ZX_MOD_INT("p_agenda_priority", p_agenda_priority),
    ZX_MOD_INT("timeout", timeout),
    ZX_MOD_INT("agenda_timeout", agenda_timeout),
    {"agendatimeout", "agenda_timeout",
     [](ZxJob& j, PyObject* v) { j.agenda_timeout(_py_int(v)); }},
    ZX_MOD_INT("retrysubjob", retrysubjob),
    ZX_MOD_INT("retrywork", retrywork),
    ZX_MOD_INT("retrywork_delay", retrywork_delay),
    ZX_MOD_TEXT("mailaddress", mailaddress),
    ZX_MOD_TEXT("notes", notes),
    ZX_MOD_TEXT("name", name),
    ZX_MOD_TEXT("cluster", cluster),
    ZX_MOD_TEXT("account", account),
    ZX_MOD_TEXT("restrictions", restrictions),
    ZX_MOD_TEXT("requirements", requirements),
    ZX_MOD_TEXT("reservations", reservations),
    ZX_MOD_TEXT("omitgroups", omitgroups),
    ZX_MOD_TEXT("omithosts", omithosts),
    ZX_MOD_TEXT("groups", groups),
    ZX_MOD_TEXT("hosts", hosts),
    ZX_MOD_TEXT("hostorder", hostorder),
    ZX_MOD_INT("cpus", cpus),
    {"max_cpus", "max_cpus",
     [](ZxJob& j, PyObject* v) { j.max_cpus(_py_string(v) == ZxString("*") ? -1 : _py_int(v)); }},
    ZX_MOD_TEXT("data", data),
    {"package", "data", [](ZxJob& j, PyObject* v) { j.data(zx_py_package_text(v)); }},
    ZX_MOD_INT("pgrp", pgrp),
    {"env", "env",
     [](ZxJob& j, PyObject* v) {
       zxpy::eachEntry(v, [&](PyObject* name, PyObject* value) {
         j.env().set(_py_utf8(name), _py_utf8(value));
       });
     }},
    ZX_MOD_TEXT("prod_show", prod_show),
    ZX_MOD_TEXT("prod_shot", prod_shot),
    ZX_MOD_TEXT("prod_seq", prod_seq),
    ZX_MOD_TEXT("prod_client", prod_client),
    ZX_MOD_TEXT("prod_dept", prod_dept),
    ZX_MOD_TEXT("prod_custom1", prod_custom1),
    ZX_MOD_TEXT("prod_custom2", prod_custom2),
    ZX_MOD_TEXT("prod_custom3", prod_custom3),
    ZX_MOD_TEXT("prod_custom4", prod_custom4),
    ZX_MOD_TEXT("prod_custom5", prod_custom5),
    ZX_MOD_TEXT("preflights", preflights),
    ZX_MOD_TEXT("postflights", postflights),
    ZX_MOD_TEXT("agenda_preflights", agenda_preflights),
    ZX_MOD_TEXT("agenda_postflights", agenda_postflights),
};
static_assert(std::size(kKeys) == 41);

#undef ZX_MOD_INT
#undef ZX_MOD_TEXT

bool used(PyObject* dict, const ModifyKey& k, PyObject* value) {
  const std::string key = k.key;
  if (key == "env") return _py_is_dict(value);
  if (key == "agendatimeout") return !zxpy::lookup(dict, "agenda_timeout");
  return true;
}

}  // namespace

ZxModifyCommand* _zx_py_dict_modifycommand(PyObject* o) {
  if (!_py_is_dict(o)) return nullptr;
  auto command = std::make_unique<ZxModifyCommand>();
  __zx_py_dict_command(o, command.get());
  if (PyObject* j = zxpy::lookup(o, "job")) {
    std::unique_ptr<ZxJob> job(_zx_py_dict_job(j));
    if (job) command->job(*job);
  }
  PyObject* fields = zxpy::lookup(o, "fields");
  if (_py_is_sequence(fields)) {
    zxpy::appendRecords(fields, command->fields(), _zx_py_dict_field);
    return command.release();
  }
  ZxJob job;
  int count = 0;
  for (const ModifyKey& k : kKeys) {
    PyObject* value = zxpy::lookup(o, k.key);
    if (!value || !used(o, k, value)) continue;
    command->fields().append(new ZxField(ZxString(k.field)));
    k.set(job, value);
    ++count;
  }
  if (count == 0) return nullptr;
  command->job(job);
  return command.release();
}
