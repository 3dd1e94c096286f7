#pragma once

#include <functional>
#include <memory>

#include "cache/LoneCacheBase.h"

namespace cache {

// One value that a builder computes, built at once and again whenever it was dropped. With
// auto-free on it is dropped when the time-out after its build runs out (reading it does not
// extend its life); otherwise only by free(). A hit costs one pointer test. Not locked: users
// on several threads guard value() and free() themselves.
template <typename T>
class LoneCache : public LoneCacheBase {
 public:
  // std::bad_function_call for an empty builder.
  LoneCache(std::function<T()> builder, const QString& name, int timeout, bool autoFree)
      : LoneCacheBase(name, timeout, autoFree), _builder(std::move(builder)) {
    build();
  }

  // Valid until the value is dropped.
  T& value() {
    if (!_value) build();
    return *_value;
  }

 protected:
  void free_() override { _value.reset(); }

 private:
  void build() {
    if (!_builder) throw std::bad_function_call();
    _value = std::make_shared<T>(_builder());
    restartFreeTimer();
  }

  std::shared_ptr<T> _value;
  std::function<T()> _builder;
};

}  // namespace cache
