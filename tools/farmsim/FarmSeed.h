#pragma once

#include <string>

#include "ZxJob.h"

namespace farmsim {

// Reads the jobs of a seed file: a job list or a single job, in the binary archive form or
// the XML form. False when the file holds neither.
bool loadSeed(const std::string& path, ZxJobList& out);

// The i-th demonstration job (from 0): a frame range of one of a few shows, two instances.
ZxJob* sampleJob(int i);
// The first `count` demonstration jobs.
void sampleJobs(int count, ZxJobList& out);

// A process group of 12 jobs of one shot whose callbacks wait on each other, naming the awaited
// job by id or by label; each job depends on the jobs its callbacks name, so it waits for them
// to complete. Their ids are firstId, firstId + 1, ...: the caller submits them as the farm's
// next jobs.
void dependencyGroup(int firstId, ZxJobList& out);

}  // namespace farmsim
