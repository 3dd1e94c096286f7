/*
 * Converts the client library's jobs, hosts and their parts into the application's own records,
 * copying text, times and numbers. The two entry points for jobs and hosts call smaller converters
 * for instances, work items, callbacks, tallies and packages, and parse the farm's "key=value" and
 * comma lists into maps and lists. Null input gives a default record instead of a null pointer, so
 * lists built from these keep their length and positions. For speed, status names are tabulated
 * once, and text that many hosts repeat is parsed once per thread and then shared.
 */
#include "farm/RecordConversion.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <optional>

#include "ZxCallback.h"
#include "ZxHost.h"
#include "ZxJob.h"
#include "ZxPackage.h"
#include "ZxState.h"
#include "ZxStatus.h"
#include "ZxStatusTally.h"
#include "ZxSubjob.h"
#include "ZxWork.h"

namespace farm {

// The length is passed on, so the text need not end at a zero byte. Empty input gives a null
// QString.
QString zxText(const ZxString& bytes) {
  return bytes.length() ? QString::fromUtf8(bytes.value(), bytes.length()) : QString();
}

namespace {

QString text(const ZxString& bytes) {
  return zxText(bytes);
}

// Makes a date of whatever it gets, so a zero time becomes a date too; fields that can be unset go
// through momentOrDashes() instead.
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
  // One table for each Record type, built at the first call and only read afterwards, which lets
  // several threads use it. Codes outside 0 to 511, negative ones included, are named anew by each
  // call.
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

// Removes one stop at most: "No hosts." becomes "No hosts", while "Waiting..." keeps two.
QString withoutFinalStop(const ZxString& reason) {
  QString result = text(reason);
  if (result.endsWith(QLatin1Char('.'))) result.chop(1);
  return result;
}

int toInt(QStringView number) {
  // A few plain digits, as worker resources write them, read without the locale's parser.
  if (number.size() > 0 && number.size() < 10 &&
      std::all_of(number.begin(), number.end(),
                  [](QChar unit) { return unit >= u'0' && unit <= u'9'; })) {
    // At most nine digits get here, and 999999999 fits an int, so the loop cannot overflow. "409"
    // runs through 4, 40 and 409.
    int value = 0;
    for (const QChar digit : number) value = value * 10 + (digit.unicode() - u'0');
    return value;
  }
  bool ok = false;
  const int value = number.toInt(&ok);
  // Text that is no number, or one too large for an int such as "3000000000", counts as 0.
  return ok ? value : 0;
}

// What many records repeat, read once from its farm text and then shared by the records while
// it stays in the table: a farm's workers mostly have the same properties and job types, and
// resources, groups and clusters of a few kinds. One table per thread and kind: the conversions
// run on several threads.
template <typename Value>
class SharedReadings {
 public:
  // Being thread-local, the table needs no lock. There is one per Value type and it is keyed by
  // the source text alone, so two different ways of reading text into the same Value type must not
  // share it: one would return the other's result.
  static SharedReadings& ofThisThread() {
    thread_local SharedReadings table;
    return table;
  }

  // read(): the value of the text.
  template <typename Read>
  Value get(const ZxString& text, Read read) {
    // A view of the farm's bytes, so a hit copies no source text.
    const QByteArrayView source(text.value(), text.length());
    if (source.isEmpty()) return read();
    // The hash selects exactly one slot. Two texts that fall on the same slot replace each other,
    // which costs a new reading but cannot give a wrong value, since the full source is compared.
    Slot& slot = _slots[qHash(source) % _slots.size()];
    if (!slot.filled || slot.source != source) {
      // Read before the source is stored: if reading throws, the slot still holds its former text
      // and value as a matching pair.
      slot.value = read();
      slot.source = source.toByteArray();
      slot.filled = true;
    }
    // Returned by value. The Qt types used here share their data implicitly, so a record keeps its
    // copy when the slot is later refilled.
    return slot.value;
  }

