#pragma once

#include <string>

#include "ZxJob.h"

namespace farmsim {

// Reads the jobs of a seed file: a job list or a single job, in the binary archive form or
// the XML form. False when the file holds neither.
bool loadSeed(const std::string& path, ZxJobList& out);

// A handful of demonstration jobs: frame ranges of a few shows, two instances each.
void sampleJobs(int count, ZxJobList& out);

}  // namespace farmsim
