#pragma once

#include <QString>

// The whole start-up of the program, from the application object to the end of its event
// loop; the result is the process's exit code.
namespace app {

int startKilnUI(int argc, char** argv);

// The supervisor version as (major, minor) from a text "<major>.<minor>-<anything>"; (0, 0)
// when the text has another form. Compared as numbers, so 7.10 is newer than 7.5.
struct SupervisorVersion {
  int major = 0;
  int minor = 0;
};
SupervisorVersion parseSupervisorVersion(const QString& text);
bool isSupportedSupervisor(const SupervisorVersion& version);

}  // namespace app
