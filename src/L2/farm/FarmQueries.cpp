/*
 * Turns client library queries into lists of application records, either straight from the farm or
 * through a process-wide cache. Direct and cached job reads meet in fetchJobs(), which makes the
 * request and converts the reply; a cached read first turns its query into a text key and runs
 * fetchJobs() only from that key's cache entry. Worker reads skip the cache and add the running
 * instances from the farm database after conversion. The cache entries live in function statics
 * without a lock, so cached reads and forgets must not overlap.
 */
#include "farm/FarmQueries.h"

#include <QDebug>
#include <QMap>
#include <stdexcept>

#include "ZxTime.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "farm/KilnDB.h"
#include "farm/RecordConversion.h"
#include "util/Clock.h"
#include "zxquery.h"
#include "zxsettings.h"

namespace farm {

namespace {

constexpr int minimumTimeoutMs = 2;

QString keyText(const ZxString& bytes) {
  return QString::fromUtf8(bytes.value(), bytes.length());
}

// Takes the query by value, so a cached entry's stored query is not the object handed to the
// client library. A failed request is only logged, and whatever the list then holds is converted.
KilnJobList fetchJobs(ZxQuery query) {
  ZxJobList list;
  if (!zxjobinfo(query, list)) qDebug() << "Job info didn't work";
  KilnJobList jobs;
  jobs.reserve(list.length());
  for (int i = 0; i < list.length(); ++i) jobs.append(zxJobToKilnJob(list.get(i)));
  if (jobs.size() != list.length()) throw std::runtime_error("Failed to build job data");
  return jobs;
}

std::shared_ptr<JobInfoCacheEntry> makeEntry(const ZxQuery& query, const QString& name,
                                             int timeoutMs) {
  auto entry = std::make_shared<JobInfoCacheEntry>();
  entry->query = query;
  // The builder captures a plain pointer because the entry owns the cache and the cache owns the
  // builder: a shared pointer here would form a cycle and the entry would never be destroyed.
  const JobInfoCacheEntry* owner = entry.get();
  entry->cache = std::make_shared<cache::LoneCache<KilnJobList>>(
      [owner] { return fetchJobs(owner->query); }, name, timeoutMs, false);
  return entry;
}

// Entries are added but not removed here. Freeing one drops its list, while its query and time-out
// stay for the next call with the same key.
QMap<QString, std::shared_ptr<JobInfoCacheEntry>>& registry() {
  static QMap<QString, std::shared_ptr<JobInfoCacheEntry>> entries;
  return entries;
}

std::shared_ptr<JobInfoCacheEntry>& fullEntry() {
  static std::shared_ptr<JobInfoCacheEntry> entry;
  return entry;
}

ZxFilter* limitFilter(const char* name, const char* sign, int value) {
  return new ZxFilter(ZxString(name), ZxString(sign), ZxString(value));
}

}  // namespace

const QStringList& jobBaseFields() {
  static const QStringList fields{
      "id",           "pid",          "pgrp",         "cluster",      "priority",
      "status",       "username",     "name",         "label",        "flags",
      "cpus",         "max_cpus",     "todo",         "restrictions", "requirements",
      "reservations", "hosts",        "omithosts",    "groups",       "omitgroups",
      "env",          "prototype",    "path",         "reason",       "cpustally",
      "todotally",    "lastupdate",   "timesubmit",   "timestart",    "timecomplete",
      "eta",          "prod_show",    "prod_shot",    "prod_seq",     "prod_client",
      "prod_dept",    "prod_custom1", "prod_custom2", "prod_custom3", "prod_custom4",
      "prod_custom5", "dependency"};
  return fields;
}

// Order counts: asking for id then name gives another key than name then id, and so another entry.
// Null fields and filters are skipped. A query with neither fields nor filters gives the empty
// key, even if it has a limit.
QString jobQueryKey(const ZxQuery& query) {
  QString key;
  for (int i = 0; i < query.fields().length(); ++i)
    if (const ZxField* field = query.fields().get(i)) key += keyText(field->value());
  for (int i = 0; i < query.filters().length(); ++i) {
    const ZxFilter* f = query.filters().get(i);
    if (!f) continue;
    key += keyText(f->name());
    for (int j = 0; j < f->fields().length(); ++j)
      if (const ZxField* field = f->fields().get(j)) key += keyText(field->value());
  }
  return key;
}

void runFullZxjobinfo(ZxQuery& query, KilnJobList& jobs) {
  if (zxgettimeout() < minimumTimeoutMs) return;
  // The assignment comes after the conversion, so an exception from fetchJobs() leaves the
  // caller's list as it was.
  jobs = fetchJobs(query);
}

void runFullZxhostinfo(ZxQuery& query, KilnWorkerList& workers) {
  if (zxgettimeout() < minimumTimeoutMs) return;
  ZxQuery copy(query);
  ZxHostList list;
  if (!zxhostinfo(copy, list)) qDebug() << "Host info didn't work";
  // Taken before the conversion and the database query, so their duration does not shift
  // lastContact.
  const QDateTime heard = util::Clock::now();
  KilnWorkerList converted;
  converted.reserve(list.length());
  QList<int> addresses;
  addresses.reserve(list.length());
  for (int i = 0; i < list.length(); ++i) {
    const ZxHost* host = list.get(i);
    converted.append(zxHostToKilnWorker(host));
    converted.last()->lastContact = heard;
    // A null host still gets an address, 0, because addresses and converted are matched by index
    // below.
    addresses.append(host ? static_cast<int>(host->address().value()) : 0);
  }
  if (!converted.isEmpty()) {
    const QHash<int, QString> running = KilnDB::me()->getSubJobsForWorkers(addresses);
    for (int i = 0; i < converted.size(); ++i)
      converted[i]->runningJobs = running.value(addresses.at(i));
  }
  workers = std::move(converted);
}

void runZxjobinfo(ZxQuery& query, KilnJobList& jobs, int cacheTimeoutMs) {
  if (zxgettimeout() < minimumTimeoutMs) return;
  const QString key = jobQueryKey(query);
  if (key.isEmpty()) {
    std::shared_ptr<JobInfoCacheEntry>& full = fullEntry();
    if (!full) full = makeEntry(query, QStringLiteral("Full"), cacheTimeoutMs);
    jobs = full->cache->value();
    return;
  }
  QMap<QString, std::shared_ptr<JobInfoCacheEntry>>& entries = registry();
  // Sweeps the entries of other keys too; otherwise a list whose query is not asked again would
  // stay in memory past its time-out.
  for (const std::shared_ptr<JobInfoCacheEntry>& entry : std::as_const(entries))
    entry->cache->freeIfExpired();
  auto found = entries.find(key);
  if (found == entries.end()) found = entries.insert(key, makeEntry(query, key, cacheTimeoutMs));
  jobs = (*found)->cache->value();
}

void forgetZxjobinfo(const ZxQuery& query) {
  const QString key = jobQueryKey(query);
  if (key.isEmpty()) {
    if (fullEntry()) fullEntry()->cache->free();
    return;
  }
  if (const auto found = registry().constFind(key); found != registry().cend())
    (*found)->cache->free();
}

void applyGlobalJobFilters(ZxQuery& query) {
  using namespace config;
  const int days = ConfigManager::config(constants::configUIJobLimitNDays)->value().toInt();
  const int count = ConfigManager::config(constants::configUIJobLimitNJobs)->value().toInt();
  const bool byLastUpdate =
      ConfigManager::config(constants::configUIJobLimitLastUpdate)->value().toBool();
  // The product is made in 64 bits: as a 32-bit int it would overflow from 24856 days on. For 30
  // days it is 2592000 seconds.
  const qint64 span = static_cast<qint64>(days) * 86400;
  // Zero or a negative count leaves both limit and order alone. The order goes with the limit,
  // since it decides which jobs fall within the count: the latest updated or the highest ids.
  if (count > 0) {
    query.limit(count);
    query.order_by(ZxString(byLastUpdate ? "lastupdate DESC" : "id DESC"));
  }
  if (days < 1) return;
  ZxTime now;
  const qint64 nowValue = now.setToNow();
  // Farm times are 32-bit: an absurd day count wraps as the farm's own arithmetic would.
  const int since = static_cast<int>(nowValue - span);
  if (byLastUpdate) {
    query.filters().append(limitFilter("lastupdate", ">", since));
  } else {
    query.filters().append(limitFilter("timesubmit", ">=", since));
    query.filters().append(limitFilter("timesubmit", "<=", static_cast<int>(nowValue)));
  }
}

}  // namespace farm
