#pragma once

#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

namespace type {
class KilnJob;
}

namespace plugin {

// Asks the studio's optional Python functions, in the main Python context, which job
// permissions the selected jobs grant. GUI thread only.
class JobPermissionScript {
 public:
  // The granted permission names. None when the studio defines no decision (or there is no
  // interpreter): every plug-in passes. When its functions fail, the error is printed on the
  // interpreter's error output, one WARNING is logged and nothing is granted, so the plug-ins
  // that need a permission are left out. The jobs go once each, in id order.
  static std::optional<QStringList> granted(const QList<std::shared_ptr<type::KilnJob>>& jobs,
                                            const QStringList& needed);
};

}  // namespace plugin
