#pragma once

#include <memory>
#include <new>
#include <utility>

#include "exception/KilnUIError.h"

namespace exception {

// std::make_shared whose allocation failure is the application's error.
template <typename T, typename... Args>
std::shared_ptr<T> makeShared(Args&&... args) {
  try {
    return std::make_shared<T>(std::forward<Args>(args)...);
  } catch (const std::bad_alloc&) {
    throw KilnUIError(QStringLiteral("Could not allocate memory."));
  }
}

}  // namespace exception
