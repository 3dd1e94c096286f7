// Which Python files others could change before they run: the file and every folder above it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "util/CodeSafety.h"

namespace code_safety_test {

// Owner that stands for somebody else: neither root nor the user the test runs as.
constexpr uid_t nobody = 65534;

struct SafetyCase {
  const char* what;
  mode_t folderMode;
  mode_t fileMode;
  // Takes effect only when the test runs as root; otherwise the folder keeps the running user as
  // owner.
  bool folderOwnedByRoot;  // else by nobody (needs root)
  bool fileOwnedByNobody;
  // True when an empty reason is expected for the file.
  bool safe;
};

class CodeSafety : public testing::TestWithParam<SafetyCase> {};

TEST_P(CodeSafety, FileAndFoldersAboveDecide) {
  const SafetyCase& row = GetParam();
  const bool root = ::geteuid() == 0;
  // Sticky rows are skipped without root as well, since their outcome depends on who owns the
  // folder and a plain user cannot give it to root.
  if ((!row.folderOwnedByRoot || row.fileOwnedByNobody || row.folderMode & S_ISVTX) && !root)
    GTEST_SKIP() << "changing owners needs root";
  QTemporaryDir top;
  ASSERT_TRUE(top.isValid());
  // Gives the parent a fixed mode that others cannot write to, so only the folder and file below
  // it decide the row.
  ASSERT_EQ(::chmod(QFile::encodeName(top.path()).constData(), 0755), 0);
  const QString folder = top.filePath(QStringLiteral("team"));
  const QString file = folder + QStringLiteral("/plugin.py");
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.close();
  const QByteArray folderName = QFile::encodeName(folder), fileName = QFile::encodeName(file);
  // Modes are set by chmod after creation because the umask would strip bits such as group or
  // world write from a new file or folder.
  ASSERT_EQ(::chmod(folderName.constData(), row.folderMode), 0);
  ASSERT_EQ(::chmod(fileName.constData(), row.fileMode), 0);
  if (root) {
    ASSERT_EQ(::chown(folderName.constData(), row.folderOwnedByRoot ? 0 : nobody, 0), 0);
    ASSERT_EQ(::chown(fileName.constData(), row.fileOwnedByNobody ? nobody : ::getuid(), 0), 0);
  }
  const QString reason = util::codeChangeableByOthers(file);
  EXPECT_EQ(reason.isEmpty(), row.safe) << row.what << ": " << reason.toStdString();
}

// 0777 and 01777 differ only in the sticky bit, which lets just the owner of the file or of the
// folder replace an entry. So the last three rows turn on ownership: root's folder with one's own
// file passes, while a file or a folder owned by nobody fails.
INSTANTIATE_TEST_SUITE_P(
    Modes, CodeSafety,
    testing::Values(SafetyCase{"private", 0755, 0644, true, false, true},
                    SafetyCase{"group-writable team folder", 0775, 0664, true, false, true},
                    SafetyCase{"world-writable file", 0755, 0646, true, false, false},
                    SafetyCase{"world-writable folder", 0777, 0644, true, false, false},
                    SafetyCase{"sticky folder of root, own file", 01777, 0644, true, false, true},
                    SafetyCase{"sticky folder of root, another's file", 01777, 0644, true, true,
                               false},
                    SafetyCase{"sticky folder of another", 01777, 0644, false, false, false}));

// The link itself sits in a 0755 folder and would pass; its target lies in a 0777 folder, so a
// reason must come back.
TEST(CodeSafetyPaths, LinksAreJudgedWhereTheyLeadAndMissingFilesAreRefused) {
  QTemporaryDir top;
  ASSERT_TRUE(top.isValid());
  ASSERT_EQ(::chmod(QFile::encodeName(top.path()).constData(), 0755), 0);
  const QString open = top.filePath(QStringLiteral("open"));
  ASSERT_TRUE(QDir().mkpath(open));
  ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
  QFile target(open + QStringLiteral("/real.py"));
  ASSERT_TRUE(target.open(QIODevice::WriteOnly));
  target.close();
  const QString link = top.filePath(QStringLiteral("link.py"));
  ASSERT_TRUE(QFile::link(target.fileName(), link));
  EXPECT_FALSE(util::codeChangeableByOthers(link).isEmpty());
  EXPECT_FALSE(util::codeChangeableByOthers(top.filePath(QStringLiteral("gone.py"))).isEmpty());
}

}  // namespace code_safety_test
