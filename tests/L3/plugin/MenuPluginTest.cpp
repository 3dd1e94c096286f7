// Menu plug-in files read by the real interpreter in the main Python context.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../../L1/util/PythonOutput.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/MenuPlugin.h"
#include "util/PythonContext.h"

namespace menu_plugin_test {

using plugin::impl::MenuPlugin;

// Loads menu plug-in files with the real interpreter and checks what becomes of them. Each test
// writes Python source into a temporary folder and constructs a MenuPlugin from its path; that
// runs the file, makes a UserUIPlugin object, reads its attributes and publishes it under
// kilnui.plugins, where this function can look it up. Two tests go through PluginManager's folder
// scan instead. The interpreter is shared, so the classes and published objects of earlier files
// are still there when the next one is loaded.
QVariant pythonValue(const QString& expression) {
  return util::getMainKilnPythonContext().evalScript(expression, PythonQtObjectPtr::evalInput);
}

class MenuPluginFiles : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(top.isValid());
    // With 0755 the owner alone can write here; the folder scan skips plug-in files below a folder
    // that everyone can write to.
    ASSERT_EQ(::chmod(QFile::encodeName(top.path()).constData(), 0755), 0);
  }
  // Creates missing parent folders, so a nested name such as "jobList/Render/Comp/retry.py" works.
  // An existing file is truncated, which lets a loop reuse one name. The QFile closes when the
  // function returns, so the bytes are on disk before the caller loads the path.
  QString write(const QString& name, const QByteArray& source) {
    const QString path = top.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(source);
    return path;
  }

  QTemporaryDir top;
};

// hidden and sort_order are set in __init__, not on the class, so they are found only if the
// attributes are read from the constructed object. There is no group on purpose of the "None"
// check below.
const char* const retryJob = R"(
class UserUIPlugin:
    name = 'Retry Job'
    type = 'menu'
    context = 'job'
    permission = 'retry'
    statuses = ['failed', 'killed']
    special = 'x'
    def __init__(self):
        self.hidden = True
        self.sort_order = 4
    def run(self, jobs, user_response):
        return {}
)";

TEST_F(MenuPluginFiles, AttributesAreReadAndTheObjectIsPublished) {
  // The empty second argument means that any name is accepted.
  const MenuPlugin plugin(write("retry.py", retryJob), QString());
  ASSERT_TRUE(plugin.valid());
  EXPECT_EQ(plugin.name(), "Retry Job");
  EXPECT_EQ(plugin.text(), "Retry Job");
  EXPECT_EQ(plugin.type(), "menu");
  EXPECT_EQ(plugin.context(), "job");
  EXPECT_EQ(plugin.permission(), "retry");
  EXPECT_EQ(plugin.statuses(), (QStringList{"failed", "killed"}));
  EXPECT_EQ(plugin.special(), "x");
  EXPECT_TRUE(plugin.hidden());
  EXPECT_EQ(plugin.sortOrder(), 4);
  // A missing group reads as the text "None", not as an empty text.
  EXPECT_EQ(plugin.group(), "None");
  // Built from type and name, each after an underscore, with the blank replaced: "menu" and "Retry
  // Job" give _menu_Retry_Job.
  EXPECT_EQ(plugin.pythonAttributeName(), "_menu_Retry_Job");
  EXPECT_EQ(pythonValue("kilnui.plugins._menu_Retry_Job.name"), QVariant("Retry Job"));
}

