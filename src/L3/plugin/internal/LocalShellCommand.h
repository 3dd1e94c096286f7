#pragma once

#include <QString>
#include <QStringList>

namespace plugin::internal {

// A job's command line as a program and its arguments, ready for a launcher that takes them
// apart: never a text for a shell to split again.
struct LocalShellCommand {
  QString program;
  QStringList arguments;

  bool operator==(const LocalShellCommand&) const = default;
};

// The command of a job's package data (its compact text): the last "cmdline" entry of the top
// level, its escapes undone, with ZX_FRAME_START and ZX_FRAME_END replaced by the frames of the
// last "range" entry ("first-last"; 1 and 1 without one) and ZX_FRAME_STEP by 1, split at runs
// of white space. No program when the data holds no command line or does not read as a package.
LocalShellCommand localShellCommand(const QString& data);

}  // namespace plugin::internal
