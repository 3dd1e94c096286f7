#pragma once

namespace type {

// Base of the process-wide services: each exists once and is never copied.
class NonCopyable {
 public:
  NonCopyable() = default;
  virtual ~NonCopyable() = default;
  NonCopyable(const NonCopyable&) = delete;
  NonCopyable& operator=(const NonCopyable&) = delete;

  virtual void null() {}
};

}  // namespace type
