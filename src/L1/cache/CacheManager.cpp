/*
 * Keeps one map of category to name to shared payload, behind static methods that fetch the single
 * instance and then hold one mutex while they use the map. Lookups that must succeed go through
 * registered(), which asserts each step, while contains() and free() take a missing entry as an
 * ordinary case. cache() returns a shared pointer, so a caller works with the payload after the
 * lock is gone.
 */
#include "cache/CacheManager.h"

#include <QDebug>

#include "exception/EbzAssert.h"

namespace cache {

QMutex CacheManager::cacheMutex_;

std::shared_ptr<CacheManager> CacheManager::me() {
  static const std::shared_ptr<CacheManager> instance(new CacheManager);
  return instance;
}

bool CacheManager::contains(const QString& category, const QString& name) {
  const auto self = me();
  QMutexLocker locker(&cacheMutex_);
  const auto found = self->_caches.constFind(category);
  // value() gives a null pointer for an unknown name, so one test covers the missing name.
  return found != self->_caches.constEnd() && found->value(name) != nullptr;
}

std::shared_ptr<ICacheable> CacheManager::cache(const QString& category, const QString& name) {
  const auto self = me();
  QMutexLocker locker(&cacheMutex_);
  return self->registered(category, name);
}

void CacheManager::addCache(const QString& category, const QString& name,
                            const std::shared_ptr<ICacheable>& cache) {
  EBZ_ASSERT(cache != nullptr,
             QStringLiteral("Attempting to add cache '%1' but it is invalid").arg(name));
  const auto self = me();
  QMutexLocker locker(&cacheMutex_);
  self->_caches[category].insert(name, cache);
  // Called for its assertions alone. cache() would not do here: it takes the mutex again, which is
  // not recursive, and would deadlock.
  self->registered(category, name);
}

void CacheManager::free(const QString& category, const QString& name) {
  const auto self = me();
  QMutexLocker locker(&cacheMutex_);
  const auto found = self->_caches.constFind(category);
  if (found == self->_caches.constEnd()) return;
  if (const auto payload = found->value(name)) payload->free();
}

std::shared_ptr<ICacheable> CacheManager::registered(const QString& category,
                                                     const QString& name) const {
  const auto inCategory = _caches.constFind(category);
  if (inCategory == _caches.constEnd())
    qDebug() << "Category" << category << "missing from cacheManager";
  // Has to stand before the inner lookup, which dereferences this iterator.
  EBZ_ASSERT(inCategory != _caches.constEnd(),
             QStringLiteral("CacheManager does not contain category '%1'").arg(category));
  const auto entry = inCategory->constFind(name);
  EBZ_ASSERT(
      entry != inCategory->constEnd(),
      QStringLiteral("CacheManager category '%1' does not contain cache '%2'").arg(category, name));
  EBZ_ASSERT(*entry != nullptr,
             QStringLiteral("CacheManager contains %1::%2 but it is invalid").arg(category, name));
  return *entry;
}

}  // namespace cache
