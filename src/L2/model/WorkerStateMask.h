#pragma once

#include <QMap>
#include <QString>

namespace model {

// The bit of each worker state name in a state mask; names without a bit are absent.
class WorkerStateMask {
 public:
  static const QMap<QString, quint8> stateBitValueMap_;
};

}  // namespace model
