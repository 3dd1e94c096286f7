#include "farm/RecordConversion.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

#include "ZxCallback.h"
#include "ZxHost.h"
#include "ZxJob.h"
#include "ZxPackage.h"
#include "ZxState.h"
#include "ZxStatus.h"
#include "ZxStatusTally.h"
#include "ZxSubjob.h"
#include "ZxWork.h"

namespace util {

QString zxText(const ZxString& bytes) {
  return bytes.length() ? QString::fromUtf8(bytes.value(), bytes.length()) : QString();
}

namespace {

QString text(const ZxString& bytes) {
  return zxText(bytes);
}

QDateTime moment(const ZxTime& time) {
  return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(time.unixvalue()));
}

// The farm's zero time means "not yet": the lists show "--" for it.
QVariant momentOrDashes(const ZxTime& time) {
  static const QVariant dashes(QStringLiteral("--"));
  if (time.value() == 0) return dashes;
  return moment(time);
}

// A name per code, made once: the lists convert many records with a handful of codes.
template <typename Record>
QString codeName(int code) {
  static const QHash<int, QString> names = [] {
    QHash<int, QString> built;
    for (int c = 0; c < 512; ++c) built.insert(c, text(Record(c).value()));
    return built;
  }();
  const auto found = names.constFind(code);
  return found != names.constEnd() ? *found : text(Record(code).value());
}

QString signedAddressText(const ZxAddress& address) {
  return QString::number(static_cast<qint32>(address.value()));
}

QString withoutFinalStop(const ZxString& reason) {
  QString result = text(reason);
  if (result.endsWith(QLatin1Char('.'))) result.chop(1);
  return result;
}

int toInt(const QString& number) {
  bool ok = false;
  const int value = number.toInt(&ok);
  return ok ? value : 0;
}

type::KilnWork zxWorkToKilnWork(const ZxWork* work) {
  type::KilnWork out;
  if (!work) return out;
  out.name = text(work->name());
  out.address = signedAddressText(work->address());
  out.macAddress = text(work->macaddress().value());
  out.host = text(work->host());
  out.data = text(work->data());
  out.dependency = text(work->dependency());
  out.result = text(work->result());
  out.status = codeName<ZxStatus>(work->status().integervalue());
  out.workId = text(work->workid());
  out.timeStart = moment(work->timestart());
  out.timeComplete = moment(work->timecomplete());
  out.lastUpdate = moment(work->lastupdate());
  out.id = work->id();
  out.pid = work->pid();
  out.subId = work->subid();
  out.timeCumulative = work->timecumulative();
  out.done = work->done();
  out.complete = work->complete();
  return out;
}

type::KilnCallback zxCallbackToKilnCallback(const ZxCallback* callback) {
  type::KilnCallback out;
  if (!callback) return out;
  out.ready = text(callback->ready());
  out.triggers = text(callback->triggers());
  out.code = text(callback->code());
  out.language = text(callback->languagestring());
  out.id = callback->id();
  out.count = callback->count();
  return out;
}

// The worker id table: a worker keeps the address of the first time its name was seen.
QMap<QString, int>& workerIds() {
  static QMap<QString, int> ids;
  return ids;
}

const QRegularExpression& versionPattern() {
  static const QRegularExpression pattern(QStringLiteral("^(\\d+)\\D(\\d+)-(\\d+.*)$"));
  return pattern;
}

}  // namespace

type::KilnSubJob zxSubjobToKilnSubJob(const ZxSubjob* subjob) {
  type::KilnSubJob out;
  if (!subjob) return out;
  out.host = text(subjob->host());
  out.allocations = text(subjob->allocations());
  out.status = codeName<ZxStatus>(subjob->status().integervalue());
  out.address = signedAddressText(subjob->address());
  out.macAddress = text(subjob->macaddress().value());
  out.data = text(subjob->data());
  out.result = text(subjob->result());
  out.timeStart = moment(subjob->timestart());
  out.timeComplete = moment(subjob->timecomplete());
  out.lastUpdate = moment(subjob->lastupdate());
  out.id = subjob->id();
  out.pid = subjob->pid();
  out.seq = subjob->seq();
  out.count = subjob->count();
  out.timeCumulative = subjob->timecumulative();
  out.jobSlots = subjob->jobSlots();
  out.done = subjob->done();
  out.complete = subjob->complete();
  return out;
}

