#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

#include "model/KilnModelItem.h"

namespace model {

// One row of the frames tree: an agenda item of a job.
class FrameItem : public KilnModelItem<FrameItem> {
 public:
  FrameItem(const QList<QVariant>& values, const QString& name, const QString& imagePath, int jobId,
            const std::shared_ptr<FrameItem>& parent);

  // The agenda item's name: the work the log panes look up in the job history.
  const QString& name() const { return _name; }
  // Every output path of the item, comma-separated; empty when none.
  const QString& imagePath() const { return _imagePath; }
  int jobId() const { return _jobId; }

 private:
  QString _name;
  QString _imagePath;
  int _jobId;
};

}  // namespace model
