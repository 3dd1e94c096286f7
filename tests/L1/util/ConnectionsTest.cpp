#include "util/Connections.h"

#include <gtest/gtest.h>

#include <QAction>

namespace connections_test {

TEST(DisconnectAllButDestroyed, CutsEverySignalButDestroyed) {
  auto* action = new QAction;
  QObject receiver;
  QStringList heard;
  QObject::connect(action, &QAction::triggered, &receiver, [&] { heard << "triggered"; });
  QObject::connect(action, &QObject::objectNameChanged, [&] { heard << "name"; });
  QObject::connect(action, &QObject::destroyed, &receiver, [&] { heard << "destroyed"; });
  util::disconnectAllButDestroyed(action);
  action->trigger();
  action->setObjectName("renamed");
  delete action;
  EXPECT_EQ(heard, QStringList{"destroyed"});
}

}  // namespace connections_test
