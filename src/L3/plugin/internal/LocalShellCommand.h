#pragma once

#include <QString>
#include <QStringList>

namespace plugin::internal {

// A job's command line for a local run. The shell of the farm's workers reads it, so its
// variables, pipes and redirections mean here what they mean on the farm.
struct LocalShellCommand {
  // The command line with its frames filled in; empty when there is none.
  QString command;

  // The shell that runs the command, as a worker runs it; empty without a command.
  QString program() const;
  // "-c" and the command; empty without a command.
  QStringList arguments() const;

  bool operator==(const LocalShellCommand&) const = default;
};

// The command of a job's package data (its compact text): the last "cmdline" entry of the top
// level, its escapes undone, with ZX_FRAME_START and ZX_FRAME_END replaced by the frames of the
// last "range" entry ("first-last"; 1 and 1 without one) and ZX_FRAME_STEP by 1. No command
// when the data holds none but white space or does not read as a package.
LocalShellCommand localShellCommand(const QString& data);

}  // namespace plugin::internal
