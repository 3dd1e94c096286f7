/*
 * Fetches a job afresh by its id and writes that record to a file, the two public forms differing
 * only in the format constant they pass on. Each step that can fail returns its own result and
 * ends the work.
 */
#include "plugin/internal/util/JobArchive.h"

#include "ZxFilter.h"
#include "ZxJob.h"
#include "ZxQuery.h"
#include "type/KilnJob.h"
#include "zxquery.h"
#include "zxsubmit.h"

namespace plugin::internal {
namespace {

ArchiveResult write(const std::shared_ptr<type::KilnJob>& job, const QString& fileName, int form) {
  if (!job) return ArchiveResult::NoSuchJob;
  ZxQuery query;
  query.filters().append(new ZxFilter("id", ZxString(job->id)));
  ZxJobList jobs;
  if (!zxjobinfo(query, jobs)) return ArchiveResult::QueryFailed;
  // A query can succeed and still return no job, so the first entry is tested apart from the
  // query's own result.
  ZxJob* found = jobs.get(0);
  if (!found) return ArchiveResult::NoSuchJob;
  const QByteArray name = fileName.toUtf8();
  return zxarchivejob(ZxString(name.constData()), *found, form) ? ArchiveResult::Written
                                                                : ArchiveResult::WriteFailed;
}

}  // namespace

ArchiveResult archive(const std::shared_ptr<type::KilnJob>& job, const QString& fileName) {
  return write(job, fileName, kZxArchiveBinary);
}

ArchiveResult archiveXML(const std::shared_ptr<type::KilnJob>& job, const QString& fileName) {
  return write(job, fileName, kZxArchiveXml);
}

}  // namespace plugin::internal
