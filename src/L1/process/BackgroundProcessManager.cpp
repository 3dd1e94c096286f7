/*
 * Keeps one repeating timer for each category and name, and runs the registered function whenever
 * it fires. The static functions forward to the single instance, whose nested map is the shared
 * state. Adding removes an earlier entry first, and each tick looks its entry up again by name.
 * The map has no lock, so calls belong on the thread where the instance and its timers live.
 */
#include "process/BackgroundProcessManager.h"

namespace process {

std::shared_ptr<BackgroundProcessManager> BackgroundProcessManager::me() {
  // Created on the first call, and so living in that caller's thread. The constructor is private,
  // which rules out std::make_shared.
  static const std::shared_ptr<BackgroundProcessManager> instance(new BackgroundProcessManager);
  return instance;
}

BackgroundProcessManager::~BackgroundProcessManager() = default;

void BackgroundProcessManager::addBackgroundProcess(const QString& category, const QString& name,
                                                    const std::function<void()>& function,
                                                    int intervalMs) {
  me()->addBackgroundProcess_(category, name, function, intervalMs);
}

void BackgroundProcessManager::removeBackgroundProcess(const QString& category,
                                                       const QString& name) {
  me()->removeBackgroundProcess_(category, name);
}

int BackgroundProcessManager::interval(const QString& category, const QString& name) {
  const auto& processes = me()->_processes;
  const auto group = processes.constFind(category);
  if (group == processes.constEnd()) return -1;
  const auto entry = group->constFind(name);
  return entry == group->constEnd() ? -1 : entry->timer->interval();
}

void BackgroundProcessManager::addBackgroundProcess_(const QString& category, const QString& name,
                                                     const std::function<void()>& function,
                                                     int intervalMs) {
  // Stops the old timer first; overwriting the entry alone would leave it firing and calling the
  // new function too.
  removeBackgroundProcess_(category, name);
  auto* timer = new QTimer(this);
  _processes[category][name] = Entry{function, timer};
  // Captures the names rather than the entry, which may be erased or replaced between two ticks.
  connect(timer, &QTimer::timeout, this, [this, category, name] { tick(category, name); });
  // The first run comes after one full interval, not at once, and replacing an entry starts the
  // wait anew.
  timer->start(intervalMs);
}

bool BackgroundProcessManager::removeBackgroundProcess_(const QString& category,
                                                        const QString& name) {
  const auto group = _processes.find(category);
  if (group == _processes.end()) return false;
  const auto entry = group->find(name);
  if (entry == group->end()) return false;
  entry->timer->stop();
  // Later: the function being replaced or removed may be the one running, inside its timer.
  entry->timer->deleteLater();
  group->erase(entry);
  // Drops a category with its last name, so the map holds no empty groups.
  if (group->isEmpty()) _processes.erase(group);
  return true;
}

void BackgroundProcessManager::tick(const QString& category, const QString& name) {
  const auto group = _processes.constFind(category);
  if (group == _processes.constEnd()) return;
  const auto entry = group->constFind(name);
  if (entry == group->constEnd()) return;
  // A copy: the function may replace or remove itself.
  const std::function<void()> function = entry->function;
  function();
}

}  // namespace process