type::KilnStatusTally zxStatusTallyToKilnStatusTally(const ZxStatusTally& tally) {
  type::KilnStatusTally out;
  out.assigned = tally.assigned();
  out.active = tally.active();
  out.done = tally.done();
  out.complete = tally.complete();
  out.failed = tally.failed();
  out.killed = tally.killed();
  out.blocked = tally.blocked();
  out.waiting = tally.waiting();
  out.suspended = tally.suspended();
  out.pending = tally.pending();
  out.running = tally.running();
  out.warning = tally.warning();
  out.badlogin = tally.badlogin();
  out.unknown = tally.unknown();
  out.total = out.complete + out.failed + out.killed + out.blocked + out.waiting + out.suspended +
              out.pending + out.running + out.warning + out.badlogin + out.unknown;
  return out;
}

void zxPackageToKilnPackages(const ZxPackage& node, QList<type::KilnPackage>& into) {
  for (int i = 0; i < node.length(); ++i) {
    const ZxPackage* child = node.get(i);
    if (!child) continue;
    type::KilnPackage& element = into.emplace_back();
    element.name = text(child->name());
    element.value = text(child->value());
    element.objectType = child->objtype();
    zxPackageToKilnPackages(*child, element.packages);
  }
}

QMap<QString, QString> keyValueStringToMap(const QString& text) {
  QMap<QString, QString> map;
  if (text.isEmpty()) return map;
  for (const QStringView part : QStringView(text).split(QLatin1Char(','))) {
    const QList<QStringView> pieces = part.split(QLatin1Char('='));
    const QStringView key = pieces.first();
    if (key.isEmpty() || key == QLatin1String("host.kiln_class")) continue;
    map.insert(key.toString(), pieces.size() >= 2 ? pieces.at(1).toString() : QString());
  }
  return map;
}

QStringList fieldStringToList(const QString& text, const QString& separator) {
  if (text.isEmpty()) return {};  // most jobs name no hosts or groups: no allocation for them
  QString compact = text;
  compact.remove(QLatin1Char(' '));
  QStringList parts = compact.split(separator);
  if (parts.size() == 1 && parts.first().isEmpty()) return {};
  return parts;
}

QString workerStateFromSlots(const QStringList& parts, const QString& state) {
  if (state != QLatin1String("active")) return state;
  if (parts.at(1) == QLatin1String("0")) return QStringLiteral("locked");
  if (parts.at(0) == QLatin1String("0")) return QStringLiteral("idle");
  return QStringLiteral("running");
}

std::shared_ptr<type::KilnJob> zxJobToKilnJob(const ZxJob* job) {
  auto out = std::make_shared<type::KilnJob>();
  if (!job) return out;
  type::KilnJob& k = *out;
  k.id = job->id();
  k.lastUpdate = moment(job->lastupdate());

  const ZxWorkList& agenda = job->agenda();
  k.agenda.reserve(agenda.length());
  for (int i = 0; i < agenda.length(); ++i) k.agenda.append(zxWorkToKilnWork(agenda.get(i)));
  const ZxSubjobList& subjobs = job->subjobs();
  k.subJobs.reserve(subjobs.length());
  for (int i = 0; i < subjobs.length(); ++i) k.subJobs.append(zxSubjobToKilnSubJob(subjobs.get(i)));
  const ZxCallbackList& callbacks = job->callbacks();
  k.callbacks.reserve(callbacks.length());
  for (int i = 0; i < callbacks.length(); ++i)
    k.callbacks.append(zxCallbackToKilnCallback(callbacks.get(i)));
  if (job->data().length()) {
    const std::unique_ptr<ZxPackage> root(job->package());
    if (root) zxPackageToKilnPackages(*root, k.packages);
  }

  k.reservations = keyValueStringToMap(text(job->reservations()));
  const ZxEnv& env = job->env();
  for (int i = 0; i < env.keys().length(); ++i) {
    const ZxString* value = env.values().get(i);
    k.env.insert(text(*env.keys().get(i)), value ? text(*value) : QString());
  }
  const QString comma(QLatin1Char(','));
  k.hosts = fieldStringToList(text(job->hosts()), comma);
  k.groups = fieldStringToList(text(job->groups()), comma);
  k.omitHosts = fieldStringToList(text(job->omithosts()), comma);
  k.omitGroups = fieldStringToList(text(job->omitgroups()), comma);

  k.name = text(job->name());
  k.label = text(job->label());
  k.user = text(job->user());
  k.reason = withoutFinalStop(job->reason());
  k.range = text(job->range());
  k.prototype = text(job->prototype());
  k.cluster = text(job->cluster());
  k.status = codeName<ZxStatus>(job->status().integervalue());
  k.client = text(job->prod_client());
  k.show = text(job->prod_show());
  k.sequence = text(job->prod_seq());
  k.shot = text(job->prod_shot());
  k.department = text(job->prod_dept());
  k.custom1 = text(job->prod_custom1());
  k.custom2 = text(job->prod_custom2());
  k.custom3 = text(job->prod_custom3());
  k.custom4 = text(job->prod_custom4());
  k.custom5 = text(job->prod_custom5());
  k.requirements = text(job->requirements());
  k.restrictions = text(job->restrictions());
  k.dependency = text(job->dependency());
  k.data = text(job->data());

  k.todoTally = zxStatusTallyToKilnStatusTally(job->todotally());
  k.cpusTally = zxStatusTallyToKilnStatusTally(job->cpustally());
  k.timeSubmit = moment(job->timesubmit());
  k.timeStart = momentOrDashes(job->timestart());
  k.timeComplete = momentOrDashes(job->timecomplete());
  k.eta = momentOrDashes(job->eta());
  k.pgrp = job->pgrp();
  k.priority = job->priority();
  k.cpus = job->cpus();
  k.maxCpus = job->max_cpus();
  k.todo = job->todo();
  return out;
}

