#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace model {

// One row of the frames tree: an agenda item of a job. Here only what the preview panel reads.
class FrameItem {
 public:
  FrameItem(const QList<QVariant>& values, const QString& name, const QString& imagePath, int jobId,
            const std::shared_ptr<FrameItem>& parent);

  // The agenda item's name: the work the log panes look up in the job history.
  const QString& name() const { return _name; }
  // Every output path of the item, comma-separated; empty when none.
  const QString& imagePath() const { return _imagePath; }

 private:
  QList<QVariant> _values;
  QString _name;
  QString _imagePath;
  int _jobId;
  std::shared_ptr<FrameItem> _parent;
};

}  // namespace model
