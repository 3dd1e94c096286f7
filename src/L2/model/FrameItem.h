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
  // The model refreshes it in place while it keeps the rows (the same job shown again).
  struct Agenda {
    QList<type::KilnWork> works;
    QDateTime readAt;
    // Counts those refreshes: values a row kept from an earlier count are read again.
    quint64 refresh = 0;
  };

  FrameItem(const QList<QVariant>& values, const QString& name, const QString& imagePath, int jobId,
            const std::shared_ptr<FrameItem>& parent);
  // A row of work `index` of `agenda`, whose values are read from the work when asked for: a
  // big job's rows are mostly never shown, and making their values costs more than the rest of
  // a fill. Its columns: the first output path, the job id, the work's id, name and status,
  // then the run columns (started, elapsed, completed, instance, host).
  FrameItem(const std::shared_ptr<const Agenda>& agenda, int index, int jobId,
            const std::shared_ptr<FrameItem>& parent);

  // Hide the base's: a row of an agenda counts its columns before they are read.
  int columnCount() const;
  QVariant data(int column, int role = Qt::DisplayRole) const;

  // The agenda item's name: the work the log panes look up in the job history.
  const QString& name() const { return _agenda ? work().name : _name; }
  // Every output path of the item, comma-separated; empty when none.
  const QString& imagePath() const;
  int jobId() const { return _jobId; }

  // For a row that leaves its model: it reads on from `agenda`, which nothing refreshes.
  void keepAgenda(const std::shared_ptr<const Agenda>& agenda) { _agenda = agenda; }
  // Whether a row shows the same cells for both works, as of the same moment.
  static bool showsAlike(const type::KilnWork& a, const type::KilnWork& b);

  static constexpr int leadingColumns = 5;
  static constexpr int runColumns = 5;

 private:
  const type::KilnWork& work() const { return _agenda->works[_index]; }
  // Forgets the values read before the agenda's last refresh.
  void dropStaleValues() const;

  QString _name;
  mutable QString _imagePath;
  mutable bool _imagePathRead = false;
  int _jobId;
  std::shared_ptr<const Agenda> _agenda;
  int _index = -1;
  mutable QList<QVariant> _runValues;
  mutable quint64 _readAtRefresh = 0;
};

}  // namespace model