 private:
  struct Slot {
    QByteArray source;
    Value value;
    bool filled = false;
  };
  std::array<Slot, 256> _slots;
};

QString sharedText(const ZxString& bytes) {
  return SharedReadings<QString>::ofThisThread().get(bytes, [&bytes] { return text(bytes); });
}

// Parses the "key=value" text only when the slot holds something else; hosts with identical text
// then share one map.
QMap<QString, QString> sharedMap(const ZxString& bytes) {
  return SharedReadings<QMap<QString, QString>>::ofThisThread().get(
      bytes, [&bytes] { return keyValueStringToMap(text(bytes)); });
}

QStringList sharedList(const ZxString& bytes) {
  return SharedReadings<QStringList>::ofThisThread().get(
      bytes, [&bytes] { return fieldStringToList(text(bytes), QStringLiteral(",")); });
}

// The first two parts of "a/b/...", when it has two or more.
bool slashParts(QStringView text, QStringView* first, QStringView* second) {
  // For "8/16/x" the parts are "8" and "16". Without a slash the result is false and both outputs
  // stay as they were. The parts are views into the given text, which must outlive them.
  const qsizetype slash = text.indexOf(u'/');
  if (slash < 0) return false;
  *first = text.first(slash);
  const QStringView rest = text.sliced(slash + 1);
  const qsizetype next = rest.indexOf(u'/');
  *second = next < 0 ? rest : rest.first(next);
  return true;
}

QString stateFromSlots(QStringView used, QStringView total, const QString& state) {
  // Only an active worker is refined by its slots; other states pass through unchanged.
  if (state != QLatin1String("active")) return state;
  // Tested before the used count, so "0/0" is locked and not idle. "0/8" is idle and "3/8"
  // running.
  if (total == QLatin1String("0")) return QStringLiteral("locked");
  if (used == QLatin1String("0")) return QStringLiteral("idle");
  return QStringLiteral("running");
}

// The dotted text of ZxAddress::stringvalue(), written directly.
QString dottedAddress(quint32 address) {
  // Room for the longest address: four octets of three digits and three dots. No terminator is
  // needed because the size is passed along.
  char16_t out[15];
  qsizetype size = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const unsigned octet = (address >> shift) & 0xFF;
    // Writes digits from the left without leading zeros: 192 gives 1, then 19 % 10 = 9, then 2,
    // while 7 writes only its last digit.
    if (octet >= 100) out[size++] = char16_t(u'0' + octet / 100);
    if (octet >= 10) out[size++] = char16_t(u'0' + octet / 10 % 10);
    out[size++] = char16_t(u'0' + octet % 10);
    if (shift) out[size++] = u'.';
  }
  return QString(reinterpret_cast<const QChar*>(out), size);
}

// A null work item yields a default record, so the agenda keeps one element per position.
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
QHash<QString, int>& workerIds() {
  static QHash<QString, int> ids;
  return ids;
}

const QRegularExpression& versionPattern() {
  // A major number, any single non-digit, a minor number, a dash, and a rest that starts with a
  // digit: "7.5-2b" splits into 7, 5 and "2b".
  static const QRegularExpression pattern(QStringLiteral("^(\\d+)\\D(\\d+)-(\\d+.*)$"));
  return pattern;
}

struct VersionParts {
  // Views into the version text, which has to stay alive and unchanged while they are used.
  QStringView major, minor, point;
};

// Counts the digits from the given position on; 0 when there is none or the position is the end of
// the text.
qsizetype asciiDigits(QStringView text, qsizetype from) {
  qsizetype at = from;
  while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') ++at;
  return at - from;
}

// The captures of versionPattern(). Printable ASCII is matched here, as the pattern would (its
// classes, \d, \D and ".", then mean what they do in ASCII); other texts go to the pattern.
std::optional<VersionParts> versionParts(QStringView version) {
  // An empty text passes this test and is then rejected below for having no major number.
  const bool printable = std::all_of(version.begin(), version.end(), [](QChar unit) {
    return unit.unicode() >= 0x20 && unit.unicode() < 0x7F;
  });
  if (!printable) {
    const QRegularExpressionMatch match = versionPattern().match(version);
    if (!match.hasMatch()) return std::nullopt;
    return VersionParts{match.capturedView(1), match.capturedView(2), match.capturedView(3)};
  }
  // For "7.5-2b" major is 1 digit, the minor number starts at 2 and has 1 digit, the dash is at 3
  // and the point part is "2b".
  const qsizetype major = asciiDigits(version, 0);
  if (major == 0 || major == version.size()) return std::nullopt;  // a non-digit must follow
  const qsizetype minorAt = major + 1;
  const qsizetype minor = asciiDigits(version, minorAt);
  const qsizetype dash = minorAt + minor;
  // The size is compared before the character is read, so a text that ends after the minor number,
  // like "7.5", is rejected without reading past its end.
  if (minor == 0 || dash >= version.size() || version[dash] != u'-') return std::nullopt;
  const QStringView point = version.sliced(dash + 1);
  // The rest only has to begin with a digit; what follows is kept, as in "2b".
  if (asciiDigits(point, 0) == 0) return std::nullopt;
  return VersionParts{version.first(major), version.sliced(minorAt, minor), point};
}

}  // namespace

