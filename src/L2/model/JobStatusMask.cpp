/*
 * Maps job status names to bit numbers from 0 to 5, with related names sharing one: killed, dying
 * and exiting all give 2. The values are positions, not ready masks.
 */
#include "model/JobStatusMask.h"

namespace model {

const QMap<QString, quint8> JobStatusMask::statusBitValueMap_{
    {QStringLiteral("complete"), 0},    {QStringLiteral("failed"), 1},
    {QStringLiteral("badlogin"), 1},    {QStringLiteral("warning"), 1},
    {QStringLiteral("killed"), 2},      {QStringLiteral("dying"), 2},
    {QStringLiteral("exiting"), 2},     {QStringLiteral("pending"), 3},
    {QStringLiteral("registering"), 3}, {QStringLiteral("blocked"), 4},
    {QStringLiteral("suspended"), 4},   {QStringLiteral("paused"), 4},
    {QStringLiteral("waiting"), 4},     {QStringLiteral("running"), 5},
};

}  // namespace model
