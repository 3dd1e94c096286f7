#pragma once

#include <memory>
#include <new>
#include <utility>

#include "exception/KilnUIError.h"

namespace exception {

// Runs `make` and gives what it returns; its allocation failure is the application's error.
template <typename F>
decltype(auto) allocating(F&& make) {
  try {
    return std::forward<F>(make)();
  } catch (const std::bad_alloc&) {
    throw KilnUIError(QStringLiteral("Could not allocate memory."));
  }
}

// std::make_shared whose allocation failure is the application's error.
template <typename T, typename... Args>
std::shared_ptr<T> makeShared(Args&&... args) {
  return allocating([&] { return std::make_shared<T>(std::forward<Args>(args)...); });
}

}  // namespace exception
