#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

#include "model/KilnModelItem.h"
#include "type/KilnWork.h"

namespace model {

// One row of the frames tree: an agenda item of a job.
class FrameItem : public KilnModelItem<FrameItem> {
 public:
  // What the rows of one fill share: the agenda they were read from and the moment of the fill.
  struct Agenda {
    QList<type::KilnWork> works;
    QDateTime readAt;
  };

  FrameItem(const QList<QVariant>& values, const QString& name, const QString& imagePath, int jobId,
            const std::shared_ptr<FrameItem>& parent);
  // A row whose run columns (started, elapsed, completed, instance, host) follow `values` and
  // are read from work `index` of `agenda` when first asked for: a big job's rows are mostly
  // never shown, and their date texts cost more than the rest of a fill.
  FrameItem(const QList<QVariant>& values, const std::shared_ptr<const Agenda>& agenda, int index,
            const QString& imagePath, int jobId, const std::shared_ptr<FrameItem>& parent);

  // Hide the base's: the run columns count before they are read.
  int columnCount() const;
  QVariant data(int column, int role = Qt::DisplayRole) const;

  // The agenda item's name: the work the log panes look up in the job history.
  const QString& name() const { return _name; }
  // Every output path of the item, comma-separated; empty when none.
  const QString& imagePath() const { return _imagePath; }
  int jobId() const { return _jobId; }

  static constexpr int runColumns = 5;

 private:
  const type::KilnWork& work() const { return _agenda->works[_index]; }

  QString _name;
  QString _imagePath;
  int _jobId;
  std::shared_ptr<const Agenda> _agenda;
  int _index = -1;
  mutable QList<QVariant> _runValues;
};

}  // namespace model
