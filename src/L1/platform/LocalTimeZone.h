#pragma once

namespace platform {

// Names the system's zone file in TZ when TZ is unset, before any thread starts. Without it the C
// library looks the file up again on every local-time conversion (a file-system call each),
// which a list of a hundred thousand dates pays a hundred thousand times. The zone is the same
// one; a change of it takes effect at the next start.
void pinLocalTimeZone();

}  // namespace platform
