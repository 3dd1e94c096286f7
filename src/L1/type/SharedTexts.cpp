#include "type/SharedTexts.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace type {
namespace {

// Longer texts are seldom repeated; looking them up would cost more than it saves.
constexpr qsizetype kLongest = 256;
// The pool is swept when it has grown this much since the last sweep (and by this many at least).
constexpr qsizetype kGrowth = 2;
constexpr qsizetype kFewest = 4096;

struct Pool {
  QMutex lock;
  QSet<QString> texts;
  qsizetype afterSweep = 0;
};

Pool& pool() {
  static Pool* const instance = new Pool;  // used by records freed at exit
  return *instance;
}

void sweepLocked(Pool& p) {
  for (auto it = p.texts.begin(); it != p.texts.end();) {
    // Only the pool's own copy is left (static texts count as held).
    it = it->isDetached() ? p.texts.erase(it) : std::next(it);
  }
  p.texts.squeeze();
  p.afterSweep = p.texts.size();
}

}  // namespace

void SharedTexts::share(QString& text) {
  if (text.isEmpty() || text.size() > kLongest) return;
  Pool& p = pool();
  const QMutexLocker locker(&p.lock);
  const auto found = p.texts.constFind(text);
  if (found != p.texts.cend()) {
    text = *found;
    return;
  }
  if (p.texts.size() >= std::max(kFewest, kGrowth * p.afterSweep)) sweepLocked(p);
  // A text over data it does not own would outlive that data in the pool.
  if (!text.data_ptr().d_ptr()) text = QString(text.constData(), text.size());
  p.texts.insert(text);
}

qsizetype SharedTexts::size() {
  Pool& p = pool();
  const QMutexLocker locker(&p.lock);
  return p.texts.size();
}

void SharedTexts::sweep() {
  Pool& p = pool();
  const QMutexLocker locker(&p.lock);
  sweepLocked(p);
}

}  // namespace type
