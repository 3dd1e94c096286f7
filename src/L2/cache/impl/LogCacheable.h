#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "cache/ICacheable.h"
#include "cache/impl/TextFileCacheable.h"
#include "model/JobHistory.h"
#include "type/KilnJob.h"

class ZxCommand;
class ZxLogList;

namespace cache::impl {

// 0 standard output; any other value standard error.
enum LogType : int { StandardOutput = 0, StandardError = 1 };

// The standard output or error logs of every instance of one job, in lines per instance, each
// headed by the instance's name, and cut into the logs of the work items. Every read asks the
// supervisor for the logs' sizes and fetches them again only when one changed, at most the
// maximum log size of the end of each. The texts are kept in owner-only files too, so freed
// lines come back without a fetch. One thread at a time.
class LogCacheable : public ICacheable {
 public:
  // Fetches at once, at most `maxLogSize` bytes of each log (-1: whole logs). A null job is a
  // failed assertion.
  LogCacheable(const std::shared_ptr<type::KilnJob>& job, const model::JobHistory& history,
               LogType type, int maxLogSize = -1);
  ~LogCacheable() override;

  // The next read fetches again with this limit.
  void setMaxLogSize(int bytes);
  int maxLogSize() const { return _maxLogSize; }

  static QString logCacheName();
  static const QRegularExpression& workLogStartRegex();
  static const QRegularExpression& workLogEndRegex();

  // After bringing the cache up to date: the lines of the instance, or none.
  QStringList logText(const int& instance);
  // The lines of one work item's log on the instance, or none.
  QStringList logText(const QString& workName, int instance);
  void updateJobHistory(const model::JobHistory& history);
  // The record the next fetch reads; callers hand a copy no other thread changes.
  void updateJob(const std::shared_ptr<type::KilnJob>& job);
  // The private folder of the instance files.
  QString folder() const { return _folder.path(); }

  // One log request, appending to `logs`; zxstdout or zxstderr unless a test puts its own.
  using Fetch = std::function<int(LogType type, ZxCommand& command, ZxLogList& logs)>;
  static void setFetch(Fetch fetch);

 protected:
  void update_() override;
  void free_() override;
  // Probes the sizes; when a fetch is due, one command per distinct window start (each naming
  // its instances) and the number of instances named, else 0.
  int buildZxCommandForAllSubids_(std::vector<std::unique_ptr<ZxCommand>>& commands);
  void initializeWorkLogOffsetMap_();
  void parseInstanceLogs_(const ZxLogList& logs);
  bool fetch_(ZxCommand& command, ZxLogList& logs);

 private:
  void addInstances(ZxCommand& command, const QList<int>& instances) const;
  QString fileName(const QString& instanceName) const;
  void findWorkLogs(int instance, const QString& text);

  QMap<int, QStringList> _instanceLines;
  std::shared_ptr<type::KilnJob> _job;
  model::JobHistory _history;
  QTemporaryDir _folder;
  QMap<int, std::shared_ptr<TextFileCacheable>> _textCaches;
  QMap<int, qint64> _logSizes;  // by instance number, as last parsed
  QMap<QString, QMap<int, QPair<int, int>>> _workLogOffsets;
  LogType _type;
  int _maxLogSize;
  bool _dirty = true;
};

}  // namespace cache::impl
