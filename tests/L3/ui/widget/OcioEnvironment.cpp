// Points OpenImageIO at the fixture colour configuration before any test reads an image.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "FixtureOcioConfig.h"

namespace {

class OcioEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(_dir.isValid());
    ASSERT_TRUE(kilntest::useFixtureOcioConfig(_dir.path()));
  }

 private:
  QTemporaryDir _dir;
};

testing::Environment* const ocioEnvironment =
    testing::AddGlobalTestEnvironment(new OcioEnvironment);

}  // namespace