type::KilnSubJob zxSubjobToKilnSubJob(const ZxSubjob* subjob) {
  type::KilnSubJob out;
  if (!subjob) return out;
  out.host = text(subjob->host());
  out.allocations = text(subjob->allocations());
  out.status = codeName<ZxStatus>(subjob->status().integervalue());
  // Kept as signed decimal text here, unlike a worker's address, which is shown dotted.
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
  // The sum leaves out assigned, active and done, though they are copied above. Three complete,
  // one failed and four pending make 8. The job list's progress relies on this total, so a change
  // here changes its percentages.
  out.total = out.complete + out.failed + out.killed + out.blocked + out.waiting + out.suspended +
              out.pending + out.running + out.warning + out.badlogin + out.unknown;
  return out;
}

void zxPackageToKilnPackages(const ZxPackage& node, QList<type::KilnPackage>& into) {
  for (int i = 0; i < node.length(); ++i) {
    const ZxPackage* child = node.get(i);
    if (!child) continue;
    // The reference stays valid through the recursion, because the nested call appends to this
    // element's own list and not to the one that holds it.
    type::KilnPackage& element = into.emplace_back();
    element.name = text(child->name());
    element.value = text(child->value());
    element.objectType = child->objtype();
    zxPackageToKilnPackages(*child, element.packages);
  }
}

// "host.os=linux,flag" gives host.os with "linux" and flag with an empty value. A repeated key
// keeps its last value, and parts without a key are dropped. Of "a=b=c" only "b" is kept as the
// value.
QMap<QString, QString> keyValueStringToMap(const QString& text) {
  QMap<QString, QString> map;
  if (text.isEmpty()) return map;
  for (const QStringView part : QStringView(text).split(QLatin1Char(','))) {
    const QList<QStringView> pieces = part.split(QLatin1Char('='));
    // Splitting always yields at least one piece, so first() is valid even for the empty part in
    // "a,,b".
    const QStringView key = pieces.first();
    if (key.isEmpty() || key == QLatin1String("host.kiln_class")) continue;
    map.insert(key.toString(), pieces.size() >= 2 ? pieces.at(1).toString() : QString());
  }
  return map;
}

QStringList fieldStringToList(const QString& text, const QString& separator) {
  if (text.isEmpty()) return {};  // most jobs name no hosts or groups: no allocation for them
  QString compact = text;
  // Removes spaces everywhere, also inside a name, so "a, b" gives "a" and "b".
  compact.remove(QLatin1Char(' '));
  QStringList parts = compact.split(separator);
  // Text made only of spaces is empty by now and splits into one empty part; it counts as no
  // entries. Empty parts between other entries are kept.
  if (parts.size() == 1 && parts.first().isEmpty()) return {};
  return parts;
}

// Needs at least two parts, used and total, since both are read without a check.
QString workerStateFromSlots(const QStringList& parts, const QString& state) {
  return stateFromSlots(parts.at(0), parts.at(1), state);
}

