/*
 * Checks two helpers that cut Qt signal connections by making several connections, calling the
 * helper, then firing the signals. Each handler adds a word to a list, so the list shows exactly
 * which connections survived.
 */
#include "util/Connections.h"

#include <gtest/gtest.h>

#include <QAction>

namespace connections_test {

TEST(DisconnectAllButDestroyed, CutsEverySignalButDestroyed) {
  auto* action = new QAction;
  QObject receiver;
  QStringList heard;
  QObject::connect(action, &QAction::triggered, &receiver, [&] { heard << "triggered"; });
  // Connected without a receiver object, so a cut made by naming the receiver would miss it.
  QObject::connect(action, &QObject::objectNameChanged, [&] { heard << "name"; });
  QObject::connect(action, &QObject::destroyed, &receiver, [&] { heard << "destroyed"; });
  util::disconnectAllButDestroyed(action);
  action->trigger();
  action->setObjectName("renamed");
  delete action;
  EXPECT_EQ(heard, QStringList{"destroyed"});
}

TEST(DisconnectDescendantsFrom, CutsOnlyWhatTheDescendantsSendTheReceiver) {
  QObject receiver;
  QObject other;
  auto* child = new QObject(&receiver);
  auto* grandchild = new QObject(child);
  QStringList heard;
  QObject::connect(child, &QObject::objectNameChanged, &receiver, [&] { heard << "child"; });
  QObject::connect(grandchild, &QObject::objectNameChanged, &receiver,
                   [&] { heard << "grandchild"; });
  // Same sender and signal as the first connection but another receiver, so it has to survive.
  QObject::connect(child, &QObject::objectNameChanged, &other, [&] { heard << "other"; });
  util::disconnectDescendantsFrom(&receiver);
  child->setObjectName("a");
  grandchild->setObjectName("b");
  EXPECT_EQ(heard, QStringList{"other"});
}

}  // namespace connections_test
