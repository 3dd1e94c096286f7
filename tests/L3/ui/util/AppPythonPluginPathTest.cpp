/*
 * Checks that the plug-in folder is share/kiln/plugins beside the program's folder, absolute even
 * for a relative argument and empty when the program's folder does not exist, and that the call
 * without an argument agrees with util::pluginsDirectory().
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "ui/util/AppPythonPluginPath.h"
#include "util/PythonContext.h"

namespace app_python_plugin_path_test {

TEST(AppPythonPluginPath, ResourcesBesideTheProgramsFolder) {
  QTemporaryDir top;
  ASSERT_TRUE(top.isValid());
  ASSERT_TRUE(QDir().mkpath(top.filePath("Contents/bin")));
  EXPECT_EQ(ui::appPythonPluginPath(top.filePath("Contents/bin")),
            top.filePath("Contents/share/kiln/plugins"));
  // Relative folders come back absolute.
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(top.filePath("Contents")));
  const QString relative = ui::appPythonPluginPath(QStringLiteral("bin"));
  // The working directory belongs to the whole process, so it is put back before the result is
  // checked.
  QDir::setCurrent(before);
  EXPECT_EQ(relative, top.filePath("Contents/share/kiln/plugins"));
  EXPECT_EQ(ui::appPythonPluginPath(top.filePath("absent/bin")), QString());
}

TEST(AppPythonPluginPath, OneRootWithTheResourcesPlugins) {
  // Menus, panels and submission forms share the folder the embedded Python searches.
  EXPECT_EQ(ui::appPythonPluginPath(), QDir(util::pluginsDirectory()).absolutePath());
  EXPECT_TRUE(QDir::isAbsolutePath(ui::appPythonPluginPath()));
}

}  // namespace app_python_plugin_path_test
