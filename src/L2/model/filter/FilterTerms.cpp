#include "model/filter/FilterTerms.h"

#include <algorithm>

#include "cache/LoneCache.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "model/filter/ContainsComparator.h"
#include "model/filter/ExactMatchComparator.h"
#include "model/filter/OrderingComparator.h"
#include "type/CachedComparatorPOD.h"

namespace model::filter {
namespace {

constexpr int kTimeoutMs = 10000;

// A cache's value, dropped first when its time ran out on the application's clock (the cache's
// own timer only frees memory in real time).
template <typename T>
T& current(cache::LoneCache<T>& cache) {
  cache.freeIfExpired();
  return cache.value();
}

QMap<QString, QString> buildFilterTerms() {
  namespace constants = config::constants;
  QMap<QString, QString> terms;
  for (const type::ConfigDetail* detail :
       {&constants::configUIFilterColumnEqualTo, &constants::configUIFilterColumnExactEqualTo,
        &constants::configUIFilterColumnGreaterThan,
        &constants::configUIFilterColumnGreaterOrEqualTo, &constants::configUIFilterColumnLessThan,
        &constants::configUIFilterColumnLessOrEqualTo, &constants::configUIFilterTermSeparator,
        &constants::configUIFilterORSeparator}) {
    terms.insert(detail->key, config::ConfigManager::config(*detail)->value().toString());
  }
  return terms;
}

type::CachedComparatorPOD buildCachedComparators() {
  type::CachedComparatorPOD record;
  record.filterTerms = getFilterTerms();
  // In key order, so of two entries with one text the later key owns it.
  for (auto entry = record.filterTerms.cbegin(); entry != record.filterTerms.cend(); ++entry) {
    record.codeToKey.insert(entry.value(), entry.key());
  }
  record.codes = record.codeToKey.keys();
  std::stable_sort(record.codes.begin(), record.codes.end(),
                   [](const QString& a, const QString& b) { return a.size() > b.size(); });
  return record;
}

// Both caches live for the process; allocated once and never freed, so no timer outlives the
// application object at exit.
type::CachedComparatorPOD& cachedCurrentComparators() {
  static auto* cache = new cache::LoneCache<type::CachedComparatorPOD>(
      buildCachedComparators, QStringLiteral("Comparator"), kTimeoutMs, true);
  return current(*cache);
}

const QMap<QString, std::shared_ptr<Comparator>>& registry() {
  static const auto* comparators = [] {
    auto* made = new QMap<QString, std::shared_ptr<Comparator>>;
    for (const std::shared_ptr<Comparator>& comparator :
         std::initializer_list<std::shared_ptr<Comparator>>{
             std::make_shared<ContainsComparator>(), std::make_shared<ExactMatchComparator>(),
             std::make_shared<OrderingComparator>(OrderingComparator::Order::Greater),
             std::make_shared<OrderingComparator>(OrderingComparator::Order::GreaterOrEqual),
             std::make_shared<OrderingComparator>(OrderingComparator::Order::Less),
             std::make_shared<OrderingComparator>(OrderingComparator::Order::LessOrEqual)}) {
      made->insert(comparator->code(), comparator);
    }
    return made;
  }();
  return *comparators;
}

}  // namespace

QMap<QString, QString> getFilterTerms() {
  static auto* cache = new cache::LoneCache<QMap<QString, QString>>(
      buildFilterTerms, QStringLiteral("ConfigMap"), kTimeoutMs, true);
  return current(*cache);
}

Language currentLanguage() {
  Language language;
  language.terms = getFilterTerms();
  language.comparatorTerms = cachedCurrentComparators().filterTerms;
  return language;
}

std::shared_ptr<Comparator> getComparator(const QString& term) {
  const type::CachedComparatorPOD& record = cachedCurrentComparators();
  for (const QString& code : record.codes) {
    // An empty text would occur in every term.
    if (code.isEmpty() || !term.contains(code)) continue;
    return registry().value(record.codeToKey.value(code));
  }
  return nullptr;
}

}  // namespace model::filter
