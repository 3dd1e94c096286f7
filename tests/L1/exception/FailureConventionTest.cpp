/*
 * Checks how failures are raised and reported. A failed assertion first logs the place and then
 * the reason at the fatal level, and after that throws an error holding the same two texts. Tests
 * of the logging attach a RecordingLog to that level before they provoke the failure and read its
 * lines afterwards. The last two tests cover the wrappers that turn a failed allocation into the
 * application's own error type.
 */
#include <gtest/gtest.h>

#include "RecordingLogger.h"
#include "config/Constants.h"
#include "exception/AssertionFailureError.h"
#include "exception/EbzAssert.h"
#include "exception/MakeShared.h"

namespace {

using exception::AssertionFailureError;
using exception::KilnUIError;
using kilntest::RecordingLog;

// A reference: the constant is built by another file's static initialisation.
const QString& kFatal = config::constants::logLevelFatal;

TEST(KilnUIError, IsFatalUntilClearedAndKeepsItsTexts) {
  KilnUIError error(QStringLiteral("Gerät nicht gefunden"));
  EXPECT_STREQ(error.what(), "Gerät nicht gefunden");
  EXPECT_TRUE(error.isFatal());
  EXPECT_TRUE(error.furtherInformation().isEmpty());
  error.setFurtherInformation(QStringLiteral("more"));
  error.setIsFatal(false);
  EXPECT_EQ(error.furtherInformation(), QStringLiteral("more"));
  EXPECT_FALSE(error.isFatal());
}

TEST(EbzAssert, HoldingConditionLogsNothing) {
  RecordingLog log({kFatal});
  EXPECT_TRUE(exception::ebzAssert(true, QStringLiteral("a.cpp"), 1, QStringLiteral("never")));
  EBZ_ASSERT(1 + 1 == 2, QStringLiteral("never"));
  EXPECT_TRUE(log->lines().isEmpty());
}

TEST(EbzAssert, FailureLogsTwoFatalLinesThenThrows) {
  RecordingLog log({kFatal});
  const QString file = QStringLiteral("../src/L1/process/processEngine.cpp");
  try {
    exception::ebzAssert(false, file, 39, QStringLiteral("Internal task is invalid"));
    FAIL() << "no throw";
  } catch (const AssertionFailureError& error) {
    EXPECT_STREQ(error.what(), "Assert failure at ../src/L1/process/processEngine.cpp:39");
    EXPECT_EQ(error.furtherInformation(), QStringLiteral("Internal task is invalid"));
    EXPECT_TRUE(error.isFatal());
  }
  const auto lines = log->lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].message, QStringLiteral("Assert failure at %1:39").arg(file));
  EXPECT_EQ(lines[1].message,
            QStringLiteral("    Further information: 'Internal task is invalid'"));
  for (const auto& line : lines) {
    EXPECT_EQ(line.level, kFatal);
    EXPECT_EQ(line.file, file);
    EXPECT_EQ(line.line, 39);
  }
}

TEST(EbzAssert, PlaceTextTakesFileAndLineLiterally) {
  RecordingLog log({kFatal});
  try {
    exception::ebzAssert(false, QStringLiteral("%2.cpp"), 7, QStringLiteral("%1"));
  } catch (const AssertionFailureError& error) {
    EXPECT_STREQ(error.what(), "Assert failure at %2.cpp:7");
    EXPECT_EQ(error.furtherInformation(), QStringLiteral("%1"));
  }
}

TEST(EbzAssert, MacroNamesTheCallerFromTheCheckoutRoot) {
  RecordingLog log({kFatal});
  // Must stay directly above the macro line: __LINE__ + 1 is the line on which EBZ_ASSERT expands.
  const int line = __LINE__ + 1;
  EXPECT_THROW(EBZ_ASSERT(false, QStringLiteral("x")), AssertionFailureError);
  ASSERT_FALSE(log->lines().isEmpty());
  EXPECT_EQ(log->lines()[0].file,
            QStringLiteral("../tests/L1/exception/FailureConventionTest.cpp"));
  EXPECT_EQ(log->lines()[0].line, line);
}

TEST(AssertionFailureError, CopyKeepsTextsAndIsFatal) {
  AssertionFailureError original(QStringLiteral("Assert failure at x.cpp:1 – ü"),
                                 QStringLiteral("why"));
  // Cleared on the original only to show that the flag is not carried over: the copy below is
  // fatal again, while both texts are kept.
  original.setIsFatal(false);
  const AssertionFailureError copy(original);
  EXPECT_STREQ(copy.what(), original.what());
  EXPECT_EQ(copy.furtherInformation(), QStringLiteral("why"));
  EXPECT_TRUE(copy.isFatal());
}

TEST(MakeShared, AllocationFailureIsTheApplicationsError) {
  struct Hungry {
    Hungry() { throw std::bad_alloc(); }
  };
  try {
    exception::makeShared<Hungry>();
    FAIL() << "no throw";
  } catch (const KilnUIError& error) {
    EXPECT_STREQ(error.what(), "Could not allocate memory.");
    EXPECT_TRUE(error.isFatal());
  }
  // The argument reaches the constructor of the new object, and nothing is altered when memory is
  // there.
  EXPECT_EQ(*exception::makeShared<int>(7), 7);
}

TEST(Allocating, AllocationFailureIsTheApplicationsErrorAndAValuePassesThrough) {
  EXPECT_THROW(exception::allocating([] { throw std::bad_alloc(); }), KilnUIError);
  // Only a failed allocation is translated. Another exception leaves the wrapper with its own
  // type, so callers can still catch it as such.
  EXPECT_THROW(exception::allocating([]() -> int { throw std::runtime_error("other"); }),
               std::runtime_error);
  EXPECT_EQ(exception::allocating([] { return 7; }), 7);
}

}  // namespace
