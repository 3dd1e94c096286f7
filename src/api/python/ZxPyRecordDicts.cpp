/*
 * Converts farm records to Python dictionaries and back, driven by one constant table per record
 * type. Each table row pairs a key name with a function that makes the value from the record and
 * one that reads it in; writeDict and readDict walk the rows, and the exported functions mostly
 * just pick the table. Lists inside a record go through the same exported converters, so a job's
 * children recurse, bounded by a per-thread depth counter. Failure is carried by Python's pending
 * error, and key objects are cached in statics, so all of it needs the interpreter lock held.
 */
#include "ZxPyRecordDicts.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#include "ZxAddress.h"
#include "ZxCallback.h"
#include "ZxHost.h"
#include "ZxJob.h"
#include "ZxLog.h"
#include "ZxPyRequestDicts.h"
#include "ZxPyValues.h"
#include "ZxResult.h"
#include "ZxStatusTally.h"
#include "ZxStringList.h"
#include "ZxSubjob.h"
#include "ZxTime.h"
#include "ZxWork.h"

namespace zxpy {

// The bounds are widened to long long before the epoch is added, since INT_MAX + kEpoch would
// overflow an int for a positive epoch. They describe the Unix seconds whose farm equivalent still
// fits in 32 bits.
void readTime(PyObject* v, ZxTime& time) {
  // Farm time holds signed 32-bit seconds from its own epoch.
  time.unixvalue(static_cast<time_t>(integerIn(v, static_cast<long long>(INT_MIN) + ZxTime::kEpoch,
                                               static_cast<long long>(INT_MAX) + ZxTime::kEpoch)));
}

// Widened before adding for the same reason as in readTime. A farm time of 0 therefore comes out
// as kEpoch itself, not as 0.
PyObject* timeValue(const ZxTime& time) {
  return integer(static_cast<long long>(time.value()) + ZxTime::kEpoch);
}

// Tries text first. A str that is not an address falls through to the integer reader, so that
// reader decides what happens to it.
void readAddress(PyObject* v, ZxAddress& address) {
  if (_py_is_str(v)) {
    ZxString text = _py_utf8(v);
    if (ZxAddress::isaddress(text)) {
      address = ZxAddress(text);
      return;
    }
  }
  // The 32-bit number, as a signed or an unsigned int.
  address = ZxAddress(static_cast<int>(static_cast<uint32_t>(integerIn(v, INT_MIN, UINT32_MAX))));
}

// The star is accepted on input only: the job table writes max_cpus as a plain int, so a job read
// with "*" is written back as -1.
int readMaxCpus(PyObject* v) {
  if (_py_is_str(v) && _py_utf8(v) == ZxString("*")) return -1;
  return _py_int(v);
}

// Writes the text form even when the address was read from a number, so 3232235777 and its signed
// twin -1062731519 both come back as the same dotted text.
PyObject* addressValue(const ZxAddress& address) {
  return str(address.stringvalue());
}

}  // namespace zxpy

