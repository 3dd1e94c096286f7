/*
 * Checks a cache payload that keeps a text both in memory and in a file named at construction.
 * Construction and update() write the file, text() returns the held copy, and free() drops that
 * copy so that the next text() reads the file. The tests change or remove the file behind the
 * object's back to tell which of the two copies an answer came from.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "FileBytes.h"
#include "RecordingLogger.h"
#include "cache/impl/TextFileCacheable.h"
#include "config/Constants.h"
#include "exception/AssertionFailureError.h"

namespace text_file_cacheable_test {

using cache::impl::TextFileCacheable;

using kilntest::fileBytes;

// The exceptions are caught by hand, since their text is compared too; FAIL() is reached only if a
// constructor returns normally.
TEST(TextFileCacheable, RefusesToBeMadeWithoutAFile) {
  try {
    TextFileCacheable none;
    FAIL() << "made";
  } catch (const exception::AssertionFailureError& error) {
    EXPECT_EQ(error.furtherInformation(),
              QStringLiteral("TextFileCacheable default ctor used when it shouldn't be"));
  }
  try {
    TextFileCacheable empty(QString(), QStringLiteral("text"));
    FAIL() << "made";
  } catch (const exception::AssertionFailureError& error) {
    EXPECT_EQ(error.furtherInformation(),
              QStringLiteral("Empty filename passed to TextFileCacheable"));
  }
}

TEST(TextFileCacheable, WritesAtOnceAndReadsBackOnceFreed) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("job_42_0.log"));
  TextFileCacheable payload(name, QStringLiteral("Grüße\nline 2"));
  // The literal is split after \x9F because a following "e" is a hex digit and would be taken into
  // the escape.
  EXPECT_EQ(fileBytes(name), QByteArray("Gr\xC3\xBC\xC3\x9F"
                                        "e\nline 2"));
  EXPECT_EQ(payload.text(), QStringLiteral("Grüße\nline 2"));

  kilntest::writeFileBytes(name, "changed on disk");
  EXPECT_EQ(payload.text(), QStringLiteral("Grüße\nline 2"));  // held, not read
  payload.free();
  EXPECT_EQ(payload.text(), QStringLiteral("changed on disk"));
}

TEST(TextFileCacheable, MissingFileGivesAndKeepsTheMissingText) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("gone.log"));
  TextFileCacheable payload(name, QStringLiteral("text"));
  QFile::remove(name);
  const QString missing = QStringLiteral("Cache file missing (%1)").arg(name);
  // The text given at construction does not hide the missing file: text() notices the loss even
  // though free() was never called.
  EXPECT_EQ(payload.text(), missing);
  kilntest::writeFileBytes(name, "back");
  // The message has become the held text, so a file that reappears is not picked up by a plain
  // text() call.
  EXPECT_EQ(payload.text(), missing);
}

TEST(TextFileCacheable, UpdateWritesTheHeldTextAgain) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("log"));
  TextFileCacheable payload(name, QStringLiteral("held"));
  kilntest::writeFileBytes(name, "something much longer than held");
  // The longer content is replaced, not overwritten in part: no tail remains after the four bytes
  // of "held".
  payload.update();
  EXPECT_EQ(fileBytes(name), QByteArray("held"));
}

// The file holds the text up to its first NUL character; the text held in memory stays whole
// until it is freed and read back.
TEST(TextFileCacheable, TheFileEndsAtTheFirstNul) {
  // Built from a QChar because a NUL inside a plain C string literal would end the conversion
  // there.
  const QString nul(QChar(0));
  const struct {
    const char* what;
    QString text;
    QByteArray file;
  } cases[] = {
      {"one NUL", "before" + nul + "after", "before"},
      {"two NULs", "a" + nul + "b" + nul + "c", "a"},
      {"NUL first", nul + "after", ""},
      {"non-ASCII before it", QStringLiteral("Grüße") + nul + "x",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {"none", "whole", "whole"},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("nul.log"));
    TextFileCacheable payload(name, c.text);
    EXPECT_EQ(fileBytes(name), c.file) << c.what;
    EXPECT_EQ(payload.text(), c.text) << c.what;
    // Writing again from the whole held text must cut at the same place: "a", NUL, "b", NUL, "c"
    // gives "a" both times.
    payload.update();
    EXPECT_EQ(fileBytes(name), c.file) << c.what;
    payload.free();
    EXPECT_EQ(payload.text(), QString::fromUtf8(c.file)) << c.what;
  }
}

TEST(TextFileCacheable, UnwritableFileIsLoggedNotThrown) {
  kilntest::RecordingLog log({config::constants::logLevelWarning});
  TextFileCacheable payload(QStringLiteral("/no/such/folder/x.log"), QStringLiteral("t"));
  ASSERT_EQ(log->messages().size(), 1);
  // Only the start of the message is compared, leaving whatever follows the path open.
  EXPECT_TRUE(log->messages().first().startsWith(
      QStringLiteral("Could not write cache file /no/such/folder/x.log")));
  // The write failed, so no file exists and the text "t" gives way to the missing message.
  EXPECT_EQ(payload.text(), QStringLiteral("Cache file missing (/no/such/folder/x.log)"));
}

}  // namespace text_file_cacheable_test
