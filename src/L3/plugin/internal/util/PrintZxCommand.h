#pragma once

class ZxCommand;

namespace plugin::internal {

// Writes the command to the debug output, one message per line: groups, filters with their
// fields, job, work and callback ids, then the flags. Every list has its header, empty or not;
// id and field texts are quoted as the debug stream quotes strings.
void printZxCommand(ZxCommand& command);

}  // namespace plugin::internal
