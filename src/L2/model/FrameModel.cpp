#include "model/FrameModel.h"

#include <QRegularExpression>

#include "model/RunTimes.h"
#include "util/DateText.h"

namespace model {

IndexMap<QString> FrameModel::modelDataMap_;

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
}

QString FrameModel::outputPaths(const QString& result) {
  static const QRegularExpression pattern(QStringLiteral("^.*\\(outputPaths=([^)]+).*$"));
  const QRegularExpressionMatch match = pattern.match(result);
  return match.hasMatch() ? match.captured(1) : QString();
}

void FrameModel::update(const std::shared_ptr<type::KilnJob>& job) {
  refill([&] {
    if (job) setupModelData(rootItem(), job);
  });
  traverseModel(this, QModelIndex());
}

void FrameModel::setupModelData(const std::shared_ptr<FrameItem>& parent,
                                const std::shared_ptr<type::KilnJob>& job) {
  EBZ_ASSERT(parent, QStringLiteral("Invalid parent frame item"));
  EBZ_ASSERT(job, QStringLiteral("Invalid job"));
  const int columns = rootItem()->columnCount();
  for (const type::KilnWork& work : job->agenda) {
    const QString paths = outputPaths(work.result);
    QList<QVariant> values{paths.split(QLatin1Char(',')).first(), job->id, work.id, work.name,
                           work.status};
    values.reserve(columns);
    if (!hasStarted(work.status, work.timeStart)) {
      while (values.size() < columns) values.append(QString());
    } else {
      values.append(startedAndElapsed(work.timeStart, work.timeComplete, work.done));
      values.append(work.status == QLatin1String("running")
                        ? QStringLiteral("--")
                        : ::util::formatDateTimeWithSeconds(work.timeComplete));
      values.append(work.subId < 0 ? QVariant(QString()) : QVariant(work.subId));
      values.append(work.host);
    }
    parent->appendChild(std::make_shared<FrameItem>(values, work.name, paths, job->id, parent));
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

void FrameModel::traverseModel(const FrameModel* model, QModelIndex parent) {
  refreshIndexMap(modelDataMap_, model, parent, 1, 2,
                  [](const QVariant& key) { return key.toString(); });
}

QVariant FrameModel::data(const QModelIndex& index, int role) const {
  return _indexer->coloredData(index, role, 4);
}

}  // namespace model
