/*
 * Composes and reads the supervisor's lock texts and runs the dialogs that change them. Each lock
 * action derives a proposal from the current locks, shows its dialog, sends one text per worker
 * and gathers the refused names for a single warning. A dialog that is not accepted ends the
 * action before a request is sent.
 */
#include "plugin/internal/WorkerLockActions.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "plugin/internal/WorkerListActions.h"
#include "type/KilnWorker.h"
#include "ui/dialog/PartialLockWorkerDialog.h"
#include "ui/dialog/PingResultDialog.h"
#include "ui/dialog/Prompter.h"
#include "ui/dialog/WindowsWatchdogLockWorkerDialog.h"
#include "util/Strings.h"
#include "zxadmin.h"

namespace plugin::internal {

namespace {

// False when the supervisor refused the lock or could not be reached.
bool lockWorker(const QString& lock, const QString& worker) {
  ZxString text = util::toZxString(lock);
  return zxworkerlock(text, util::toZxString(worker));
}

}  // namespace

void pingWorkers(const QStringList& names) {
  ui::dialog::PingResultDialog dialog(names, nullptr);
  dialog.exec();
}

QString partialLockText(int slotCount, int locked) {
  // "All slots except" more than a worker has would lock fewer than none.
  locked = std::max(locked, 0);
  QStringList entries;
  // Four slots with two locked give processor_0 and processor_1 the value 1, processor_2 and
  // processor_3 the value 0. The loop runs to the larger count, so with a slot count of 0 and two
  // locked, two locked entries are still written.
  for (int slot = 0; slot < std::max(slotCount, locked); ++slot)
    entries << QStringLiteral("host.processor_%1=%2").arg(slot).arg(slot < locked ? 1 : 0);
  return entries.join(QLatin1Char(','));
}

// The set counts a slot that is named twice once. With 4 slots,
// "host.processor_0=1,host.processor_1=0,host.processor_9=1" gives 1: slot 1 is free and slot 9
// does not exist.
int lockedSlotCount(const QString& locks, int slotCount) {
  static const QRegularExpression entry(QStringLiteral("^host\\.processor_(all|\\d+)=(\\d+)$"));
  QSet<int> locked;
  for (const QString& item : locks.split(QLatin1Char(','))) {
    const QRegularExpressionMatch match = entry.match(item.trimmed());
    if (!match.hasMatch() || match.captured(2).toInt() == 0) continue;
    if (match.captured(1) == QLatin1String("all")) return std::max(slotCount, 0);
    bool ok = false;
    const int slot = match.captured(1).toInt(&ok);
    // A slot number too large for an int converts to 0, so without the ok test it would count as
    // slot 0.
    if (ok && slot < slotCount) locked.insert(slot);
  }
  return static_cast<int>(locked.size());
}

void partiallyLockWorkers(const QList<std::shared_ptr<type::KilnWorker>>& workers) {
  if (workers.isEmpty()) return;
  QMap<QString, int> slotsByName;
  int largest = 0;
  int lockedNow = 0;
  // Both dialog values are maxima over the selection: workers with 4 and 8 cores, of which 1 and 3
  // are locked, give a limit of 8 and a proposal of 3.
  for (const auto& worker : workers) {
    slotsByName.insert(worker->name, worker->cores);
    largest = std::max(largest, worker->cores);
    lockedNow = std::max(lockedNow, lockedSlotCount(worker->locks, worker->cores));
  }
  ui::dialog::PartialLockWorkerDialog dialog(largest, lockedNow, nullptr);
  if (dialog.exec() != QDialog::Accepted) return;
  QStringList refused;
  for (const auto& worker : workers) {
    // Uses the count stored before the dialog opened, so the answer is applied to the same slot
    // numbers that the dialog's limit came from.
    const int slotCount = slotsByName.value(worker->name);
    if (!lockWorker(partialLockText(slotCount, dialog.getLockedCoresFromTotal(slotCount)),
                    worker->name))
      refused << worker->name;
  }
  warnRefused(QStringLiteral("Partially lock"), QStringLiteral("lock"), refused);
}

WatchdogProposal proposeWatchdog(const QList<std::shared_ptr<type::KilnWorker>>& workers) {
  static const QRegularExpression watchdog(QStringLiteral("watchdog\\s(\\d+)"));
  static const QRegularExpression aggressive(QStringLiteral("host\\.lock_mode=aggressive"));
  WatchdogProposal proposal;
  for (const auto& worker : workers) {
    const QRegularExpressionMatch match = watchdog.match(worker->locks);
    if (!match.hasMatch()) continue;
    bool ok = false;
    int minutes = match.captured(1).toInt(&ok);
    if (!ok) minutes = 0;
    // A time of zero, or one too large for an int, does not replace the starting -1. Times of 10,
    // 30 and 30 propose 30 with the purge setting of the second worker.
    if (minutes > 0 && minutes > proposal.minutes) {
      proposal.minutes = minutes;
      proposal.purge = aggressive.match(worker->locks).hasMatch();
    }
  }
  return proposal;
}

// 15 minutes with purge give "host.lock_mode=aggressive,host.processor_all=watchdog 15".
// proposeWatchdog() searches for both parts, so a change of wording here needs the same change
// there.
QString watchdogLockText(int minutes, bool purge) {
  return (purge ? QStringLiteral("host.lock_mode=aggressive,") : QString()) +
         QStringLiteral("host.processor_all=watchdog %1").arg(minutes);
}

void setWindowsWatchdogUnlocking(const QList<std::shared_ptr<type::KilnWorker>>& workers) {
  if (workers.isEmpty()) return;
  const WatchdogProposal proposal = proposeWatchdog(workers);
  ui::dialog::WindowsWatchdogLockWorkerDialog dialog(proposal.minutes, proposal.purge, nullptr);
  if (dialog.exec() != QDialog::Accepted) return;
  // One text serves all the workers, because it addresses "all" slots and does not depend on a
  // worker's slot count.
  const QString lock = watchdogLockText(dialog.getTimeToUnlock(), dialog.getPurgeOnLock());
  QStringList skipped, refused;
  for (const auto& worker : workers) {
    // The system is tested before the request, so a skipped worker is sent nothing and cannot also
    // appear among the refused.
    if (worker->os != QLatin1String("winnt"))
      skipped << worker->name;
    else if (!lockWorker(lock, worker->name))
      refused << worker->name;
  }
  warnRefused(QStringLiteral("Windows Watchdog Unlocking"), QStringLiteral("lock"), refused);
  if (skipped.isEmpty()) return;
  ui::dialog::Prompter::current().information(
      nullptr, QStringLiteral("Skipped Workers"),
      QStringLiteral("Skipped some workers as they are not running on Windows\nSkipped workers\n") +
          skipped.join(QLatin1Char('\n')));
}

}  // namespace plugin::internal
