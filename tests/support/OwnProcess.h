#pragma once

// Runs a test body in a new process of the test binary (a re-executed one), for what is decided
// once per process: the command line's modes, the settings file.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace kilntest {

// Writes the child's failed checks where the parent shows them.
class FailuresToStandardError : public ::testing::EmptyTestEventListener {
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (result.failed())
      std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                   result.line_number(), result.summary());
  }
};

// Passes when the body ends without a failed check.
template <class Body>
void inOwnProcess(Body body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::testing::UnitTest::GetInstance()->listeners().Append(new FailuresToStandardError);
        body();
        std::fflush(nullptr);
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace kilntest
