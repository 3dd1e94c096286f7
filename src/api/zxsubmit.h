#pragma once

// Putting new work on the farm: job submission with its client-side preparation, graph
// submission, event posts and the wait for one; job archive files; job-type configuration; the
// readable dump of a job's package text.

#include "ZxJob.h"
#include "ZxJobGraph.h"
#include "ZxPackageApi.h"
#include "ZxPost.h"
#include "ZxString.h"
#include "ZxStringList.h"

// Archive forms: 2 the XML pack encoding, any other the binary one; 0 when reading detects it.
inline constexpr int kZxArchiveDetect = 0;
inline constexpr int kZxArchiveBinary = 1;
inline constexpr int kZxArchiveXml = 2;

// Prepares every job in place (parent and process group inside a running job, the p-agenda
// split, defaults, environment) and sends them in one request, tag 232 when flag is non-zero,
// else 200. The supervisor's copies, with their ids, are appended to submitted.
bool zxsubmit(ZxJobList& jobs, ZxJobList& submitted, unsigned char flag = 0);
// One job's preparation (its child jobs first); path is the job-type search path.
void _zx_jobinit(ZxJob* job, ZxString& path);
// Prepares the graph's jobs and sends it; result becomes the supervisor's graph.
bool zxsubmitgraph(ZxJobGraph& graph, ZxJobGraph& result);
// Registers posts with the supervisor: true when the conversation succeeded.
bool zxsubmitpost(ZxPostList& posts);
// Registers a wait for the events and blocks until the supervisor fires it or, with a limit of 1
// or more, until more than that many seconds have passed. True only when the event fired and its
// acknowledgement reached the supervisor: an expired wait is false.
bool zxwaitfor(ZxString& triggers, int limit);

// Job archive files (".kja" binary, ".xja" XML), readable by their owner only: they carry the
// job's environment and drive mounts. The byte count, 0 when the file cannot be written or read.
int zxarchivejob(const ZxString& path, ZxJob& job, int mode);
int zxrecoverjob(const ZxString& path, ZxJob& job, int mode);

// An option of a job type's "job.conf"; resolve makes it a path within the type's directory.
ZxString zxjobconfig(const ZxString& type, const ZxString& key, unsigned char resolve);
// Appends the job types found on the search path formed from path; their number, cut to 8 bits.
unsigned char zxjobtypeavailable(ZxString path, ZxStringList& types);

// Package compact text as an indented name: value dump, and as XML.
ZxString zxdecodepackage(const ZxString& text);
ZxString zxdecodepackagexml(const ZxString& text);
// The dump of one node at an indent level (three spaces per level).
ZxString _pack(_zx_package_pack* node, int level);