namespace {

// One key of a record's dictionary: how its value is made from the record (null: never
// written) and how it is read into the record (null: ignored when read). Tables list the keys
// in the order they are written; reading follows the same order, so where two keys feed one
// field the later one wins.
template <class R>
struct Key {
  // Must outlive the table, which keeps only the pointer; the rows use string literals.
  const char* name;
  // Returns a new reference, or null. Null without a pending error means "leave the key out", null
  // with one means failure, so a converter must not return a bare null for a failure.
  PyObject* (*out)(const R&);
  // Reports a bad value only through the pending Python error; callers have to check for it after
  // the call.
  void (*in)(R&, PyObject*);
  // The name's interned str, kept once made (under the interpreter lock).
  mutable PyObject* object = nullptr;
};

// Inserts value (whose reference is dropped) under the key object; false with the error set.
bool putValue(PyObject* dict, PyObject* key, PyObject* value) {
  // A null value here means its converter raised, so the error is already set and there is no
  // reference to drop.
  if (!value) return false;
  // A null key means that making the key object failed. It is treated as a failed insert rather
  // than returned early, so that the value is still released below.
  const int rc = key ? PyDict_SetItem(dict, key, value) : -1;
  // PyDict_SetItem takes its own reference instead of stealing ours, so ours is dropped whether or
  // not the insert worked.
  Py_DECREF(value);
  return rc == 0;
}

// Builds the dictionary row by row and returns a new reference. The first failure drops the
// half-built dictionary and returns null with the error still set, so a caller never sees a
// partial record.
template <class R, size_t N>
PyObject* writeDict(const R& record, const Key<R> (&keys)[N]) {
  // Sized for every key at once: grown key by key, a job's dictionary is rebuilt four times.
  PyObject* dict = _PyDict_NewPresized(static_cast<Py_ssize_t>(N));
  if (!dict) return nullptr;
  for (const Key<R>& k : keys) {
    // Rows that can only be read, such as "address" of a work, have no writer.
    if (!k.out) continue;
    PyObject* value = k.out(record);
    if (value == nullptr && !PyErr_Occurred()) continue;  // a key written only when it has items
    // Made on first use and kept for the life of the process, so later records reuse the same key
    // object. If this fails, the object stays null and is tried again for the next record.
    if (!k.object) k.object = zxpy::keyObject(k.name);
    if (!putValue(dict, k.object, value)) {
      Py_DECREF(dict);
      return nullptr;
    }
  }
  return dict;
}

// Null also when a value raised: nothing is read after it.
template <class R, size_t N>
R* readDict(PyObject* o, const Key<R> (&keys)[N]) {
  // The check for a pending error keeps a nested reader from starting once an earlier value has
  // failed.
  if (!_py_is_dict(o) || PyErr_Occurred()) return nullptr;
  auto record = std::make_unique<R>();
  for (const Key<R>& k : keys) {
    if (!k.in) continue;
    // A key that yields no entry leaves the field as the record's default constructor set it, so
    // partial dictionaries are accepted.
    if (zxpy::Entry v{o, k.name}) k.in(*record, v);
  }
  // After an error the unique_ptr frees the partly filled record; otherwise release() hands it to
  // the caller, who must delete it.
  return PyErr_Occurred() ? nullptr : record.release();
}

// Depth of nested job dictionaries being converted on this thread; children past
// zxpy::kMaxDepth levels are left out.
thread_local int jobDepth = 0;
// Counts one level for as long as it lives, and the destructor undoes that on every return path.
// Create it before asking deep(), because it counts itself: were kMaxDepth 32, the limit would be
// 4, so children at the fourth level are converted and those at the fifth are not.
struct Nest {
  Nest() { ++jobDepth; }
  ~Nest() { --jobDepth; }
  bool deep() const { return jobDepth > zxpy::kMaxDepth / 8; }
};

// A list of dictionaries of a record list; null without an error when the list is empty, so
// that the key is left out.
template <class List, class T>
PyObject* listValue(const List& list, PyObject* (*convert)(const T*)) {
  // When listOf fails it returns null with the error set, which is how writeDict tells that from
  // an empty list.
  return list.length() == 0 ? nullptr : zxpy::listOf(list, convert);
}

// The id texts of a list under the key, left out when the list is empty; false on failure.
template <class List>
bool idsEntry(PyObject* dict, const char* key, const List& ids) {
  // An empty list counts as success, so a chain of these calls goes on to the next key.
  return ids.length() == 0 || zxpy::put(dict, key, zxpy::valueTexts(ids));
}

PyObject* intValue(int v) {
  return zxpy::integer(v);
}

// The order is a contract: readTally's setters and the values in _zx_py_tally_dict are matched to
// these names by index. A new status has to be added at the same place in all three.
const char* const kTallyKeys[] = {"complete",  "failed",  "killed",  "blocked", "waiting",
                                  "suspended", "pending", "running", "unknown", "badlogin"};

// Anything but a dictionary is ignored without an error, and the tally keeps its counts. A status
// whose key is missing keeps its count too.
void readTally(PyObject* o, ZxStatusTally& t) {
  if (!_py_is_dict(o)) return;
  using Set = void (*)(ZxStatusTally&, int);
  // Lambdas without captures convert to plain function pointers, which wrap the setter overloads
  // in one type that can be indexed.
  static const Set setters[] = {[](ZxStatusTally& x, int n) { x.complete(n); },
                                [](ZxStatusTally& x, int n) { x.failed(n); },
                                [](ZxStatusTally& x, int n) { x.killed(n); },
                                [](ZxStatusTally& x, int n) { x.blocked(n); },
                                [](ZxStatusTally& x, int n) { x.waiting(n); },
                                [](ZxStatusTally& x, int n) { x.suspended(n); },
                                [](ZxStatusTally& x, int n) { x.pending(n); },
                                [](ZxStatusTally& x, int n) { x.running(n); },
                                [](ZxStatusTally& x, int n) { x.unknown(n); },
                                [](ZxStatusTally& x, int n) { x.badlogin(n); }};
  // Catches a missing or extra setter, but not a changed order: two swapped entries would compile
  // and exchange their counts.
  static_assert(std::size(setters) == std::size(kTallyKeys));
  for (size_t i = 0; i < std::size(kTallyKeys); ++i)
    if (zxpy::Entry v{o, kTallyKeys[i]}) setters[i](t, _py_int(v));
}

// Pairs names and values by index. The result is written even when the environment is empty,
// unlike the record lists, whose key is then left out.
PyObject* envValue(const ZxEnv& env) {
  PyObject* dict = PyDict_New();
  if (!dict) return nullptr;
  const ZxStringList& keys = env.keys();
  const ZxStringList& values = env.values();
  // Stops at the shorter list, so a name without a value is left out instead of being read past
  // the end.
  for (int i = 0; i < keys.length() && i < values.length(); ++i) {
    if (!zxpy::put(dict, zxpy::str(*keys.get(i)), zxpy::str(*values.get(i)))) {
      Py_DECREF(dict);
      return nullptr;
    }
  }
  return dict;
}

// Names are texts; values too, None the empty one as for every text key.
void readEnv(PyObject* o, ZxEnv& env) {
  zxpy::eachEntry(o, [&](PyObject* name, PyObject* value) {
    // A name has to be a str; no conversion from other types is tried.
    if (!_py_is_str(name)) return zxpy::wrongKind(name, "str as a variable name");
    zxpy::Reading reading(name);
    ZxString n = _py_utf8(name);
    ZxString v = _py_utf8(value);
    // Stores the pair only when both texts were read, so a failed conversion does not leave a
    // half-read variable in the environment.
    if (!PyErr_Occurred()) env.set(n, v);
  });
}

// One entry per drive mount: the drive letter, and the user "@" share (the share alone without
// a user); the password part is never shown.
PyObject* driveMapValue(const ZxEnv& env) {
  PyObject* dict = PyDict_New();
  if (!dict) return nullptr;
  ZxStringList names;
  env.mounts(names);
  for (int i = 0; i < names.length(); ++i) {
    const ZxString& name = *names.get(i);
    // The key below is exactly one byte taken from the name, so an empty name has nothing to give.
    if (name.length() == 0) continue;
    ZxString user, password, share;
    // A name that does not resolve to a mount is skipped without an error, so the result may have
    // fewer entries than names.
    if (!env.mount(name, user, password, share)) continue;
    password.secure(1);
    // For example, user "ann" and share "//srv/proj" give "ann@//srv/proj". The password is
    // fetched only because mount() fills all three parts, and it does not enter this text.
    ZxString text = user.length() > 0 ? user + "@" + share : share;
    if (!zxpy::put(dict, zxpy::str(name.value(), 1), zxpy::str(text))) {
      Py_DECREF(dict);
      return nullptr;
    }
  }
  return dict;
}

// ---- key tables ---------------------------------------------------------------------------

#define ZX_INT(k, f)                                                                          \
  {                                                                                           \
    k, [](const R& r) { return intValue(r.f()); }, [](R& r, PyObject* v) { r.f(_py_int(v)); } \
  }
// The _OUT forms are written but ignored when read, so a dictionary that is written, changed and
// read back loses any change to such a key. Like the other macros, this one needs R to name the
// record type in the enclosing namespace.
#define ZX_INT_OUT(k, f)                                   \
  {                                                        \
    k, [](const R& r) { return intValue(r.f()); }, nullptr \
  }
// Needs f to be both getter and setter, told apart by its arguments.
#define ZX_TEXT(k, f)                                                                           \
  {                                                                                             \
    k, [](const R& r) { return zxpy::str(r.f()); }, [](R& r, PyObject* v) { r.f(_py_utf8(v)); } \
  }
#define ZX_TEXT_OUT(k, f)                                   \
  {                                                         \
    k, [](const R& r) { return zxpy::str(r.f()); }, nullptr \
  }
// A status travels as its text and is rebuilt from that text when read.
#define ZX_STATUS(k, f)                                       \
  {                                                           \
    k, [](const R& r) { return zxpy::str(r.f().value()); },   \
        [](R& r, PyObject* v) { r.f(ZxStatus(_py_utf8(v))); } \
  }
// The setter runs even if readTime raised; readDict then discards the whole record, so the time
// stored here is not seen.
#define ZX_TIME(k, f)                                                             \
  {                                                                               \
    k, [](const R& r) { return zxpy::timeValue(r.f()); }, [](R& r, PyObject* v) { \
      ZxTime t;                                                                   \
      zxpy::readTime(v, t);                                                       \
      r.f(t);                                                                     \
    }                                                                             \
  }
// A second view of a text field that also has a plain key. Its row has to come after the plain
// one, so that the package wins when a dictionary holds both.
#define ZX_PACKAGE(k, f)                                      \
  {                                                           \
    k, [](const R& r) { return zx_py_package_value(r.f()); }, \
        [](R& r, PyObject* v) { r.f(zx_py_package_text(v)); } \
  }

// Declared ahead because the job table below takes its address before the definition.
PyObject* callbackValue(const ZxCallback* c);

namespace job {
using R = ZxJob;
// Row order matters when reading. "data" and "package" both set data(), so a dictionary with both
// ends up with the package; likewise "agendatimeout" overrides "agenda_timeout". "env" and "cwd"
// both change the job's environment, with "cwd" applied last. "reason", "pathmap" and "drivemap"
// are only written.
const Key<R> keys[] = {
    ZX_INT("id", id),
    ZX_INT("pid", pid),
    ZX_INT("pgrp", pgrp),
    ZX_INT("priority", priority),
    ZX_INT("p_agenda_priority", p_agenda_priority),
    ZX_INT("p_agenda_cpus", p_agenda_cpus),
    ZX_INT("localorder", localorder),
    ZX_INT("globalorder", globalorder),
    ZX_STATUS("status", status),
    ZX_STATUS("subjobstatus", subjobstatus),
    ZX_STATUS("agendastatus", agendastatus),
    ZX_TEXT("user", user),
    ZX_TEXT("domain", domain),
    ZX_TEXT_OUT("reason", reason),
    ZX_TEXT("queue", queue),
    ZX_TEXT("name", name),
    ZX_TEXT("cluster", cluster),
    ZX_INT("cpus", cpus),
    {"max_cpus", [](const R& r) { return intValue(r.max_cpus()); },
     [](R& r, PyObject* v) { r.max_cpus(zxpy::readMaxCpus(v)); }},
    ZX_INT("todo", todo),
    ZX_TEXT("data", data),
    ZX_TEXT("prototype", prototype),
    ZX_TEXT("kind", kind),
    ZX_TEXT("path", path),
    ZX_TIME("timesubmit", timesubmit),
    ZX_TIME("timestart", timestart),
    ZX_TIME("timecomplete", timecomplete),
    ZX_INT("flags", flags),
    {"flagsstring", [](const R& r) { return zxpy::str(r.flagsstring()); },
     [](R& r, PyObject* v) { r.flagsstring(_py_utf8(v)); }},
    ZX_TEXT("notes", notes),
    ZX_TEXT("account", account),
    ZX_TEXT("label", label),
    ZX_TEXT("dependency", dependency),
    ZX_TEXT("mailaddress", mailaddress),
    {"sourcehost", [](const R& r) { return zxpy::addressValue(r.sourcehost()); },
     [](R& r, PyObject* v) {
       // readAddress fills a ZxAddress in place, while the job takes it through a setter, hence
       // the local.
       ZxAddress a;
       zxpy::readAddress(v, a);
       r.sourcehost(a);
     }},
    ZX_TEXT("groups", groups),
    ZX_TEXT("hosts", hosts),
    ZX_TEXT("omitgroups", omitgroups),
    ZX_TEXT("omithosts", omithosts),
    ZX_TEXT("hostorder", hostorder),
    ZX_TEXT("requirements", requirements),
    ZX_TEXT("reservations", reservations),
    ZX_TEXT("restrictions", restrictions),
    ZX_INT("serverid", serverid),
    ZX_INT("timeout", timeout),
    ZX_INT("agenda_timeout", agenda_timeout),
    ZX_INT("agendatimeout", agenda_timeout),
    ZX_INT("auto_migrate_count", auto_migrate_count),
    ZX_INT("retrysubjob", retrysubjob),
    ZX_INT("retrywork", retrywork),
    ZX_INT("retrywork_delay", retrywork_delay),
    ZX_TIME("lastupdate", lastupdate),
    ZX_TEXT("prod_show", prod_show),
    ZX_TEXT("prod_shot", prod_shot),
    ZX_TEXT("prod_seq", prod_seq),
    ZX_TEXT("prod_client", prod_client),
    ZX_TEXT("prod_dept", prod_dept),
    ZX_TEXT("prod_custom1", prod_custom1),
    ZX_TEXT("prod_custom2", prod_custom2),
    ZX_TEXT("prod_custom3", prod_custom3),
    ZX_TEXT("prod_custom4", prod_custom4),
    ZX_TEXT("prod_custom5", prod_custom5),
    ZX_TEXT("preflights", preflights),
    ZX_TEXT("postflights", postflights),
    ZX_TEXT("agenda_preflights", agenda_preflights),
    ZX_TEXT("agenda_postflights", agenda_postflights),
    {"cpustally", [](const R& r) { return _zx_py_tally_dict(r.cpustally()); },
     [](R& r, PyObject* v) { readTally(v, r.cpustally()); }},
    {"todotally", [](const R& r) { return _zx_py_tally_dict(r.todotally()); },
     [](R& r, PyObject* v) { readTally(v, r.todotally()); }},
    {"pathmap", [](const R& r) { return _zx_py_pathmap_dict(&r.pathmap()); }, nullptr},
    ZX_PACKAGE("package", data),
    {"agenda", [](const R& r) { return listValue(r.agenda(), _zx_py_work_dict); },
     [](R& r, PyObject* v) { zxpy::appendRecords(v, r.agenda(), _zx_py_dict_work); }},
    {"p_agenda", [](const R& r) { return listValue(r.p_agenda(), _zx_py_work_dict); },
     [](R& r, PyObject* v) { zxpy::appendRecords(v, r.p_agenda(), _zx_py_dict_work); }},
    {"callbacks", [](const R& r) { return listValue(r.callbacks(), callbackValue); },
     [](R& r, PyObject* v) { zxpy::appendRecords(v, r.callbacks(), _zx_py_dict_callback); }},
    {"subjobs", [](const R& r) { return listValue(r.subjobs(), _zx_py_subjob_dict); },
     [](R& r, PyObject* v) { zxpy::appendRecords(v, r.subjobs(), _zx_py_dict_subjob); }},
    {"children",
     [](const R& r) -> PyObject* {
       // Has to stay alive until listValue returns, because converting the children comes back to
       // this row for each child: the top job's children are converted at depth 1, theirs at depth
       // 2. Past the limit the null carries no error, so only the key goes missing.
       Nest nest;
       if (nest.deep()) return nullptr;
       return listValue(r.children(), _zx_py_job_dict);
     },
     [](R& r, PyObject* v) {
       // Shares the counter with the writer. Children nested too deeply in the input are dropped
       // without an error, which also ends the recursion for a dictionary that contains itself.
       Nest nest;
       if (!nest.deep()) zxpy::appendRecords(v, r.children(), _zx_py_dict_job);
     }},
    {"env", [](const R& r) { return envValue(r.env()); },
     [](R& r, PyObject* v) { readEnv(v, r.env()); }},
    {"cwd", [](const R& r) { return zxpy::str(r.env().cwd()); },
     [](R& r, PyObject* v) { r.env().set_cwd(_py_utf8(v)); }},
    {"drivemap", [](const R& r) { return driveMapValue(r.env()); }, nullptr},
};
}  // namespace job

namespace work {
using R = ZxWork;
// "result" and "data" each come before their package form, which therefore wins on reading.
// "address" is the reverse of the _OUT rows: it is read but not written, so a work converted to a
// dictionary and back loses its address.
const Key<R> keys[] = {
    {"name", [](const R& r) { return zxpy::str(r.name()); },
     [](R& r, PyObject* v) { r.name(_py_string(v)); }},
    ZX_INT("pid", pid),
    ZX_INT("retry", retry),
    ZX_INT_OUT("retrydelay", retrydelay),
    ZX_INT("count", count),
    ZX_INT("id", id),
    ZX_INT("subid", subid),
    ZX_STATUS("status", status),
    ZX_TEXT("host", host),
    ZX_TEXT("data", data),
    ZX_TEXT("result", result),
    ZX_TIME("lastupdate", lastupdate),
    ZX_TIME("timestart", timestart),
    ZX_TIME("timecomplete", timecomplete),
    ZX_INT("timecumulative", timecumulative),
    ZX_PACKAGE("resultpackage", result),
    ZX_PACKAGE("package", data),
    {"address", nullptr,
     [](R& r, PyObject* v) {
       ZxAddress a;
       zxpy::readAddress(v, a);
       r.address(a);
     }},
};
}  // namespace work

namespace subjob {
using R = ZxSubjob;
// "pid", "host" and "slots" are only written, so a subjob read back from its own dictionary has
// them at their defaults. The package rows follow their plain texts, as in the work table.
const Key<R> keys[] = {
    ZX_INT("id", id),
    ZX_INT_OUT("pid", pid),
    ZX_INT("retry", retry),
    ZX_INT("count", count),
    ZX_TEXT_OUT("host", host),
    ZX_STATUS("status", status),
    ZX_TEXT("data", data),
    ZX_TEXT("allocations", allocations),
    ZX_INT_OUT("slots", jobSlots),
    ZX_TEXT("result", result),
    ZX_TIME("lastupdate", lastupdate),
    ZX_TIME("timestart", timestart),
    ZX_TIME("timecomplete", timecomplete),
    ZX_INT("timecumulative", timecumulative),
    ZX_PACKAGE("resultpackage", result),
    ZX_PACKAGE("package", data),
};
}  // namespace subjob

namespace callback {
using R = ZxCallback;
// "language" goes through languagestring(), so Python sees the language as text.
const Key<R> keys[] = {
    ZX_INT("id", id),
    ZX_INT("pid", pid),
    ZX_TEXT("triggers", triggers),
    ZX_TEXT("code", code),
    {"language", [](const R& r) { return zxpy::str(r.languagestring()); },
     [](R& r, PyObject* v) { r.languagestring(_py_utf8(v)); }},
    ZX_TEXT("user", user),
    ZX_INT("count", count),
    ZX_INT("maximum", maximum),
    ZX_TEXT("ready", ready),
    ZX_TIME("lastupdate", lastupdate),
};
}  // namespace callback

namespace host {
using R = ZxHost;
// No row has a reader, as hosts are only reported to Python; calling readDict on this table would
// give a default host.
const Key<R> keys[] = {
    {"state", [](const R& r) { return zxpy::str(r.state().value()); }, nullptr},
    ZX_TEXT_OUT("description", description),
    ZX_TEXT_OUT("name", name),
    ZX_TEXT_OUT("cluster", cluster),
    ZX_TEXT_OUT("resources", resources),
    ZX_TEXT_OUT("restrictions", restrictions),
    ZX_TEXT_OUT("properties", properties),
    ZX_TEXT_OUT("stats", stats),
    ZX_TEXT_OUT("jobtypes", jobtypes),
    ZX_TEXT_OUT("reason", reason),
    ZX_TEXT_OUT("locks", locks),
    ZX_TEXT_OUT("groups", groups),
    {"lastupdate", [](const R& r) { return zxpy::timeValue(r.lastupdate()); }, nullptr},
    {"address", [](const R& r) { return zxpy::addressValue(r.address()); }, nullptr},
    {"macaddress", [](const R& r) { return zxpy::str(r.macaddress().value()); }, nullptr},
    ZX_INT_OUT("flags", flags),
    ZX_TEXT_OUT("flagsstring", flagsstring),
    {"subjobs", [](const R& r) { return listValue(r.subjobs(), _zx_py_subjob_dict); }, nullptr},
};
}  // namespace host

namespace log {
using R = ZxLog;
// "fullsize" calls integer() directly because intValue takes an int and would cut a 64-bit size
// short.
const Key<R> keys[] = {
    ZX_INT_OUT("jobid", jobid),
    ZX_INT_OUT("subid", subid),
    {"fullsize", [](const R& r) { return zxpy::integer(r.fullsize()); }, nullptr},
    ZX_TEXT_OUT("data", data),
};
}  // namespace log

PyObject* callbackValue(const ZxCallback* c) {
  return _zx_py_callback_dict(c);
}

}  // namespace

