#include "model/FrameModel.h"

#include <QRegularExpression>
#include <algorithm>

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
  refill([&] {
    if (job) setupModelData(rootItem(), job);
  });
  unfiled_ = this;
}

void FrameModel::setupModelData(const std::shared_ptr<FrameItem>& parent,
                                const std::shared_ptr<type::KilnJob>& job) {
  EBZ_ASSERT(parent, QStringLiteral("Invalid parent frame item"));
  EBZ_ASSERT(job, QStringLiteral("Invalid job"));
  // The rows read their values later: from this agenda, as of now, whatever the job
  // record holds by then.
  const auto agenda = std::make_shared<const FrameItem::Agenda>(
      FrameItem::Agenda{job->agenda, ::util::Clock::now()});
  const int count = int(agenda->works.size());
  parent->reserveChildren(count);
  for (int i = 0; i < count; ++i) {
    parent->appendChild(std::make_shared<FrameItem>(agenda, i, job->id, parent));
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
