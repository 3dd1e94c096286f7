/*
 * Checks the log file on disk: the layout of a line, and what happens to the file when it grows
 * past its limit. Each test sets the number of files and their size through limits() before it
 * builds a FileLogger, because the constructor already rotates or cuts an oversized file. The
 * clock is fixed, so time stamps and dated file names can be compared literally. The files live in
 * a temporary folder that belongs to the single test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FileBytes.h"
#include "FixedClock.h"
#include "ScopedConfigValue.h"
#include "config/Constants.h"
#include "logging/impl/FileLogger.h"

namespace {

namespace constants = config::constants;
using kilntest::FixedClock;
using kilntest::ScopedConfigValue;
using logging::impl::FileLogger;

// The 7 milliseconds show that the fraction is padded to three digits: .007.
const QDateTime kMoment(QDate(2024, 3, 5), QTime(14, 22, 33, 7));

using kilntest::fileBytes;
using kilntest::writeFileBytes;

class FileLoggerTest : public testing::Test {
 protected:
  // Log files to keep and their size in MB.
  void limits(int count, const QVariant& megabytes) {
    // emplace destroys the earlier holder before it builds the new one, so a test may call this
    // again in a loop without two holders of one key overlapping.
    _count.emplace(constants::configUILogfileCount, count);
    _size.emplace(constants::configUIMaxLogFileSize, megabytes);
  }
  QString path(const QString& name = QStringLiteral("kilnUI.log")) const {
    return _dir.filePath(name);
  }
  QStringList files() const { return QDir(_dir.path()).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir _dir;
  FixedClock _clock{kMoment};
  std::optional<ScopedConfigValue> _count, _size;
};

// The level takes exactly eight characters: WARNING gains one space, CE_PERF_TESTS is cut to
// CE_PERF_. Of the file path only the part after the last slash is kept.
TEST_F(FileLoggerTest, LineHasDateTimeLevelOfEightFileLineAndMessage) {
  limits(3, -1.0f);
  FileLogger logger(path());
  logger.log(constants::logLevelCritical, QStringLiteral("Gerät weg"),
             QStringLiteral("../src/L1/config/configManager.cpp"), 12);
  logger.log(constants::logLevelWarning, QStringLiteral("w"), QStringLiteral("a/b.cpp"), 1);
  logger.log(QStringLiteral("CE_PERF_TESTS"), QStringLiteral("p"), QStringLiteral("c.cpp"), 2);
  logger.log(constants::logLevelInfo, QStringLiteral("i"), QStringLiteral("d.cpp"), 3);
  EXPECT_EQ(fileBytes(path()),
            "2024/03/05 14:22:33.007 CRITICAL (configManager.cpp:12): Gerät weg\n"
            "2024/03/05 14:22:33.007 WARNING  (b.cpp:1): w\n"
            "2024/03/05 14:22:33.007 CE_PERF_ (c.cpp:2): p\n"
            "2024/03/05 14:22:33.007 INFO     (d.cpp:3): i\n");
}

TEST_F(FileLoggerTest, LoggersShareOneFile) {
  limits(3, 2);
  FileLogger first(path()), second(path());
  first.log(constants::logLevelInfo, QStringLiteral("1"), QStringLiteral("f.cpp"), 1);
  second.log(constants::logLevelInfo, QStringLiteral("2"), QStringLiteral("f.cpp"), 1);
  EXPECT_EQ(fileBytes(path()).count('\n'), 2);
}

TEST_F(FileLoggerTest, NoFileToKeepWritesNothing) {
  for (int count : {0, -2}) {
    limits(count, 1);
    FileLogger logger(path());
    logger.log(constants::logLevelInfo, QStringLiteral("x"), QStringLiteral("f.cpp"), 1);
    EXPECT_TRUE(files().isEmpty()) << count;
  }
}

// With three files to keep, the current one counts, so two dated ones remain. At the first move
// January and February go, while March and the new file stay. The file with the other prefix is
// not counted or removed.
TEST_F(FileLoggerTest, OversizedFileMovesToItsDatedNameKeepingCountLessOne) {
  limits(3, 1);
  for (const char* old : {"kilnUI_20240101_000000.log", "kilnUI_20240202_000000.log",
                          "kilnUI_20240303_000000.log", "other_20240101_000000.log"})
    writeFileBytes(path(QString::fromLatin1(old)), "old\n");
  // One byte more than 1 MB (1024 * 1024 = 1048576), the smallest size that is over the limit.
  writeFileBytes(path(), QByteArray(1048577, 'a'));
  FileLogger logger(path());
  // No kilnUI.log here: the constructor moves the old file away, and the new one appears with the
  // first line.
  EXPECT_EQ(files(), (QStringList{"kilnUI_20240303_000000.log", "kilnUI_20240305_142233.log",
                                  "other_20240101_000000.log"}));
  EXPECT_EQ(fileBytes(path("kilnUI_20240305_142233.log")).size(), 1048577);

  // Before a line too, once the file is over the limit again.
  logger.log(constants::logLevelInfo, QStringLiteral("x"), QStringLiteral("f.cpp"), 1);
  writeFileBytes(path(), QByteArray(1048577, 'b'));
  // One second later gives the second move a name of its own, ending in 142234 instead of 142233.
  // It also pushes out the March file.
  FixedClock later(kMoment.addSecs(1));
  logger.log(constants::logLevelInfo, QStringLiteral("y"), QStringLiteral("f.cpp"), 2);
  EXPECT_EQ(files(), (QStringList{"kilnUI.log", "kilnUI_20240305_142233.log",
                                  "kilnUI_20240305_142234.log", "other_20240101_000000.log"}));
  EXPECT_EQ(fileBytes(path()), "2024/03/05 14:22:34.007 INFO     (f.cpp:2): y\n");
}

// Exactly 1 MB is still allowed; rotation starts one byte above.
TEST_F(FileLoggerTest, FileAtTheLimitStays) {
  limits(2, 1);
  writeFileBytes(path(), QByteArray(1048576, 'a'));
  FileLogger logger(path());
  logger.log(constants::logLevelInfo, QStringLiteral("x"), QStringLiteral("f.cpp"), 1);
  EXPECT_EQ(files(), QStringList{"kilnUI.log"});
}

TEST_F(FileLoggerTest, OneFileToKeepIsCutToItsLastWholeLines) {
  limits(1, 1);
  writeFileBytes(path("kilnUI_20240101_000000.log"), "old\n");
  QByteArray text;
  for (int i = 0; text.size() <= 1048576 + 5000; ++i)
    text += "line " + QByteArray::number(i) + "\n";
  // The tail begins with a zero byte. The result must be an end piece of text, so nothing from
  // that byte on may survive the cut.
  writeFileBytes(path(), text + QByteArray("\0after the end", 14));
  FileLogger logger(path());
  EXPECT_EQ(files(), QStringList{"kilnUI.log"});
  const QByteArray cut = fileBytes(path());
  EXPECT_LE(cut.size(), 1048576);
  EXPECT_GT(cut.size(), 1048576 - 20);
  EXPECT_TRUE(cut.startsWith("line ")) << cut.left(20).constData();
  EXPECT_TRUE(text.endsWith(cut));

  // No check before a line with one file to keep.
  writeFileBytes(path(), text);
  logger.log(constants::logLevelInfo, QStringLiteral("x"), QStringLiteral("f.cpp"), 1);
  EXPECT_GT(fileBytes(path()).size(), text.size());
}

// Read literally, the default size of -1 MB would rotate before every line.
TEST_F(FileLoggerTest, SizeOfZeroOrLessSetsNoLimit) {
  for (const QVariant& size : {QVariant(-1.0f), QVariant(0)}) {
    for (int count : {1, 3}) {
      limits(count, size);
      writeFileBytes(path(), "x\n");
      FileLogger logger(path());
      logger.log(constants::logLevelInfo, QStringLiteral("y"), QStringLiteral("f.cpp"), 1);
      EXPECT_EQ(files(), QStringList{"kilnUI.log"}) << count;
      EXPECT_EQ(fileBytes(path()).count('\n'), 2) << count;
    }
  }
}

// The folder does not exist and is not created. Neither building the logger nor logging may throw,
// so a failing log file does not stop the caller.
TEST_F(FileLoggerTest, UnwritableFileLosesTheLineOnly) {
  limits(3, 1);
  FileLogger logger(_dir.filePath(QStringLiteral("missing/kilnUI.log")));
  logger.log(constants::logLevelInfo, QStringLiteral("x"), QStringLiteral("f.cpp"), 1);
  EXPECT_TRUE(files().isEmpty());
}

}  // namespace
