/*
 * Builds eight-column rows from a job's subJobs. An update refills the root item through
 * setupModelData and then files each row's id cell in a map that all models of this class share.
 * Filing comes last because the refill makes new rows and the map must point at those.
 */
#include "model/InstanceModel.h"

#include "model/RunTimes.h"
#include "util/DateText.h"

namespace model {

IndexMap<int> InstanceModel::modelDataMap_;

InstanceModel::InstanceModel(QObject* parent)
    : RecordModel(this,
                  exception::makeShared<InstanceItem>(
                      QList<QVariant>{QStringLiteral("Job"), QStringLiteral("Id"),
                                      QStringLiteral("Status"), QStringLiteral("Host"),
                                      QStringLiteral("Slots Allocated"), QStringLiteral("Started"),
                                      QStringLiteral("Elapsed"), QStringLiteral("Completed")},
                      -1, nullptr),
                  parent) {
  // The map is static, so making another model also drops the entries of those already filled,
  // until their next update.
  modelDataMap_.clear();
}

QString InstanceModel::getAllocationValue(const QString& text) {
  // "slots=4" gives "4" and "slots=" an empty text; "a=1,b=2" splits into three parts and gives
  // nothing.
  if (!text.contains(QLatin1Char('='))) return {};
  const QStringList parts = text.split(QLatin1Char('='));
  return parts.size() == 2 ? parts[1] : QString();
}

void InstanceModel::update(const std::shared_ptr<type::KilnJob>& job) {
  refill([&] {
    if (job) setupModelData(rootItem(), job);
  });
  traverseModel(this, QModelIndex());
}

void InstanceModel::setupModelData(const std::shared_ptr<InstanceItem>& parent,
                                   const std::shared_ptr<type::KilnJob>& job) {
  EBZ_ASSERT(parent, QStringLiteral("Invalid parent instance item"));
  EBZ_ASSERT(job, QStringLiteral("Invalid job"));
  const int columns = rootItem()->columnCount();
  for (const type::KilnSubJob& instance : job->subJobs) {
    QList<QVariant> values{QString::number(job->id), QString::number(instance.id), instance.status,
                           instance.host, getAllocationValue(instance.allocations)};
    values.reserve(columns);
    // Five cells are filled by now; an instance that has not started gets empty text in the other
    // three, so its row is as wide as the header.
    if (!hasStarted(instance.status, instance.timeStart)) {
      while (values.size() < columns) values.append(QString());
    } else {
      values.append(startedAndElapsed(instance.timeStart, instance.timeComplete, instance.done));
      values.append(util::formatDateTimeWithSeconds(instance.timeComplete));
    }
    parent->appendChild(std::make_shared<InstanceItem>(values, job->id, parent));
  }
}

void InstanceModel::traverseModel(const InstanceModel* model, QModelIndex parent) {
  refreshIndexMap(modelDataMap_, model, parent, 0, 1,
                  [](const QVariant& key) { return key.toInt(); });
}

QVariant InstanceModel::data(const QModelIndex& index, int role) const {
  return _indexer->coloredData(index, role, 2);
}

}  // namespace model
