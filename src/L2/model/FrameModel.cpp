#include "model/FrameModel.h"

#include <QRegularExpression>
#include <QThreadPool>
#include <algorithm>
#include <utility>

#include "util/Clock.h"

namespace model {

IndexMap<QString> FrameModel::modelDataMap_;
QPointer<const FrameModel> FrameModel::unfiled_;

FrameModel::FrameModel(QObject* parent)
    : RecordModel(this,
                  exception::makeShared<FrameItem>(
                      QList<QVariant>{QString(), QStringLiteral("Job"), QStringLiteral("Order"),
                                      QStringLiteral("Name"), QStringLiteral("Status"),
                                      QStringLiteral("Started"), QStringLiteral("Elapsed"),
                                      QStringLiteral("Completed"), QStringLiteral("Instance ID"),
                                      QStringLiteral("Host")},
                      QString(), QString(), -1, nullptr),
                  parent) {
  modelDataMap_.clear();
  unfiled_ = nullptr;
}

QString FrameModel::outputPaths(const QString& result) {
  static const QLatin1String marker("(outputPaths=");
  qsizetype at = result.lastIndexOf(marker);
  if (at < 0) return {};
  // On one line the pattern below takes the last marker followed by a list: found directly,
  // as the rows of a big job need.
  const bool oneLine = std::none_of(result.cbegin(), result.cend(), [](QChar c) {
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == u'\x85' || c == u'\u2028' ||
           c == u'\u2029';
  });
  if (oneLine) {
    while (at >= 0) {
      const qsizetype begin = at + marker.size();
      const qsizetype end = result.indexOf(QLatin1Char(')'), begin);
      if (end != begin && begin < result.size())
        return result.mid(begin, end < 0 ? -1 : end - begin);
      at = at > 0 ? result.lastIndexOf(marker, at - 1) : -1;
    }
    return {};
  }
  static const QRegularExpression pattern(QStringLiteral("^.*\\(outputPaths=([^)]+).*$"));
  const QRegularExpressionMatch match = pattern.match(result);
  return match.hasMatch() ? match.captured(1) : QString();
}

void FrameModel::update(const std::shared_ptr<type::KilnJob>& job) {
  if (job && refreshInPlace(*job)) return;
  _agenda.reset();
  refill([&] {
    if (job) setupModelData(rootItem(), job);
  });
  _changedColumns = {0, columnCount() - 1};
  unfiled_ = this;
}

namespace {

// An agenda this was the last to hold goes on the pool: a big job read anew leaves 100k items
// to free, which takes longer than the rest of its refresh.
void releaseOnPool(QList<type::KilnWork>&& works) {
  constexpr int fewItems = 1000;
  if (works.size() < fewItems || !works.isDetached()) return;
  QThreadPool::globalInstance()->start([held = std::move(works)]() mutable { held = {}; });
}

}  // namespace

bool FrameModel::refreshInPlace(const type::KilnJob& job) {
  if (!_agenda || job.id != _agendaJob) return false;
  const QList<type::KilnWork>& before = _agenda->works;
  const QList<type::KilnWork>& after = job.agenda;
  const int held = rootItem()->childCount();
  if (held != before.size()) return false;
  const int kept = std::min(held, int(after.size()));

  // Rows whose own cells changed, as ranges; rows close together make one range, as a sorting
  // proxy walks every row of a range anyway and each signal has its own cost.
  constexpr int rangeGap = 32;
  QList<std::pair<int, int>> changed;
  const bool same = before.constData() == after.constData() && before.size() == after.size();
  for (int row = 0; row < kept && !same; ++row) {
    const type::KilnWork& was = before[row];
    const type::KilnWork& is = after[row];
    if (was.id != is.id) return false;
    if (FrameItem::showsAlike(was, is)) continue;
    if (!changed.isEmpty() && row - changed.last().second <= rangeGap)
      changed.last().second = row;
    else
      changed.append({row, row});
  }

  // Times counted to now change for started rows not done; on another day the dates of every
  // started row may read differently. A superset will do: rows not pending, from both ends.
  const QDateTime now = util::Clock::now();
  const bool newDay = now.date() != _agenda->readAt.date();
  const auto timed = [&](const type::KilnWork& work) {
    return (newDay || !work.done) && work.status != QLatin1String("pending");
  };
  int firstTimed = 0;
  while (firstTimed < kept && !timed(after[firstTimed])) ++firstTimed;
  int lastTimed = kept - 1;
  while (lastTimed > firstTimed && !timed(after[lastTimed])) --lastTimed;

  if (kept < held) {
    // Rows held elsewhere read on what they showed.
    const auto left = std::make_shared<const FrameItem::Agenda>(*_agenda);
    beginRemoveRows(QModelIndex(), kept, held - 1);
    for (int row = kept; row < held; ++row) rootItem()->child(row)->keepAgenda(left);
    rootItem()->removeChildren(kept, held - kept);
    endRemoveRows();
  }
  releaseOnPool(std::exchange(_agenda->works, after));
  _agenda->readAt = now;
  ++_agenda->refresh;
  const int lastColumn = columnCount() - 1;
  for (const auto& [first, last] : std::as_const(changed))
    emit dataChanged(index(first, 0), index(last, lastColumn));
  constexpr int started = FrameItem::leadingColumns, elapsed = started + 1, completed = started + 2;
  const std::pair<int, int> timedColumns =
      newDay ? std::pair{started, completed} : std::pair{elapsed, elapsed};
  if (firstTimed < kept) {
    emit dataChanged(index(firstTimed, timedColumns.first), index(lastTimed, timedColumns.second));
  }
  _changedColumns = !changed.isEmpty() || after.size() != held ? std::pair{0, lastColumn}
                    : firstTimed < kept                        ? timedColumns
                                                               : std::pair{0, -1};
  if (after.size() > held) {
    beginInsertRows(QModelIndex(), held, int(after.size()) - 1);
    for (int row = held; row < after.size(); ++row)
      rootItem()->appendChild(std::make_shared<FrameItem>(_agenda, row, job.id, rootItem()));
    endInsertRows();
  }
  if (after.size() != held) unfiled_ = this;
  return true;
}

void FrameModel::setupModelData(const std::shared_ptr<FrameItem>& parent,
                                const std::shared_ptr<type::KilnJob>& job) {
  EBZ_ASSERT(parent, QStringLiteral("Invalid parent frame item"));
  EBZ_ASSERT(job, QStringLiteral("Invalid job"));
  // The rows read their values later: from this agenda, as of now, whatever the job
  // record holds by then.
  const auto agenda =
      std::make_shared<FrameItem::Agenda>(FrameItem::Agenda{job->agenda, util::Clock::now()});
  const int count = int(agenda->works.size());
  parent->reserveChildren(count);
  for (int i = 0; i < count; ++i) {
    parent->appendChild(std::make_shared<FrameItem>(agenda, i, job->id, parent));
  }
  if (parent == rootItem()) {
    _agenda = agenda;
    _agendaJob = job->id;
  }
}

QStringList FrameModel::framePaths() const {
  QStringList paths;
  for (int row = 0; row < rootItem()->childCount(); ++row) {
    const std::shared_ptr<FrameItem>& item = rootItem()->child(row);
    EBZ_ASSERT(item, QStringLiteral("Invalid child frame item"));
    paths.append(item->imagePath().split(QLatin1Char(','), Qt::SkipEmptyParts));
  }
  return paths;
}

QStringList FrameModel::frameNames() const {
  QStringList names;
  for (int row = 0; row < rootItem()->childCount(); ++row) {
    const std::shared_ptr<FrameItem>& item = rootItem()->child(row);
    EBZ_ASSERT(item, QStringLiteral("Invalid child frame item"));
    names.append(item->name());
  }
  return names;
}

const IndexMap<QString>& FrameModel::modelDataMap() {
  if (const FrameModel* model = unfiled_) {
    unfiled_ = nullptr;
    traverseModel(model, QModelIndex());
  }
  return modelDataMap_;
}

void FrameModel::traverseModel(const FrameModel* model, QModelIndex parent) {
  refreshIndexMap(modelDataMap_, model, parent, 1, 2,
                  [](const QVariant& key) { return key.toString(); });
}

QVariant FrameModel::data(const QModelIndex& index, int role) const {
  return _indexer->coloredData(index, role, 4);
}

}  // namespace model