TEST_F(MenuPluginFiles, NonAsciiNamesAndOddNamesArriveIntact) {
  const QString name = QStringLiteral("Réessayer “vite” ✓");
  // Written as UTF-8 without a coding line, which is Python 3's default for source files.
  const MenuPlugin plugin(write("accent.py", QStringLiteral("class UserUIPlugin:\n"
                                                            "    name = '%1'\n"
                                                            "    context = 'frame'\n"
                                                            "    group = 'Édition'\n")
                                                 .arg(name)
                                                 .toUtf8()),
                          QString());
  ASSERT_TRUE(plugin.valid());
  EXPECT_EQ(plugin.name(), name);
  EXPECT_EQ(plugin.group(), QStringLiteral("Édition"));
  // No type: the attribute name starts with two underscores and still reaches the object.
  EXPECT_TRUE(plugin.type().isEmpty());
  EXPECT_TRUE(plugin.pythonAttributeName().startsWith(QLatin1String("__R")));
  // The quotes and the check mark in the name cannot be written after a dot, so the attribute name
  // goes in as a variable and getattr looks it up.
  util::getMainKilnPythonContext().addVariable(QStringLiteral("probe"),
                                               plugin.pythonAttributeName());
  EXPECT_EQ(pythonValue("getattr(kilnui.plugins, probe).name"), QVariant(name));
}

// A file that makes no object of its own stays invalid: it would otherwise register the object
// of the file loaded before under its own path.
TEST_F(MenuPluginFiles, FilesThatDefineNoPluginStayInvalid) {
  // A good file first, so that a later failing one could otherwise take its class.
  ASSERT_TRUE(MenuPlugin(write("good.py", retryJob), QString()).valid());
  // Three ways to end without an object: the file raises before its class statement, it has no
  // class, or the constructor raises. In each the UserUIPlugin class of good.py is still known to
  // the interpreter and must not be used.
  const struct {
    const char* what;
    QByteArray source;
  } rows[] = {
      {"raises", "raise RuntimeError('broken')\nclass UserUIPlugin:\n    name = 'B'\n"},
      {"no class", "def helper():\n    return 1\n"},
      {"constructor raises",
       "class UserUIPlugin:\n    name = 'C'\n"
       "    def __init__(self):\n        raise ValueError()\n"},
  };
  for (const auto& row : rows) {
    const MenuPlugin plugin(write("bad.py", row.source), QString());
    EXPECT_FALSE(plugin.valid()) << row.what;
    // A file that failed reports "menu", while a valid one that declares no type reports an empty
    // text.
    EXPECT_EQ(plugin.type(), "menu") << row.what;
  }
  EXPECT_FALSE(MenuPlugin(QString(), QString()).valid());
}

// A studio file that imports a module one workstation lacks raises after its class is defined:
// its plug-in is made of what the file defined up to there, and the error is printed.
TEST_F(MenuPluginFiles, AFileRaisingAfterItsClassIsDefinedGivesItsPlugin) {
  // Created before the load, so that it catches the traceback printed while the file runs.
  kilntest::PythonOutput output;
  const MenuPlugin plugin(write("late.py", R"(
class UserUIPlugin:
    name = 'Late Job'
    type = 'menu'
    context = 'job'
    def run(self, jobs, user_response):
        return {}
import kiln_module_missing_here
UserUIPlugin.group = 'Never set'
)"),
                          QString());
  ASSERT_TRUE(plugin.valid());
  EXPECT_EQ(plugin.name(), "Late Job");
  EXPECT_EQ(plugin.context(), "job");
  // The assignment to group stands after the failing import and is never reached, so the group
  // reads as if it were missing.
  EXPECT_EQ(plugin.group(), "None");
  EXPECT_EQ(pythonValue("kilnui.plugins._menu_Late_Job.name"), QVariant("Late Job"));
  EXPECT_TRUE(output.err.contains("kiln_module_missing_here")) << output.err.toStdString();
}

