// The scan of plug-in folders, over a kind of the tests' own that reads "key=value" lines, so
// that the walk, the folder structure and the replace rules are seen without Python.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "RecordingLogger.h"
#include "config/Constants.h"
#include "plugin/IPlugin.h"
#include "plugin/PluginManager.h"

namespace plugin_folder_scan_test {

using kilntest::RecordingLog;

// Scans folders through PluginManager with a plug-in kind that takes its name, context and enabled
// state from "key=value" lines. Each test writes files below a temporary folder and calls scan(),
// which gives the registry a factory that notes a path in built and then constructs a LinePlugin
// from it. So built shows which files the walk let through, and the registry shows which of them
// it kept. The registry belongs to the fixture and starts empty in each test.
class LinePlugin : public plugin::IPlugin {
 public:
  explicit LinePlugin(const QString& path) : IPlugin(path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    _type = QStringLiteral("menu");
    _context = QStringLiteral("job");
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QString text = QString::fromUtf8(line);
      const QString key = text.section(QLatin1Char('='), 0, 0);
      // Takes everything after the first '=', so "name=a=b" gives the key "name" and the value
      // "a=b".
      const QString value = text.section(QLatin1Char('='), 1);
      if (key == QLatin1String("name")) _name = value;
      if (key == QLatin1String("context")) _context = value;
      if (key == QLatin1String("enabled")) _enabled = value == QLatin1String("1");
    }
    // The name decides: a file with just "helper=1" is built but defines no plug-in.
    _valid = !_name.isEmpty();
  }

 protected:
  void run__(const QVariant&) override {}
  void updateEnabled_() override {}
  // Reads the source file again instead of copying members, so the file must still be there.
  std::shared_ptr<IPlugin> clone__() const override {
    return std::make_shared<LinePlugin>(_sourcePath);
  }
};

// Returns void because ASSERT needs it. A failed ASSERT leaves this function but not the calling
// test.
void write(const QString& path, const QByteArray& bytes) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class PluginFolderScan : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(top.isValid());
    // The folder of a temporary directory is private already; the safety rule then passes it.
    ASSERT_EQ(::chmod(QFile::encodeName(top.path()).constData(), 0755), 0);
  }

  // An empty expected name takes every plug-in. The path is noted before construction, so files
  // that turn out to define no plug-in are listed in built as well.
  void scan(const QString& root, const QString& expected = QString()) {
    registry.addPluginsFromDirectory(root, expected, [this](const QString& path, const QString&) {
      built << QDir(top.path()).relativeFilePath(path);
      return std::make_shared<LinePlugin>(path);
    });
  }
  QString root(const QString& name) const { return top.filePath(name); }
  // Looks in the job branch alone; a plug-in whose file declares another context is not found
  // here.
  std::shared_ptr<plugin::IPlugin> registered(const QString& name) const {
    return registry.plugin(QStringLiteral("menu"), QStringLiteral("job"), name);
  }

  QTemporaryDir top;
  plugin::PluginManager registry;
  QStringList built;
};

TEST_F(PluginFolderScan, OnlyVisiblePyFilesAreBuiltWithTheirSubFoldersAsStructure) {
  write(root("a/Render/Comp/comp.py"), "name=Comp It");
  write(root("a/top.py"), "name=Top");
  write(root("a/x.PY"), "name=Upper");
  write(root("a/notes.txt"), "name=Text");
  write(root("a/.hidden/h.py"), "name=Hidden folder");
  write(root("a/.h.py"), "name=Hidden file");
  // A folder named like a plug-in file is no plug-in, and its name stays in the structure.
  write(root("a/pack.py/pack.py"), "name=Inner");
  write(root("elsewhere/linked.py"), "name=Linked");
  // The link leads to a folder with a valid plug-in file; linked.py is missing from built below
  // because the walk does not follow it.
  ASSERT_TRUE(QFile::link(root("elsewhere"), root("a/link")));
  scan(root("a"));

  // Sorted so that the test does not depend on the order of the walk. x.PY is absent because the
  // suffix is matched by case.
  built.sort();
  EXPECT_EQ(built, (QStringList{"a/Render/Comp/comp.py", "a/pack.py/pack.py", "a/top.py"}));
  ASSERT_TRUE(registered("Comp It"));
  EXPECT_EQ(registered("Comp It")->folderStructure(), (QStringList{"Render", "Comp"}));
  ASSERT_TRUE(registered("Top"));
  EXPECT_TRUE(registered("Top")->folderStructure().isEmpty());
  EXPECT_EQ(registered("Inner")->folderStructure(), QStringList{"pack.py"});
  EXPECT_EQ(registry.pluginNames("menu", "job"), (QStringList{"Comp It", "Inner", "Top"}));
}

