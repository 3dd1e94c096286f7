#include <QStringList>

#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "util/python/Conversion.h"
#include "util/python/EbzModule.h"

// Read-only views of the records: each method returns a copy of one field. Python receives
// records as copies of its own.
#define KILN_FIELD(Record, field) def(#field, [](const Record& record) { return record.field; })

namespace util::python {

namespace {

// Every entry as "key=value", joined with "," and no blanks, in key order.
QString reservationsText(const QMap<QString, QString>& reservations) {
  QStringList pieces;
  for (auto entry = reservations.cbegin(); entry != reservations.cend(); ++entry)
    pieces << entry.key() + QLatin1Char('=') + entry.value();
  return pieces.join(QLatin1Char(','));
}

QVariantMap textMap(const QMap<QString, QString>& map) {
  QVariantMap out;
  for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
    out.insert(entry.key(), entry.value());
  return out;
}

}  // namespace

void bindRecordClasses(py::module_& module) {
  using type::KilnJob;
  using type::KilnWorker;
  py::class_<KilnJob>(module, "KilnJob")
      .def(py::init<>())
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

  py::class_<KilnWorker>(module, "KilnWorker")
      .def(py::init<>())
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

}  // namespace util::python