// An object without a name, or with one that is no text, still gives a plug-in: named by the
// empty text, filed and shown under it.
TEST_F(MenuPluginFiles, AnObjectWithoutATextNameGivesAPluginWithAnEmptyName) {
  // name holds a whole line of the class body, or nothing, and is pasted in as the first line.
  const struct {
    const char* what;
    const char* name;
  } rows[] = {{"no name", ""}, {"a number", "    name = 7\n"}, {"None", "    name = None\n"}};
  for (const auto& row : rows) {
    // row refers to the array element itself, so the difference of the addresses is its index:
    // jobList0, jobList1, jobList2. A folder for each row means the scan below finds that row's
    // file alone.
    const QString folder = QStringLiteral("jobList%1").arg(&row - rows);
    const QString path = write(folder + "/nameless.py",
                               QByteArray("class UserUIPlugin:\n") + row.name +
                                   "    type = 'menu'\n    context = 'job'\n"
                                   "    group = 'Tools'\n"
                                   "    def run(self, jobs, user_response):\n        return {}\n");
    const MenuPlugin plugin(path, QString());
    ASSERT_TRUE(plugin.valid()) << row.what;
    EXPECT_TRUE(plugin.name().isEmpty()) << row.what;
    EXPECT_TRUE(plugin.text().isEmpty()) << row.what;
    EXPECT_EQ(plugin.context(), "job") << row.what;
    EXPECT_EQ(plugin.group(), "Tools") << row.what;
    // The usual pattern with nothing after the second underscore. The three rows share this
    // attribute, each replacing the object of the one before.
    EXPECT_EQ(plugin.pythonAttributeName(), "_menu_") << row.what;
    EXPECT_EQ(pythonValue("kilnui.plugins._menu_.context"), QVariant("job")) << row.what;
    // An empty name does not pass as a wildcard: where a name is expected, the file is refused.
    EXPECT_FALSE(MenuPlugin(path, QStringLiteral("Retry Job")).valid()) << row.what;

    plugin::PluginManager registry;
    registry.addMenuPluginsFromDirectory(top.filePath(folder), QString());
    // One entry that is the empty text, which differs from an empty list: the plug-in is
    // registered.
    EXPECT_EQ(registry.pluginNames("menu", "job"), QStringList{QString()}) << row.what;
  }
}

TEST_F(MenuPluginFiles, AnotherNameThanTheExpectedOneIsNotLoaded) {
  const QString path = write("retry.py", retryJob);
  // The same file is refused or accepted purely by the name the caller expects.
  EXPECT_FALSE(MenuPlugin(path, QStringLiteral("Kill Job")).valid());
  EXPECT_TRUE(MenuPlugin(path, QStringLiteral("Retry Job")).valid());
}

TEST_F(MenuPluginFiles, CopiesKeepEveryMember) {
  MenuPlugin plugin(write("retry.py", retryJob), QString());
  // Set after loading and not found in the file, so the copy can have it only from the original.
  plugin.setFolderStructure({"Render"});
  const auto copy = plugin.clone();
  // clone() gives the base type; statuses and the attribute name need the MenuPlugin.
  auto* menu = dynamic_cast<MenuPlugin*>(copy.get());
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->name(), plugin.name());
  EXPECT_EQ(menu->text(), plugin.name());
  EXPECT_EQ(menu->statuses(), plugin.statuses());
  EXPECT_EQ(menu->pythonAttributeName(), plugin.pythonAttributeName());
  EXPECT_EQ(menu->folderStructure(), QStringList{"Render"});
  EXPECT_EQ(menu->sortOrder(), 4);
  EXPECT_TRUE(menu->valid());
}

TEST_F(MenuPluginFiles, ScannedFoldersRegisterMenuPlugins) {
  write("jobList/Render/Comp/retry.py", retryJob);
  // Defines no plug-in class, so it adds nothing to the registry and does not disturb the scan.
  write("jobList/support.py", "VALUE = 1\n");
  plugin::PluginManager registry;
  registry.addMenuPluginsFromDirectory(top.filePath("jobList"), QString());
  const auto plugin = registry.plugin("menu", "job", "Retry Job");
  ASSERT_TRUE(plugin);
  // The folders between the scanned root and the file, outermost first; the root "jobList" itself
  // is not part of it.
  EXPECT_EQ(plugin->folderStructure(), (QStringList{"Render", "Comp"}));
  EXPECT_EQ(registry.pluginNames("menu", "job"), QStringList{"Retry Job"});
}

}  // namespace menu_plugin_test
