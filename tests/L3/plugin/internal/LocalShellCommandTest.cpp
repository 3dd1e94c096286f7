// A job's command line read from its package data for a local run, for the shell to read as a
// worker's shell reads it.

#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "plugin/internal/LocalShellCommand.h"

namespace local_shell_command_test {

using plugin::internal::localShellCommand;
using plugin::internal::LocalShellCommand;

TEST(LocalShellCommand, ReadsTheCommandAndFramesOfThePackage) {
  struct Case {
    const char* name;
    QString data;
    QString command;
  };
  const QList<Case> cases{
      {"command then range",
       "(=(cmdline=render -s ZX_FRAME_START -e ZX_FRAME_END)(range=1-100)(priority=5))",
       "render -s 1 -e 100"},
      // The last entry's closing parentheses are the package's, not the command's.
      {"command last", "(=(range=5-9)(cmdline=render -s ZX_FRAME_START -e ZX_FRAME_END))",
       "render -s 5 -e 9"},
      {"range last", "(=(cmdline=echo ZX_FRAME_START ZX_FRAME_END)(range=20-30))", "echo 20 30"},
      {"frames default to 1", "(=(cmdline=echo ZX_FRAME_START-ZX_FRAME_END by ZX_FRAME_STEP))",
       "echo 1-1 by 1"},
      {"escapes undone", "(=(cmdline=echo \\(a\\) b\\=c d\\\\e))", "echo (a) b=c d\\e"},
      // The text is the shell's to read: separators, expansions and quotes reach it unchanged.
      {"shell text kept", "(=(cmdline=  echo\t'a b';  rm $HOME\n>x \"c  d\"e ))",
       "  echo\t'a b';  rm $HOME\n>x \"c  d\"e "},
      {"later entries win", "(=(cmdline=first)(range=1-2)(cmdline=second)(range=3-4x))", "second"},
      {"a nested command is not the job's", "(=(sub=(cmdline=deep)))", ""},
      {"range only", "(=(range=5-9))", ""},
      {"empty command", "(=(cmdline=   ))", ""},
      {"not a package", "cmdline=render", ""},
      {"no data", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(localShellCommand(c.data).command, c.command);
  }
}

// The command runs as a worker runs it: one text for /bin/sh -c, or nothing at all.
TEST(LocalShellCommand, RunsThroughTheShellAsOnTheFarm) {
  const LocalShellCommand command{QStringLiteral("render -s 1 | tee log && echo $SHOT")};
  EXPECT_EQ(command.program(), "/bin/sh");
  EXPECT_EQ(command.arguments(),
            (QStringList{"-c", QStringLiteral("render -s 1 | tee log && echo $SHOT")}));
  const LocalShellCommand none;
  EXPECT_TRUE(none.program().isEmpty());
  EXPECT_TRUE(none.arguments().isEmpty());
}

}  // namespace local_shell_command_test
