#pragma once

#include <QList>
#include <QVariant>
#include <memory>

namespace model {

// One row of the instances tree: an instance of a job. Stands in until the instance model
// lands: only what the log panes read of it.
class InstanceItem {
 public:
  InstanceItem(const QList<QVariant>& values, int jobId,
               const std::shared_ptr<InstanceItem>& parent = nullptr);

  // The instance number, column 1; 0 when it is not a number.
  int id() const;
  int jobId() const { return _jobId; }

 private:
  QList<QVariant> _values;
  int _jobId;
  std::shared_ptr<InstanceItem> _parent;
};

}  // namespace model
