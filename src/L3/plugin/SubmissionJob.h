#pragma once

#include <QObject>
#include <QVariantMap>

namespace plugin {

// The job dictionary that the form's Python objects hand out: a fixed placeholder of two entries
// that nothing changes.
class SubmissionJob : public QObject {
  Q_OBJECT

 public:
  explicit SubmissionJob(QObject* parent = nullptr);

  QVariantMap getJob() const { return _job; }

 private:
  QVariantMap _job;
};

}  // namespace plugin
