#pragma once

#include <QCoreApplication>
#include <QMutex>
#include <memory>
#include <mutex>

// The one instance of T for the process: built by the first get() (or the first after a
// release), released when the application object goes (a Qt post routine), so T is destroyed
// once the last caller lets go of it.
template <typename T>
class ProcessSingleton {
 public:
  template <typename Make>
  static std::shared_ptr<T> get(Make make) {
    static std::once_flag routine;
    std::call_once(routine, [] { qAddPostRoutine(&ProcessSingleton::release); });
    QMutexLocker locker(&lock());
    if (!held()) held().reset(make());
    return held();
  }

  static void release() {
    std::shared_ptr<T> dropped;
    QMutexLocker locker(&lock());
    dropped.swap(held());
    locker.unlock();  // T's destructor runs unlocked
  }

 private:
  static QMutex& lock() {
    static QMutex made;
    return made;
  }
  static std::shared_ptr<T>& held() {
    static std::shared_ptr<T> made;
    return made;
  }
};
