// The end of a log file as the log panes show it: the last lines with their offset, all of them
// for a limit below 1, the same lines as splitting the whole file, across read blocks.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "util/LogTail.h"

namespace {

class LogTailTest : public testing::Test {
 protected:
  QString write(const QByteArray& bytes) {
    const QString path = dir.filePath(QString::number(++files));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  QTemporaryDir dir;
  int files = 0;
};

QByteArray numberedLines(int count, const char* prefix = "line ") {
  QByteArray text;
  for (int i = 1; i <= count; ++i) {
    if (i > 1) text += '\n';
    text += prefix + QByteArray::number(i);
  }
  return text;
}

TEST_F(LogTailTest, LastLinesWithTheNumberDropped) {
  const QString path = write(numberedLines(1000));
  const util::LogTail tail = util::readLogTail(path, 250);
  EXPECT_TRUE(tail.exists);
  ASSERT_EQ(tail.lines.size(), 250);
  EXPECT_EQ(tail.lines.first(), "line 751");
  EXPECT_EQ(tail.lines.last(), "line 1000");
  EXPECT_EQ(tail.offset, 750);

  for (int all : {0, -1, 1000, 5000}) {
    const util::LogTail whole = util::readLogTail(path, all);
    EXPECT_EQ(whole.lines.size(), 1000) << all;
    EXPECT_EQ(whole.lines.first(), "line 1") << all;
    EXPECT_EQ(whole.offset, 0) << all;
  }
}

// Against the plain reading (split the whole text, keep the last n): empty parts, a final
// break, carriage returns, UTF-8 and empty files alike.
TEST_F(LogTailTest, SameLinesAsSplittingTheWholeFile) {
  const QByteArray texts[] = {"",
                              "\n",
                              "one",
                              "one\n",
                              "one\ntwo\nthree",
                              "one\n\n\nfour\n",
                              "\n\n\n",
                              "cr\r\nlf\nboth\r\n",
                              "gr\xc3\xbc\xc3\x9f\n\xe2\x82\xac\nend"};
  for (const QByteArray& text : texts) {
    const QString path = write(text);
    QStringList all = QString::fromUtf8(text).split('\n');
    for (QString& line : all)
      if (line.endsWith('\r')) line.chop(1);
    for (int n = -1; n <= all.size() + 1; ++n) {
      const util::LogTail tail = util::readLogTail(path, n);
      const int keep = n >= 1 && all.size() > n ? n : int(all.size());
      EXPECT_EQ(tail.lines, all.mid(all.size() - keep)) << text.toStdString() << " n " << n;
      EXPECT_EQ(tail.offset, all.size() - keep) << text.toStdString() << " n " << n;
    }
  }
}

TEST_F(LogTailTest, BreaksCountedAcrossReadBlocks) {
  // Lines of 1000 bytes over a few megabytes: the kept lines and the counted ones straddle the
  // blocks of the backward scan.
  QByteArray text;
  const QByteArray filler(990, 'x');
  const int count = 5000;
  for (int i = 0; i < count; ++i)
    text += QByteArray::number(i).rightJustified(9, '0') + filler + '\n';
  const QString path = write(text);
  for (int n : {1, 2, 1048, 1049, 3000, 5000, 5001, 5002}) {
    const util::LogTail tail = util::readLogTail(path, n);
    const int parts = count + 1;  // the final break leaves an empty last part
    const int keep = std::min(n, parts);
    ASSERT_EQ(tail.lines.size(), keep) << n;
    EXPECT_EQ(tail.offset, parts - keep) << n;
    EXPECT_EQ(tail.lines.last(), "") << n;
    if (keep > 1) {
      EXPECT_EQ(tail.lines.first().left(9), QString::number(parts - keep).rightJustified(9, '0'))
          << n;
    }
  }
}

TEST_F(LogTailTest, MissingFileIsNotThere) {
  const util::LogTail tail = util::readLogTail(dir.filePath("missing"), 250);
  EXPECT_FALSE(tail.exists);
  EXPECT_TRUE(tail.lines.isEmpty());
  EXPECT_FALSE(util::readLogTail(dir.path(), 250).exists) << "a folder is no log";
}

}  // namespace