std::shared_ptr<type::KilnJob> zxJobToKilnJob(const ZxJob* job) {
  auto out = std::make_shared<type::KilnJob>();
  // An empty record rather than a null pointer: callers may dereference the result without testing
  // it.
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
    // The package tree is taken over here and deleted at the end of the block, after its content
    // has been copied into the record.
    const std::unique_ptr<ZxPackage> root(job->package());
    if (root) zxPackageToKilnPackages(*root, k.packages);
  }

  k.reservations = keyValueStringToMap(text(job->reservations()));
  const ZxEnv& env = job->env();
  for (int i = 0; i < env.keys().length(); ++i) {
    // Keys and values are two parallel lists; a key whose value is null is kept with an empty
    // string.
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
  // The submission time is always a date, whereas start, completion and estimate may hold "--" and
  // are variants for that reason.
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

// Fills everything that comes from the host record itself. runningJobs and lastContact are not set
// here; runFullZxhostinfo() adds them afterwards.
std::shared_ptr<type::KilnWorker> zxHostToKilnWorker(const ZxHost* host) {
  auto out = std::make_shared<type::KilnWorker>();
  if (!host) return out;
  type::KilnWorker& w = *out;
  w.name = text(host->name());

  QHash<QString, int>& ids = workerIds();
  auto known = ids.constFind(w.name);
  // Only an unknown name stores an address. A host that later reports another address keeps its
  // first id, while the address field below follows the current one.
  if (known == ids.constEnd())
    known = ids.insert(w.name, static_cast<int>(host->address().value()));
  w.id = *known;

  w.resources = sharedMap(host->resources());
  // Reused for several texts. They point into strings held by the record, which stay unchanged
  // while the views are read.
  QStringView first, second;
  if (const auto memory = w.resources.constFind(QStringLiteral("host.memory"));
      memory != w.resources.constEnd() && slashParts(*memory, &first, &second)) {
    // "1024/4096" gives memoryFirst 1024 and memory 4096. Without the entry or its slash both keep
    // their defaults.
    w.memoryFirst = toInt(first);
    w.memory = toInt(second);
  }
  // Has to be set before the slots are looked at, because they refine this value: active with
  // "0/8" becomes idle.
  w.state = codeName<ZxState>(host->state().integervalue());
  if (const auto processorSlots = w.resources.constFind(QStringLiteral("host.processors"));
      processorSlots != w.resources.constEnd()) {
    // The whole text is kept for display even when it has no slash; only the processor count and
    // the state depend on the split.
    w.slot = *processorSlots;
    if (slashParts(w.slot, &first, &second)) {
      w.processors = toInt(second);
      w.state = stateFromSlots(first, second, w.state);
    }
  }
  if (const auto cores = w.resources.constFind(QStringLiteral("host.cores"));
      cores != w.resources.constEnd() && slashParts(*cores, &first, &second))
    w.cores = toInt(second);

  w.properties = sharedMap(host->properties());
  if (const auto os = w.properties.constFind(QStringLiteral("host.os"));
      os != w.properties.constEnd())
    w.os = *os;

  w.description = sharedText(host->description());
  w.cluster = sharedText(host->cluster());
  w.groups = sharedText(host->groups());
  w.jobTypes = sharedList(host->jobtypes());
  w.restrictions = sharedText(host->restrictions());
  w.locks = sharedText(host->locks());
  w.reason = withoutFinalStop(host->reason());
  w.statistics = text(host->stats());
  w.address = dottedAddress(host->address().value());
  w.macAddress = sharedText(host->macaddress().value());
  w.flags = sharedText(host->flagsstring());

  // These defaults remain when the host reports no version.
  w.version = QStringLiteral("Unknown");
  w.patchVersion = QStringLiteral("Unknown");
  w.pointVersion = QStringLiteral("0");
  if (const auto version = w.properties.constFind(QStringLiteral("host.kiln_version"));
      version != w.properties.constEnd()) {
    // The reported text is kept even if it does not fit the pattern; then only the numbers and the
    // point version stay at their defaults. The parts are views into this member, so it must not
    // change before they are read.
    w.version = *version;
    if (const std::optional<VersionParts> parts = versionParts(w.version)) {
      w.majorVersion = toInt(parts->major);
      w.minorVersion = toInt(parts->minor);
      w.pointVersion = parts->point.toString();
    }
  }

  w.lastUpdate = moment(host->lastupdate());
  const ZxSubjobList& subjobs = host->subjobs();
  w.subJobs.reserve(subjobs.length());
  // The same conversion as for a job's instances, so both lists hold records of one form.
  for (int i = 0; i < subjobs.length(); ++i) w.subJobs.append(zxSubjobToKilnSubJob(subjobs.get(i)));
  return out;
}

}  // namespace farm
