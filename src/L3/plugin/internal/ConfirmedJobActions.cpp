/*
 * Sends the job list's farm commands after a confirmation. confirmAndRun sorts the selected ids,
 * builds the question and its settings key, and passes runBatches along as the work to do on
 * consent. runBatches calls the action's request function for each batch; Remove and Retry put a
 * step of their own before the farm call.
 */
#include "plugin/internal/ConfirmedJobActions.h"

#include <QDebug>
#include <QTime>
#include <algorithm>
#include <memory>

#include "ZxCommand.h"
#include "ZxJobId.h"
#include "ZxWorkId.h"
#include "plugin/PluginManager.h"
#include "plugin/internal/util/PrintZxCommand.h"
#include "ui/IMainWindow.h"
#include "ui/ScopedBusyCursor.h"
#include "ui/dialog/AskPermissionAndRun.h"
#include "ui/dialog/Prompter.h"
#include "util/Clock.h"
#include "util/SourcePath.h"
#include "util/Split.h"
#include "zxcommand.h"

namespace plugin::internal {
namespace {

void trace(const char* step) {
  qDebug() << util::Clock::now().time().toString() << step;
}

template <typename List, typename Item>
void appendOwned(List& list, Item* item) {
  // The list owns an item once append accepts it; a refused one is still ours and would leak.
  if (!list.append(item)) delete item;
}

bool removeJobs(ZxCommand& command, ZxJobIdList& ids) {
  // The selection is cleared before the request, so it is gone even when the removal fails.
  // Without a main window the request is still sent.
  if (ui::IMainWindow* window = PluginManager::me()->mainWindowInterface())
    window->clearJobSelection();
  return zxremove(command, ids);
}

void runBatches(const ConfirmedJobAction& action, const QList<QVariant>& ids,
                const QString& suffix) {
  ui::ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  // 250 ids make three requests, of 100, 100 and 50.
  for (const QList<QVariant>& batch : util::split(ids, 100)) {
    ZxCommand command;
    command.restrictions(0);
    for (const QVariant& id : batch) appendOwned(command.jobids(), new ZxJobId(id.toInt()));
    ZxJobIdList received;
    if (!action.request(command, received))
      ui::dialog::Prompter::current().warning(
          nullptr, QStringLiteral("Could not %1 job%2").arg(action.name.toLower(), suffix),
          QStringLiteral("%1 of job%2 failed").arg(action.name, suffix));
  }
}

}  // namespace

QList<ConfirmedJobAction> confirmedJobActions() {
  // Shove carries the permission "admin"; the others carry their own name in lower case.
  return {{QStringLiteral("Retry"), QStringLiteral("retry"), retryJobs},
          {QStringLiteral("Remove"), QStringLiteral("remove"), removeJobs},
          {QStringLiteral("Kill"), QStringLiteral("kill"), zxkill},
          {QStringLiteral("Shove"), QStringLiteral("admin"), zxshove},
          {QStringLiteral("Interrupt"), QStringLiteral("interrupt"), zxinterrupt}};
}

void confirmAndRun(const ConfirmedJobAction& action, const QVariant& selection) {
  QList<QVariant> ids = selection.toList();
  if (ids.isEmpty()) return;
  // Compared as numbers, so 9 comes before 10; as text it would come after.
  std::stable_sort(ids.begin(), ids.end(),
                   [](const QVariant& a, const QVariant& b) { return a.toInt() < b.toInt(); });
  const QString suffix = ids.size() < 2 ? QString() : QStringLiteral("s");
  const QString title = QStringLiteral("%1 job%2").arg(action.name, suffix);
  const QString text = ids.size() == 1
                           ? QStringLiteral("%1 job %2").arg(action.name).arg(ids.first().toInt())
                           : QStringLiteral("%1 %2 jobs").arg(action.name).arg(ids.size());
  // "Kill" gives "showDialog/KILNUI_KILL_JOB", so each action remembers its own answer.
  const QString key = QStringLiteral("showDialog/KILNUI_%1_JOB").arg(action.name.toUpper());
  // Everything is captured by copy, so the work does not depend on this call's locals.
  ui::dialog::askPermissionAndRun(title, text, QString(), key,
                                  [action, ids, suffix] { runBatches(action, ids, suffix); });
}

bool retryJobs(ZxCommand& command, ZxJobIdList& ids) {
  trace("Retry");
  printZxCommand(command);
  ZxCommand work;
  work.restrictions(command.restrictions());
  // The work ids are built from the bare job ids; null entries are skipped.
  for (int i = 0; i < command.jobids().length(); ++i)
    if (const ZxJobId* id = command.jobids().get(i))
      appendOwned(work.workids(), new ZxWorkId(id->id()));
  // With no usable id the farm is not contacted, and the false result makes runBatches warn.
  if (work.workids().length() == 0) return false;
  trace("\tzxretrywork");
  ZxWorkIdList works;
  const bool worked = zxretrywork(work, works);
  trace("\tDid zxretrywork");
  if (!worked) {
    trace("\tFailed, aborting");
    return false;
  }
  trace("\tzxretry");
  const bool retried = zxretry(command, ids);
  trace("\tDid zxretry");
  return retried;
}

}  // namespace plugin::internal