TEST_F(PluginFolderScan, ALaterFileReplacesUnlessItIsNotEnabled) {
  // Verbose, so that the message about the duplicate is recorded.
  RecordingLog log({config::constants::logLevelVerbose});
  write(root("first/retry.py"), "name=Retry");
  write(root("second/retry.py"), "name=Retry");
  write(root("third/retry.py"), "name=Retry\nenabled=0");
  scan(root("first"));
  scan(root("second"));
  EXPECT_EQ(registered("Retry")->sourcePath(), root("second/retry.py"));
  EXPECT_EQ(log->messages(), QStringList{"Duplicate plugin definition Retry, re-defining...\n"});

  // The third file has the same name but enabled=0, so the second stays registered, and no further
  // duplicate message is logged.
  scan(root("third"));
  EXPECT_EQ(registered("Retry")->sourcePath(), root("second/retry.py"));
  EXPECT_EQ(log->messages().size(), 1);
}

TEST_F(PluginFolderScan, ContextDeclaredByTheFileDecidesTheBranch) {
  // The file lies in a folder called jobList yet lands under host: its own context line counts,
  // not the folder's name.
  write(root("jobList/worker.py"), "name=Lock\ncontext=host");
  scan(root("jobList"));
  EXPECT_TRUE(registry.pluginExists("menu", "host", "Lock"));
  EXPECT_FALSE(registry.pluginExists("menu", "job", "Lock"));
}

TEST_F(PluginFolderScan, FilesWithoutAPluginAreLoggedOnlyWhenAnyNameIsWanted) {
  RecordingLog log({config::constants::logLevelVerbose});
  write(root("a/support.py"), "helper=1");
  // Of the three scans this one alone logs. With a name wanted, files that define no plug-in are
  // passed over silently, and so is a folder that does not exist.
  scan(root("a"));
  scan(root("a"), QStringLiteral("Wanted"));
  scan(root("missing"));
  EXPECT_EQ(
      log->messages(),
      QStringList{QStringLiteral("File does not define a plugin: %1\n").arg(root("a/support.py"))});
}

// Code that others can change would run as the login user: such a file is skipped with a
// WARNING that names its path, whether the file itself or a folder above it is writable by all.
TEST_F(PluginFolderScan, CodeOthersCanChangeIsNotBuilt) {
  write(root("a/open/bad.py"), "name=Bad");
  write(root("a/team/good.py"), "name=Good");
  write(root("a/team/shared.py"), "name=Shared");
  // 0777 and 0666 let everyone write, one on the folder and one on the file. 0775 adds write
  // permission for the group only, and good.py below it is still built.
  ASSERT_EQ(::chmod(QFile::encodeName(root("a/open")).constData(), 0777), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(root("a/team")).constData(), 0775), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(root("a/team/shared.py")).constData(), 0666), 0);
  RecordingLog log({config::constants::logLevelWarning});
  scan(root("a"));
  // The skipped files never reach the factory, so the check comes before any of their content is
  // read as a plug-in.
  EXPECT_EQ(built, QStringList{"a/team/good.py"});
  QStringList warned;
  for (const auto& line : log->lines()) warned << line.message;
  // The messages begin alike up to the file's path, so sorting puts open/bad.py before
  // team/shared.py, the order of the skipped table that is compared by index.
  warned.sort();
  ASSERT_EQ(warned.size(), 2) << warned.join('\n').toStdString();
  const struct {
    QString file, writable;
  } skipped[] = {{root("a/open/bad.py"), root("a/open")},
                 {root("a/team/shared.py"), root("a/team/shared.py")}};
  for (qsizetype i = 0; i < warned.size(); ++i) {
    EXPECT_TRUE(warned[i].startsWith(QStringLiteral("Plugin %1 skipped: ").arg(skipped[i].file)))
        << warned[i].toStdString();
    EXPECT_TRUE(warned[i].contains(skipped[i].writable + QStringLiteral(" is writable by others")))
        << warned[i].toStdString();
  }
}

TEST_F(PluginFolderScan, EventsRunBeforeEachFileIsBuilt) {
  write(root("a/one.py"), "name=One");
  bool fired = false;
  // A zero timer fires only when events are processed, and the test runs no event loop itself. If
  // fired is true inside the factory, the scan has processed events before building the file.
  QTimer::singleShot(0, [&fired] { fired = true; });
  bool firedBeforeBuild = false;
  registry.addPluginsFromDirectory(root("a"), QString(), [&](const QString& path, const QString&) {
    firedBeforeBuild = fired;
    return std::make_shared<LinePlugin>(path);
  });
  EXPECT_TRUE(firedBeforeBuild);
}

}  // namespace plugin_folder_scan_test
