#pragma once

#include <QMap>
#include <QString>

namespace model {

// The bit of each job status name in a status mask; names without a bit are absent.
class JobStatusMask {
 public:
  static const QMap<QString, quint8> statusBitValueMap_;
};

}  // namespace model
