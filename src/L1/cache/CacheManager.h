#pragma once

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <memory>

#include "cache/ICacheable.h"

namespace cache {

// The process-wide registry of cached payloads by category and name. Entries are never removed:
// payloads drop and rebuild their contents in place. A payload's free() runs under the
// registry's lock and must not call the registry.
class CacheManager : public QObject {
  Q_OBJECT

 public:
  static std::shared_ptr<CacheManager> me();

  static bool contains(const QString& category, const QString& name);
  // The payload; a failed assertion when it is not registered.
  static std::shared_ptr<ICacheable> cache(const QString& category, const QString& name);
  // Registers the payload, replacing one under the same category and name.
  static void addCache(const QString& category, const QString& name,
                       const std::shared_ptr<ICacheable>& cache);
  // Silent when nothing is registered there.
  static void free(const QString& category, const QString& name);

 private:
  CacheManager() = default;
  // The registered payload, asserted to be there; under the lock.
  std::shared_ptr<ICacheable> registered(const QString& category, const QString& name) const;

  static QMutex cacheMutex_;
  QMap<QString, QMap<QString, std::shared_ptr<ICacheable>>> _caches;
};

}  // namespace cache
