#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "FixtureOcioConfig.h"

namespace kilntest {

// Points OpenImageIO at the fixture colour configuration before any test reads an image: one
// registration per test binary that reads images.
class OcioEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(_dir.isValid());
    ASSERT_TRUE(useFixtureOcioConfig(_dir.path()));
  }

 private:
  QTemporaryDir _dir;
};

}  // namespace kilntest
