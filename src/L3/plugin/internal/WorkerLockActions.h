#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace type {
class KilnWorker;
}

// What the worker list's built-in "Ping", "Partially lock" and "Windows Watchdog Unlocking"
// actions do with their selection: each opens its dialog modally and sends one request per
// worker. Run on the GUI thread; the requests block it while they run.
namespace plugin::internal {

// The ping table for the named workers.
void pingWorkers(const QStringList& names);

// The lock text that locks slots 0 to `locked` - 1 and frees the rest of a worker's
// `slotCount` slots; a negative count locks none.
QString partialLockText(int slotCount, int locked);
// How many of a worker's `slotCount` slots its lock text locks: each slot N it has with
// "host.processor_N=1" (any number but 0), every slot with "host.processor_all=1". A watchdog
// lock locks none yet.
int lockedSlotCount(const QString& locks, int slotCount);
// Asks how many slots to lock (up to the largest slot count selected, the most locked now
// proposed) and locks that many of each worker, counted against the worker's own slots. The
// workers whose lock the supervisor refused are named in one warning.
void partiallyLockWorkers(const QList<std::shared_ptr<type::KilnWorker>>& workers);

// The watchdog settings proposed from the workers' lock texts: the largest watchdog time set on
// one of them, the first on a tie, with that worker's purge setting; -1 minutes when none has one.
struct WatchdogProposal {
  int minutes = -1;
  bool purge = false;
};
WatchdogProposal proposeWatchdog(const QList<std::shared_ptr<type::KilnWorker>>& workers);
QString watchdogLockText(int minutes, bool purge);
// Asks for the watchdog settings and sends them to the Windows workers; the others are skipped
// and listed in a message, the refused ones in a warning.
void setWindowsWatchdogUnlocking(const QList<std::shared_ptr<type::KilnWorker>>& workers);

}  // namespace plugin::internal
