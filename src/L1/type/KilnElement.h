#pragma once

#include <QDateTime>
#include <QVariant>

namespace type {

class KilnJob;
class KilnWorker;

// What jobs and workers share: the row key of the lists and the farm's last-update time.
class KilnElement {
 public:
  virtual ~KilnElement();

  // The job id (int) of a job, the name (QString) of a worker.
  virtual QVariant uniqueIdentifier() const = 0;
  // The element as the one kind, or null when it is the other.
  virtual KilnWorker* asWorker();
  virtual KilnJob* asJob();

  // The shared fields only; the kinds compare all of theirs.
  bool operator==(const KilnElement&) const = default;

  // A job's id; for a worker a key the farm-data layer gives it.
  int id = 0;
  QDateTime lastUpdate;

 protected:
  KilnElement() = default;
  KilnElement(const KilnElement&) = default;
  KilnElement& operator=(const KilnElement&) = default;
  KilnElement(KilnElement&&) = default;
  KilnElement& operator=(KilnElement&&) = default;
};

}  // namespace type
