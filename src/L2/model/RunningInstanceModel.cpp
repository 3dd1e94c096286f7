/*
 * Fills a flat table from one supervisor query, with a row for each duty under the root. Filling
 * only appends, so a refill has to clear the root first, as RecordModel's refill does.
 */
#include "model/RunningInstanceModel.h"

#include <QRegularExpression>

#include "ZxDuty.h"
#include "ZxTime.h"
#include "farm/RecordConversion.h"
#include "util/DateText.h"
#include "zxquery.h"

namespace model {

RunningInstanceModel::RunningInstanceModel(QObject* parent)
    : RecordModel(
          this,
          exception::makeShared<RunningInstanceItem>(
              QList<QVariant>{QStringLiteral("Job ID"), QStringLiteral("Instance ID"),
                              QStringLiteral("Worker"), QStringLiteral("Slots Requested"),
                              QStringLiteral("Slots Allocated"),
                              QStringLiteral("Instance Run Time"), QStringLiteral("Job User"),
                              QStringLiteral("Job Name"), QStringLiteral("Work Complete")},
              nullptr, nullptr),
          parent) {
  // The base has already made the root by now, and no view can be attached yet, so no model reset
  // is needed.
  setupModelData(rootItem());
}

int RunningInstanceModel::requestedSlots(const QString& reservations) {
  // The leading ".*" is greedy, so the last entry wins: "host.processors=2,host.processors=4"
  // gives 4.
  static const QRegularExpression processors(QStringLiteral("^.*host\\.processors=(\\d+).*$"));
  const QRegularExpressionMatch match = processors.match(reservations);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

void RunningInstanceModel::setupModelData(const std::shared_ptr<RunningInstanceItem>& parent) {
  EBZ_ASSERT(parent, QStringLiteral("Invalid parent runningInstance item"));
  ZxDutyList duties;
  zxdutyinfo(duties);
  ZxTime now;
  // Taken once, so every row's run time is measured to the same instant.
  now.setToNow();
  for (int i = 0; i < duties.length(); ++i) {
    const ZxDuty* duty = duties.get(i);
    if (!duty) continue;
    const ZxJob& job = duty->job();
    // Farm seconds as the supervisor counts them: a 32-bit difference.
    const long long runSeconds =
        static_cast<qint32>(static_cast<qint64>(now.value()) - job.timestart().value());
    // Same order and count as the header titles: sibling() checks columns against the root's
    // count, and the filter proxy reads the worker from column 2.
    const QList<QVariant> values{job.id(),
                                 duty->subjob().id(),
                                 farm::zxText(duty->host().name()),
                                 requestedSlots(farm::zxText(job.reservations())),
                                 duty->subjob().jobSlots(),
                                 util::prettyPrintSecondsAsTime(runSeconds),
                                 farm::zxText(job.user()),
                                 farm::zxText(job.name()),
                                 job.agenda().length()};
    // The item copies the duty, because the list that holds it ends with this call.
    parent->appendChild(std::make_shared<RunningInstanceItem>(values, duty, parent));
  }
}

}  // namespace model
