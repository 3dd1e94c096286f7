#pragma once

// The security store over a fresh copy of the shipped SQLite seed, with security switched on,
// for every test.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "config/InternalConfigManager.h"
#include "lib/SecurityManager.h"

namespace kilntest {

class SecuritySeedTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_folder.isValid());
    const QString file = _folder.filePath("securityLib.sqlite");
    ASSERT_TRUE(QFile::copy(":/data/securityLib.sqlite", file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    SecurityManager::setDatabaseFile(file);
    SecurityManager::release();
    config::InternalConfigManager::overrideSupportsSecurity(true);
  }
  void TearDown() override {
    SecurityManager::release();
    SecurityManager::setDatabaseFile(QString());
    config::InternalConfigManager::overrideSupportsSecurity(false);
  }

  QTemporaryDir _folder;
};

}  // namespace kilntest