// Also the converter for the "children" row, so a tree of jobs is read by re-entering this
// function. A null without a pending error means the argument was not a dictionary.
ZxJob* _zx_py_dict_job(PyObject* o) {
  return readDict(o, job::keys);
}

ZxWork* _zx_py_dict_work(PyObject* o) {
  return readDict(o, work::keys);
}

ZxSubjob* _zx_py_dict_subjob(PyObject* o) {
  return readDict(o, subjob::keys);
}

ZxCallback* _zx_py_dict_callback(PyObject* o) {
  return readDict(o, callback::keys);
}

// Tries the readable rows in turn; a write-only key such as "reason" counts as unknown. True means
// only that the key was recognised: the value may still have raised, so check the pending error,
// and the job may then be partly changed. Keys take effect in the order of the calls, not of the
// table, so setting "package" and then "data" leaves the plain data in place.
bool _zx_py_read_job_key(ZxJob& job, const char* key, PyObject* value) {
  for (const Key<ZxJob>& k : job::keys) {
    if (!k.in || std::strcmp(k.name, key) != 0) continue;
    k.in(job, value);
    return true;
  }
  return false;
}

// Re-entered through listOf for each child, with the depth limit applied in the "children" row and
// not here.
PyObject* _zx_py_job_dict(const ZxJob* j) {
  return j ? writeDict(*j, job::keys) : PyDict_New();
}

