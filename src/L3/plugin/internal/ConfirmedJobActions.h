#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class ZxCommand;
class ZxJobIdList;

namespace plugin::internal {

// A farm command of the job list that asks once before it is sent: Retry, Remove, Kill, Shove
// and Interrupt.
struct ConfirmedJobAction {
  // The menu text, and the word of its messages and of its settings key.
  QString name;
  QString permission;
  // Sends one batch; true when it went through. The ids the farm reports back go into the list.
  std::function<bool(ZxCommand& command, ZxJobIdList& ids)> request;
};

// The five, in menu registration order.
QList<ConfirmedJobAction> confirmedJobActions();

// Asks (unless the user chose not to be asked again, under "showDialog/KILNUI_<NAME>_JOB") and
// then sends the command for the selected ids in ascending order, 100 to a batch, under the
// wait cursor; a batch that fails gets its own warning and the next batch is still sent.
// Nothing happens for an empty selection. Requests block the GUI thread.
void confirmAndRun(const ConfirmedJobAction& action, const QVariant& selection);

// Retry's batch: the jobs' failed work is retried (604) first; only when that went through are
// the jobs retried (220). Both steps are traced on the debug output.
bool retryJobs(ZxCommand& command, ZxJobIdList& ids);

}  // namespace plugin::internal
