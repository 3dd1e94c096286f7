/*
 * Keeps the logs of a job's instances as lines and cuts work item logs out of them. A read first
 * runs update(); update_() then probes the log sizes and either fetches and parses the logs again
 * or refills the lines from the text files. Parsing records each log's size, lines, file and work
 * pieces together. The pieces are character offsets into an instance's lines joined with line
 * breaks, header included, so lines, file and offsets must all come from the same text.
 */
#include "cache/impl/LogCacheable.h"

#include <QDebug>
#include <QFile>

#include "ZxCommand.h"
#include "ZxFilter.h"
#include "ZxJobId.h"
#include "ZxLogList.h"
#include "exception/EbzAssert.h"
#include "util/SourcePath.h"
#include "zxquery.h"

namespace cache::impl {

namespace {

const QLatin1Char lineBreak('\n');

// Three lines: a rule of 40 dashes, the name, and the rule again. arg() fills the lowest-numbered
// marker present, so the lone %2 takes the name.
QString instanceHeader(const QString& instanceName) {
  const QString rule(40, QLatin1Char('-'));
  return rule + lineBreak + QStringLiteral("  Job Instance: %2").arg(instanceName) + lineBreak +
         rule;
}

ZxFilter* windowFilter(const char* name, qint64 value) {
  return new ZxFilter(ZxString(name), ZxString(static_cast<long long>(value)));
}

int requestLogs(LogType type, ZxCommand& command, ZxLogList& logs) {
  return type == StandardOutput ? zxstdout(command, logs) : zxstderr(command, logs);
}

// One function for the whole process, returned by reference so that setFetch() can replace it for
// every LogCacheable at once.
LogCacheable::Fetch& fetchFunction() {
  static LogCacheable::Fetch fetch = requestLogs;
  return fetch;
}

}  // namespace

LogCacheable::LogCacheable(const std::shared_ptr<type::KilnJob>& job,
                           const model::JobHistory& history, LogType type, int maxLogSize)
    : _job(job), _history(history), _type(type), _maxLogSize(maxLogSize) {
  EBZ_ASSERT(_job != nullptr, QStringLiteral("Invalid job passed to log cache"));
  // The members are set by now, which the update needs. Virtual calls made during construction
  // reach this class's own overrides, not those of a subclass.
  update();
}

// QTemporaryDir removes its folder and the instance files with it. The text caches are declared
// after the folder, so they are destroyed before it.
LogCacheable::~LogCacheable() = default;

void LogCacheable::setMaxLogSize(int bytes) {
  _maxLogSize = bytes;
  _dirty = true;
}

QString LogCacheable::logCacheName() {
  return QStringLiteral("JOB_LOG_CACHE");
}

// In a line such as "got work: 12:frame7 - running" the workName is "frame7". BOL starts at the
// beginning of the line, so a piece includes whatever stands before "got work".
const QRegularExpression& LogCacheable::workLogStartRegex() {
  static const QRegularExpression pattern(
      QStringLiteral("(?<BOL>^.*got work: \\d+:)(?<workName>.*)(?<EOL> - running.*$)"),
      QRegularExpression::MultilineOption);
  return pattern;
}

// Matches the line on which an instance asks for its next work, such as "requesting work for:
// 1234.0", up to the end of that line.
const QRegularExpression& LogCacheable::workLogEndRegex() {
  static const QRegularExpression pattern(
      QStringLiteral("(?<BOL>^.*requesting work for: \\d+\\.\\d+)(?<EOL>.*$)"),
      QRegularExpression::MultilineOption);
  return pattern;
}

QStringList LogCacheable::logText(const int& instance) {
  update();
  return _instanceLines.value(instance);
}

QStringList LogCacheable::logText(const QString& workName, int instance) {
  update();
  const auto work = _workLogOffsets.find(workName);
  if (work == _workLogOffsets.end()) {
    qDebug() << util::sourcePath(__FILE__) << __LINE__ << "no logs found for" << workName
             << "- returning empty log list";
    return {};
  }
  if (!_history.workRanOnInstanceHistory().contains(workName)) {
    qDebug() << util::sourcePath(__FILE__) << __LINE__
             << "work not found in workRanOnInstanceHistory";
    return {};
  }
  const QPair<int, int> piece = work->value(instance, qMakePair(0, 0));
  work->insert(instance, piece);
  const auto lines = _instanceLines.constFind(instance);
  if (lines == _instanceLines.constEnd()) return {};
  // The offsets count characters of the joined text, so the lines are joined again before the
  // piece is cut and split.
  return lines->join(lineBreak).mid(piece.first, piece.second).split(lineBreak);
}

void LogCacheable::updateJobHistory(const model::JobHistory& history) {
  _history = history;
}

void LogCacheable::updateJob(const std::shared_ptr<type::KilnJob>& job) {
  EBZ_ASSERT(job != nullptr, QStringLiteral("Invalid job passed to log cache"));
  _job = job;
}

// Commands append to one list, which is parsed once at the end. The flag is raised again around
// parsing, so an exception there leaves the cache dirty and the next read fetches again. Without a
// fetch the lines are rebuilt from the text caches, which also restores them after free_().
void LogCacheable::update_() {
  std::vector<std::unique_ptr<ZxCommand>> commands;
  if (buildZxCommandForAllSubids_(commands) > 0) {
    ZxLogList logs;
    for (const std::unique_ptr<ZxCommand>& command : commands) fetch_(*command, logs);
    _dirty = true;
    parseInstanceLogs_(logs);
    _dirty = false;
    return;
  }
  for (auto it = _textCaches.cbegin(); it != _textCaches.cend(); ++it)
    _instanceLines.insert(it.key(), it.value()->text().split(lineBreak));
  _dirty = false;
}

// Sizes, files and work offsets stay, so the next update can refill the lines without a fetch
// while the sizes are unchanged.
void LogCacheable::free_() {
  _instanceLines.clear();
}

// Callers go by what arrives in the list and not by this result: a probe that brings nothing back
// marks nothing as changed.
bool LogCacheable::fetch_(ZxCommand& command, ZxLogList& logs) {
  return fetchFunction()(_type, command, logs) != 0;
}

void LogCacheable::setFetch(Fetch fetch) {
  fetchFunction() = fetch ? std::move(fetch) : Fetch(requestLogs);
}

void LogCacheable::addInstances(ZxCommand& command, const QList<int>& instances) const {
  for (int instance : instances) {
    auto* id = new ZxJobId(_job->id);
    id->subid(instance);
    command.jobids().append(id);
  }
}

int LogCacheable::buildZxCommandForAllSubids_(std::vector<std::unique_ptr<ZxCommand>>& commands) {
  EBZ_ASSERT(_job != nullptr, QStringLiteral("Invalid job"));
  QList<int> instances;
  for (const type::KilnSubJob& subJob : std::as_const(_job->subJobs)) instances.append(subJob.id);

  // Sizes are keyed by the instance number the reply names, as parsing keys them; any change
  // (growth, or a log that shrank after a retry) means a fetch.
  QMap<int, qint64> probed;
  if (!instances.isEmpty()) {
    ZxCommand probe;
    // A length of 0 asks for no text, as only the full sizes are read from this reply.
    probe.filters().append(windowFilter("len", 0));
    addInstances(probe, instances);
    ZxLogList sizes;
    fetch_(probe, sizes);
    for (int i = 0; i < sizes.length(); ++i) {
      const ZxLog* log = sizes.get(i);
      if (!log) continue;
      probed.insert(log->subid(), log->fullsize());
      const auto known = _logSizes.constFind(log->subid());
      if (known == _logSizes.constEnd() || *known != log->fullsize()) _dirty = true;
    }
  }
  qDebug() << "Logs" << _logSizes << _maxLogSize << (_dirty ? "true" : "false");
  // The first update passes here even if the probe brought nothing, because _dirty starts out
  // true.
  if (!_dirty || instances.isEmpty()) return 0;

  // A window per instance at the end of its own log; instances that share a start share a
  // request.
  QMap<qint64, QList<int>> byStart;
  for (int instance : std::as_const(instances)) {
    qint64 start = 0;
    // With a limit of 2000, a log of 5000 bytes is read from 3000 and one of 1500 from 0. A limit
    // of 0 or below leaves every start at 0, and so does an instance the probe did not report.
    if (_maxLogSize > 0) start = qMax<qint64>(0, probed.value(instance, 0) - _maxLogSize);
    byStart[start].append(instance);
  }
  for (auto it = byStart.cbegin(); it != byStart.cend(); ++it) {
    qDebug() << "Read" << it.key() << _maxLogSize;
    auto command = std::make_unique<ZxCommand>();
    command->filters().append(windowFilter("pos", it.key()));
    command->filters().append(windowFilter("len", _maxLogSize));
    addInstances(*command, it.value());
    commands.push_back(std::move(command));
  }
  _dirty = false;
  // Counts instances and not commands: starts of 0, 0 and 3000 make two commands but return 3.
  return static_cast<int>(instances.size());
}

void LogCacheable::initializeWorkLogOffsetMap_() {
  _workLogOffsets.clear();
  for (const QString& name : _history.workNames()) {
    EBZ_ASSERT(!name.isEmpty(),
               QStringLiteral("Trying to initialize work log with empty work name"));
    _workLogOffsets.insert(name, {});
  }
}

// Standard output of instance 1234.0 goes to kiln_1234.0.out in the private folder, standard error
// to kiln_1234.0.err.
QString LogCacheable::fileName(const QString& instanceName) const {
  return QStringLiteral("%1/kiln_%2.%3")
      .arg(_folder.path(), instanceName,
           _type == StandardOutput ? QStringLiteral("out") : QStringLiteral("err"));
}

void LogCacheable::parseInstanceLogs_(const ZxLogList& logs) {
  for (int i = 0; i < logs.length(); ++i) {
    const ZxLog* log = logs.get(i);
    if (!log) continue;
    const int instance = log->subid();
    _logSizes.insert(instance, log->fullsize());
    const QString instanceName = QStringLiteral("%1.%2").arg(log->jobid()).arg(instance);
    QStringList& lines = _instanceLines[instance];
    lines.clear();
    if (log->fullsize() == 0) continue;
    // The header goes in as a single entry with line breaks inside. The work offsets are not
    // affected, since they count in the joined text.
    lines.append(instanceHeader(instanceName));
    lines.append(QString::fromUtf8(log->data().value(), log->data().length()).split(lineBreak));
    const QString text = lines.join(lineBreak);

    // Made owner-only before the text goes in: logs may hold what others must not read.
    const QString file = fileName(instanceName);
    QFile(file).open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    _textCaches.insert(instance, std::make_shared<TextFileCacheable>(file, text));
    if (_job->todo > 0) findWorkLogs(instance, text);
  }
}

void LogCacheable::findWorkLogs(int instance, const QString& text) {
  // A fetch replaces the instance's text, so its old pieces no longer point into it.
  for (auto work = _workLogOffsets.begin(); work != _workLogOffsets.end(); ++work)
    work->remove(instance);
  QRegularExpressionMatchIterator starts = workLogStartRegex().globalMatch(text);
  while (starts.hasNext()) {
    const QRegularExpressionMatch start = starts.next();
    const int from = static_cast<int>(start.capturedStart(QStringLiteral("BOL")));
    const QRegularExpressionMatch end = workLogEndRegex().match(text, from);
    const int length = end.hasMatch()
                           ? static_cast<int>(end.capturedEnd(QStringLiteral("EOL"))) - from + 1
                           : static_cast<int>(text.size()) - from;
    // A start line at 200 whose end line stops at 950 gives (200, 751), taking in the line break
    // after it. With no end line in a text of 1000 characters the piece is (200, 800). If a work
    // item starts twice on one instance, the later piece replaces the earlier.
    _workLogOffsets[start.captured(QStringLiteral("workName"))].insert(instance,
                                                                       qMakePair(from, length));
  }
}

}  // namespace cache::impl