PyObject* _zx_py_work_dict(const ZxWork* w) {
  return w ? writeDict(*w, work::keys) : PyDict_New();
}

PyObject* _zx_py_subjob_dict(const ZxSubjob* s) {
  return s ? writeDict(*s, subjob::keys) : PyDict_New();
}

PyObject* _zx_py_callback_dict(const ZxCallback* c) {
  return c ? writeDict(*c, callback::keys) : PyDict_New();
}

PyObject* _zx_py_host_dict(const ZxHost* h) {
  return h ? writeDict(*h, host::keys) : PyDict_New();
}

PyObject* _zx_py_log_dict(const ZxLog* l) {
  return l ? writeDict(*l, log::keys) : PyDict_New();
}

// The chain stops at the first entry that fails, and the partial dictionary is dropped. A reply
// that has only work ids gives a dictionary with the single key "workids", and an empty reply
// gives an empty dictionary, not null.
PyObject* _zx_py_result_dict(const ZxResult& result) {
  PyObject* dict = PyDict_New();
  if (!dict) return nullptr;
  bool ok = idsEntry(dict, "jobids", result.jobids()) &&
            idsEntry(dict, "workids", result.workids()) &&
            idsEntry(dict, "hostnames", result.hostnames());
  if (!ok) {
    Py_DECREF(dict);
    return nullptr;
  }
  return dict;
}

// Writes all the statuses, zero counts included, so Python code can index any of them without
// checking first.
PyObject* _zx_py_tally_dict(const ZxStatusTally& t) {
  // Listed in the order of kTallyKeys, which names the values by index.
  const int values[] = {t.complete(),  t.failed(),  t.killed(),  t.blocked(), t.waiting(),
                        t.suspended(), t.pending(), t.running(), t.unknown(), t.badlogin()};
  // Cached like Key::object: filled on first use, shared by all tallies and not released.
  static PyObject* keys[std::size(kTallyKeys)] = {};
  PyObject* dict = _PyDict_NewPresized(std::size(kTallyKeys));
  if (!dict) return nullptr;
  for (size_t i = 0; i < std::size(kTallyKeys); ++i) {
    if (!keys[i]) keys[i] = zxpy::keyObject(kTallyKeys[i]);
    // Passes a null key on if making it failed; putValue then releases the value and reports the
    // failure.
    if (!putValue(dict, keys[i], zxpy::integer(values[i]))) {
      Py_DECREF(dict);
      return nullptr;
    }
  }
  return dict;
}
