// A job's command line read from its package data for a local run: a program and an argument
// list, never a text for a shell.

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
    LocalShellCommand expected;
  };
  const QList<Case> cases{
      {"command then range",
       "(=(cmdline=render -s ZX_FRAME_START -e ZX_FRAME_END)(range=1-100)(priority=5))",
       {"render", {"-s", "1", "-e", "100"}}},
      // The last entry's closing parentheses are the package's, not the command's.
      {"command last",
       "(=(range=5-9)(cmdline=render -s ZX_FRAME_START -e ZX_FRAME_END))",
       {"render", {"-s", "5", "-e", "9"}}},
      {"range last",
       "(=(cmdline=echo ZX_FRAME_START ZX_FRAME_END)(range=20-30))",
       {"echo", {"20", "30"}}},
      {"frames default to 1",
       "(=(cmdline=echo ZX_FRAME_START-ZX_FRAME_END by ZX_FRAME_STEP))",
       {"echo", {"1-1", "by", "1"}}},
      {"escapes undone",
       "(=(cmdline=echo \\(a\\) b\\=c d\\\\e))",
       {"echo", {"(a)", "b=c", "d\\e"}}},
      // Quotes group words as in a shell; separators, expansions and redirections stay text.
      {"no shell reading",
       "(=(cmdline=  echo\t'a b';  rm $HOME\n>x \"c  d\"e ))",
       {"echo", {"a b;", "rm", "$HOME", ">x", "c  de"}}},
      {"later entries win",
       "(=(cmdline=first)(range=1-2)(cmdline=second)(range=3-4x))",
       {"second", {}}},
      {"a nested command is not the job's", "(=(sub=(cmdline=deep)))", {}},
      {"range only", "(=(range=5-9))", {}},
      {"empty command", "(=(cmdline=   ))", {}},
      {"not a package", "cmdline=render", {}},
      {"no data", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LocalShellCommand got = localShellCommand(c.data);
    EXPECT_EQ(got.program, c.expected.program);
    EXPECT_EQ(got.arguments, c.expected.arguments);
  }
}

}  // namespace local_shell_command_test
