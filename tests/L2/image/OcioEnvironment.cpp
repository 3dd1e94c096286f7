// Points OpenImageIO at the fixture colour configuration before any test reads an image: the
// configuration is read once per process.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ImageFixtures.h"

namespace {

class OcioEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(_dir.isValid());
    const QString file = _dir.filePath(QStringLiteral("config.ocio"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(kilntest::fixtureOcioConfig);
    out.close();
    qputenv("OCIO", QFile::encodeName(file));
  }

 private:
  QTemporaryDir _dir;
};

testing::Environment* const ocioEnvironment =
    testing::AddGlobalTestEnvironment(new OcioEnvironment);

}  // namespace
