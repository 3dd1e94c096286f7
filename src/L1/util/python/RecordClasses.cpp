/*
 * Registers the record types with pybind11, so that Python code reads jobs, workers and their
 * parts through methods that take no arguments, as in job.name(). bindRecordClasses() runs one
 * binder per type, and each binder adds one class to the module it is given. Plain fields go
 * through the KILN_FIELD macro, while containers that need another shape in Python pass through a
 * small helper first. A record made in Python stays as its default constructor left it, because no
 * method changes one.
 */
#include <QStringList>

#include "type/KilnCallback.h"
#include "type/KilnJob.h"
#include "type/KilnPackage.h"
#include "type/KilnStatusTally.h"
#include "type/KilnSubJob.h"
#include "type/KilnWork.h"
#include "type/KilnWorker.h"
#include "type/Path.h"
#include "util/python/Conversion.h"
#include "util/python/EbzModule.h"

// Read-only views of the records: each method returns a copy of one field, and nothing sets one.
#define KILN_FIELD(Record, field) def(#field, [](const Record& record) { return record.field; })

namespace util::python {

namespace {

// Every entry as "key=value", joined with "," and no blanks, in key order.
QString reservationsText(const QMap<QString, QString>& reservations) {
  // The map {a: 1, b: 2} becomes "a=1,b=2", and an empty map becomes an empty text. A "=" or ","
  // inside a key or value is not escaped, so the text can be split back only when neither holds
  // one.
  QStringList pieces;
  for (auto entry = reservations.cbegin(); entry != reservations.cend(); ++entry)
    pieces << entry.key() + QLatin1Char('=') + entry.value();
  return pieces.join(QLatin1Char(','));
}

// Rebuilds the map with each text wrapped in a QVariant. Keys are unique in the source, so no
// entry is lost, and an empty map stays empty.
QVariantMap textMap(const QMap<QString, QString>& map) {
  QVariantMap out;
  for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
    out.insert(entry.key(), entry.value());
  return out;
}

// By name; of two entries with one name the later stays.
py::dict packagesByName(const QList<type::KilnPackage>& packages) {
  // The dict is new on each call, and py::cast copies a package passed by reference, so adding or
  // removing entries in Python leaves the job's own list alone. KilnPackage has to be registered
  // by the time this runs, or the cast throws.
  py::dict dict;
  for (const type::KilnPackage& package : packages)
    dict[toPython(package.name)] = py::cast(package);
  return dict;
}

// Python can create a Path and pass it around, but gets no field or method of it here, and no
// record conversion is added.
void bindPath(py::module_& module) {
  py::class_<type::Path>(module, "Path").def(py::init<>());
}

// The macro turns the field's name into the Python method's name, so renaming a field in the C++
// record also renames what scripts call. To keep the old Python name after such a change, write
// the def by hand, as bindCallback does for languageString. A new field stays invisible to Python
// until it gets a line here.
void bindWork(py::module_& module) {
  using type::KilnWork;
  py::class_<KilnWork>(module, "KilnWork")
      .def(py::init<>())
      .KILN_FIELD(KilnWork, name)
      .KILN_FIELD(KilnWork, address)
      .KILN_FIELD(KilnWork, macAddress)
      .KILN_FIELD(KilnWork, host)
      .KILN_FIELD(KilnWork, data)
      .KILN_FIELD(KilnWork, dependency)
      .KILN_FIELD(KilnWork, result)
      .KILN_FIELD(KilnWork, status)
      .KILN_FIELD(KilnWork, workId)
      .KILN_FIELD(KilnWork, timeStart)
      .KILN_FIELD(KilnWork, timeComplete)
      .KILN_FIELD(KilnWork, lastUpdate)
      .KILN_FIELD(KilnWork, id)
      .KILN_FIELD(KilnWork, pid)
      .KILN_FIELD(KilnWork, subId)
      .KILN_FIELD(KilnWork, timeCumulative)
      .KILN_FIELD(KilnWork, done)
      .KILN_FIELD(KilnWork, complete);
  addRecordConversion<KilnWork>();
}

// Same pattern as KilnWork, with its own list of fields: a method name found in both classes is
// registered separately in each, so a change to one does not carry over to the other.
void bindSubJob(py::module_& module) {
  using type::KilnSubJob;
  py::class_<KilnSubJob>(module, "KilnSubJob")
      .def(py::init<>())
      .KILN_FIELD(KilnSubJob, host)
      .KILN_FIELD(KilnSubJob, allocations)
      .KILN_FIELD(KilnSubJob, status)
      .KILN_FIELD(KilnSubJob, address)
      .KILN_FIELD(KilnSubJob, macAddress)
      .KILN_FIELD(KilnSubJob, data)
      .KILN_FIELD(KilnSubJob, result)
      .KILN_FIELD(KilnSubJob, timeStart)
      .KILN_FIELD(KilnSubJob, timeComplete)
      .KILN_FIELD(KilnSubJob, lastUpdate)
      .KILN_FIELD(KilnSubJob, id)
      .KILN_FIELD(KilnSubJob, pid)
      .KILN_FIELD(KilnSubJob, seq)
      .KILN_FIELD(KilnSubJob, count)
      .KILN_FIELD(KilnSubJob, timeCumulative)
      .KILN_FIELD(KilnSubJob, jobSlots)
      .KILN_FIELD(KilnSubJob, done)
      .KILN_FIELD(KilnSubJob, complete);
  addRecordConversion<KilnSubJob>();
}

// The language field is published as languageString(), a name the macro cannot give because it
// always uses the field's own, hence the lambda written out.
void bindCallback(py::module_& module) {
  using type::KilnCallback;
  py::class_<KilnCallback>(module, "KilnCallback")
      .def(py::init<>())
      .KILN_FIELD(KilnCallback, ready)
      .KILN_FIELD(KilnCallback, triggers)
      .KILN_FIELD(KilnCallback, code)
      .def("languageString", [](const KilnCallback& callback) { return callback.language; })
      .KILN_FIELD(KilnCallback, id)
      .KILN_FIELD(KilnCallback, count);
  addRecordConversion<KilnCallback>();
}

// A package's inner packages come out as a list, unlike those of a job, which packagesByName turns
// into a dict. Here entries that share a name are not merged.
void bindPackage(py::module_& module) {
  using type::KilnPackage;
  py::class_<KilnPackage>(module, "KilnPackage")
      .def(py::init<>())
      .def("packages", [](const KilnPackage& package) { return toPythonList(package.packages); })
      .KILN_FIELD(KilnPackage, name)
      .KILN_FIELD(KilnPackage, value)
      .KILN_FIELD(KilnPackage, objectType);
  addRecordConversion<KilnPackage>();
}

// The total is read from the record like the other fields; nothing here adds the tallies up.
void bindStatusTally(py::module_& module) {
  using type::KilnStatusTally;
  py::class_<KilnStatusTally>(module, "KilnStatusTally")
      .def(py::init<>())
      .KILN_FIELD(KilnStatusTally, assigned)
      .KILN_FIELD(KilnStatusTally, active)
      .KILN_FIELD(KilnStatusTally, done)
      .KILN_FIELD(KilnStatusTally, complete)
      .KILN_FIELD(KilnStatusTally, failed)
      .KILN_FIELD(KilnStatusTally, killed)
      .KILN_FIELD(KilnStatusTally, blocked)
      .KILN_FIELD(KilnStatusTally, waiting)
      .KILN_FIELD(KilnStatusTally, suspended)
      .KILN_FIELD(KilnStatusTally, pending)
      .KILN_FIELD(KilnStatusTally, running)
      .KILN_FIELD(KilnStatusTally, warning)
      .KILN_FIELD(KilnStatusTally, badlogin)
      .KILN_FIELD(KilnStatusTally, unknown)
      .KILN_FIELD(KilnStatusTally, total);
  addRecordConversion<KilnStatusTally>();
}

// Jobs and workers are held by shared pointer: an object handed out of a list shares the list's
// record, so a script may keep it after the list has dropped it.
void bindJob(py::module_& module) {
  using type::KilnJob;
  // The holder is named because pybind11 would otherwise default to std::unique_ptr, which cannot
  // share a record with the C++ lists. Code that hands these objects to Python should pass the
  // shared pointer and not a bare one.
  py::class_<KilnJob, std::shared_ptr<KilnJob>>(module, "KilnJob")
      .def(py::init<>())
      .def("agenda", [](const KilnJob& job) { return toPythonList(job.agenda.works()); })
      .def("subJobs", [](const KilnJob& job) { return toPythonList(job.subJobs); })
      .def("callbacks", [](const KilnJob& job) { return toPythonList(job.callbacks); })
      .def("packages", [](const KilnJob& job) { return packagesByName(job.packages); })
      .KILN_FIELD(KilnJob, hosts)
      .KILN_FIELD(KilnJob, groups)
      .KILN_FIELD(KilnJob, omitHosts)
      .KILN_FIELD(KilnJob, omitGroups)
      .KILN_FIELD(KilnJob, name)
      .KILN_FIELD(KilnJob, user)
      .KILN_FIELD(KilnJob, reason)
      .KILN_FIELD(KilnJob, range)
      .KILN_FIELD(KilnJob, prototype)
      .KILN_FIELD(KilnJob, cluster)
      .KILN_FIELD(KilnJob, status)
      .KILN_FIELD(KilnJob, client)
      .KILN_FIELD(KilnJob, show)
      .KILN_FIELD(KilnJob, sequence)
      .KILN_FIELD(KilnJob, shot)
      .KILN_FIELD(KilnJob, department)
      .KILN_FIELD(KilnJob, custom1)
      .KILN_FIELD(KilnJob, custom2)
      .KILN_FIELD(KilnJob, custom3)
      .KILN_FIELD(KilnJob, custom4)
      .KILN_FIELD(KilnJob, custom5)
      .KILN_FIELD(KilnJob, requirements)
      .KILN_FIELD(KilnJob, restrictions)
      .def("reservations", [](const KilnJob& job) { return reservationsText(job.reservations); })
      .KILN_FIELD(KilnJob, todoTally)
      .KILN_FIELD(KilnJob, cpusTally)
      .KILN_FIELD(KilnJob, timeSubmit)
      .KILN_FIELD(KilnJob, lastUpdate)
      .KILN_FIELD(KilnJob, timeStart)
      .KILN_FIELD(KilnJob, timeComplete)
      .KILN_FIELD(KilnJob, eta)
      .KILN_FIELD(KilnJob, id)
      .KILN_FIELD(KilnJob, pgrp)
      .KILN_FIELD(KilnJob, priority)
      .KILN_FIELD(KilnJob, cpus)
      .KILN_FIELD(KilnJob, maxCpus)
      .KILN_FIELD(KilnJob, todo);
  addRecordConversion<KilnJob>();
}

// The resources and properties are passed on as maps, whereas a job's reservations are flattened
// to one text. Scripts therefore look up a resource by key but have to split a reservation
// themselves.
void bindWorker(py::module_& module) {
  using type::KilnWorker;
  py::class_<KilnWorker, std::shared_ptr<KilnWorker>>(module, "KilnWorker")
      .def(py::init<>())
      .def("subJobs", [](const KilnWorker& worker) { return toPythonList(worker.subJobs); })
      .def("resources", [](const KilnWorker& worker) { return textMap(worker.resources); })
      .def("properties", [](const KilnWorker& worker) { return textMap(worker.properties); })
      .KILN_FIELD(KilnWorker, jobTypes)
      .KILN_FIELD(KilnWorker, name)
      .KILN_FIELD(KilnWorker, state)
      .KILN_FIELD(KilnWorker, os)
      .KILN_FIELD(KilnWorker, slot)
      .KILN_FIELD(KilnWorker, runningJobs)
      .KILN_FIELD(KilnWorker, description)
      .KILN_FIELD(KilnWorker, cluster)
      .KILN_FIELD(KilnWorker, groups)
      .KILN_FIELD(KilnWorker, restrictions)
      .KILN_FIELD(KilnWorker, locks)
      .KILN_FIELD(KilnWorker, reason)
      .KILN_FIELD(KilnWorker, statistics)
      .KILN_FIELD(KilnWorker, address)
      .KILN_FIELD(KilnWorker, macAddress)
      .KILN_FIELD(KilnWorker, flags)
      .KILN_FIELD(KilnWorker, version)
      .KILN_FIELD(KilnWorker, patchVersion)
      .KILN_FIELD(KilnWorker, lastUpdate)
      .KILN_FIELD(KilnWorker, lastContact)
      .KILN_FIELD(KilnWorker, processors)
      .KILN_FIELD(KilnWorker, cores)
      .KILN_FIELD(KilnWorker, memory)
      .KILN_FIELD(KilnWorker, majorVersion)
      .KILN_FIELD(KilnWorker, minorVersion)
      .KILN_FIELD(KilnWorker, pointVersion);
  addRecordConversion<KilnWorker>();
}

}  // namespace

// Call it once per interpreter and with the Python lock held: pybind11 throws when a type that is
// already registered is registered again.
void bindRecordClasses(py::module_& module) {
  // Plug-in files may rely on the order in which the classes appear in the module.
  bindPath(module);
  // A module's dict keeps the order of insertion, so each call adds its class behind the earlier
  // ones. A new record type bound last leaves the existing order as it is.
  bindWork(module);
  bindSubJob(module);
  bindCallback(module);
  bindPackage(module);
  bindStatusTally(module);
  bindJob(module);
  bindWorker(module);
}

}  // namespace util::python
