/*
 * Checks that a source path is cut to begin at src or tests, and that a path with neither stays
 * unchanged.
 */
#include <gtest/gtest.h>

#include "util/SourcePath.h"

namespace {

TEST(SourcePath, NamedFromTheCheckoutRoot) {
  // The first path holds src twice; the later one counts.
  const QList<QPair<const char*, const char*>> cases{
      {"/tmp/src/clone/src/L1/logging/LogManager.cpp", "../src/L1/logging/LogManager.cpp"},
      {"/work/wt/x/tests/L1/util/SourcePathTest.cpp", "../tests/L1/util/SourcePathTest.cpp"},
      {"elsewhere.cpp", "elsewhere.cpp"}};
  for (const auto& [file, expected] : cases)
    EXPECT_EQ(util::sourcePath(file), QString::fromLatin1(expected)) << file;
}

}  // namespace
