#pragma once

#include <QString>
#include <memory>

namespace type {
class KilnJob;
}

namespace plugin::internal {

enum class ArchiveResult { Written, QueryFailed, NoSuchJob, WriteFailed };

// Writes the job as the supervisor has it now (not the application's copy) to the file, in the
// binary or the XML form. The file is written under a temporary name and renamed, readable by
// its owner only: it holds the job's environment. Blocks for one job query.
ArchiveResult archive(const std::shared_ptr<type::KilnJob>& job, const QString& fileName);
ArchiveResult archiveXML(const std::shared_ptr<type::KilnJob>& job, const QString& fileName);

}  // namespace plugin::internal