std::shared_ptr<type::KilnWorker> zxHostToKilnWorker(const ZxHost* host) {
  auto out = std::make_shared<type::KilnWorker>();
  if (!host) return out;
  type::KilnWorker& w = *out;
  w.name = text(host->name());

  QMap<QString, int>& ids = workerIds();
  auto known = ids.constFind(w.name);
  if (known == ids.constEnd())
    known = ids.insert(w.name, static_cast<int>(host->address().value()));
  w.id = *known;

  w.resources = keyValueStringToMap(text(host->resources()));
  const QChar slash(QLatin1Char('/'));
  if (const auto memory = w.resources.constFind(QStringLiteral("host.memory"));
      memory != w.resources.constEnd()) {
    const QStringList parts = memory->split(slash);
    if (parts.size() >= 2) {
      w.memoryFirst = toInt(parts.at(0));
      w.memory = toInt(parts.at(1));
    }
  }
  w.state = codeName<ZxState>(host->state().integervalue());
  if (const auto processorSlots = w.resources.constFind(QStringLiteral("host.processors"));
      processorSlots != w.resources.constEnd()) {
    w.slot = *processorSlots;
    const QStringList parts = w.slot.split(slash);
    if (parts.size() >= 2) {
      w.processors = toInt(parts.at(1));
      w.state = workerStateFromSlots(parts, w.state);
    }
  }
  if (const auto cores = w.resources.constFind(QStringLiteral("host.cores"));
      cores != w.resources.constEnd()) {
    const QStringList parts = cores->split(slash);
    if (parts.size() >= 2) w.cores = toInt(parts.at(1));
  }

  w.properties = keyValueStringToMap(text(host->properties()));
  if (const auto os = w.properties.constFind(QStringLiteral("host.os"));
      os != w.properties.constEnd())
    w.os = *os;

  w.description = text(host->description());
  w.cluster = text(host->cluster());
  w.groups = text(host->groups());
  w.jobTypes = fieldStringToList(text(host->jobtypes()), QStringLiteral(","));
  w.restrictions = text(host->restrictions());
  w.locks = text(host->locks());
  w.reason = withoutFinalStop(host->reason());
  w.statistics = text(host->stats());
  w.address = text(host->address().stringvalue());
  w.macAddress = text(host->macaddress().value());
  w.flags = text(host->flagsstring());

  w.version = QStringLiteral("Unknown");
  w.patchVersion = QStringLiteral("Unknown");
  w.pointVersion = QStringLiteral("0");
  if (const auto version = w.properties.constFind(QStringLiteral("host.kiln_version"));
      version != w.properties.constEnd()) {
    w.version = *version;
    const QRegularExpressionMatch match = versionPattern().match(w.version);
    if (match.hasMatch()) {
      w.majorVersion = toInt(match.captured(1));
      w.minorVersion = toInt(match.captured(2));
      w.pointVersion = match.captured(3);
    }
  }

  w.lastUpdate = moment(host->lastupdate());
  const ZxSubjobList& subjobs = host->subjobs();
  w.subJobs.reserve(subjobs.length());
  for (int i = 0; i < subjobs.length(); ++i) w.subJobs.append(zxSubjobToKilnSubJob(subjobs.get(i)));
  return out;
}

}  // namespace util
