/*
 * Gives each worker state name its bit position, not a mask: "locked" is 2, so its mask is 1 << 2
 * = 4.
 */
#include "model/WorkerStateMask.h"

namespace model {

// "running" has position 0, which value() also returns for an absent name; use contains() to tell
// them apart.
const QMap<QString, quint8> WorkerStateMask::stateBitValueMap_{
    {QStringLiteral("running"), 0}, {QStringLiteral("idle"), 1}, {QStringLiteral("locked"), 2},
    {QStringLiteral("panic"), 3},   {QStringLiteral("down"), 4}, {QStringLiteral("registering"), 5},
    {QStringLiteral("stale"), 6},
};

}  // namespace model
