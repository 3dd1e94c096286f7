/*
 * Proves at compile time that the listed classes refuse copy construction, and at run time that
 * two calls for the log manager give equal results.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "logging/LogManager.h"
#include "process/ProcessEngine.h"
#include "type/NonCopyable.h"

namespace {

TEST(NonCopyable, ServicesCannotBeCopied) {
  static_assert(!std::is_copy_constructible_v<type::NonCopyable>);
  static_assert(!std::is_copy_assignable_v<type::NonCopyable>);
  static_assert(!std::is_copy_constructible_v<logging::LogManager>);
  static_assert(!std::is_copy_constructible_v<process::ProcessEngine>);
  static_assert(std::has_virtual_destructor_v<type::NonCopyable>);
  EXPECT_EQ(logging::LogManager::me(), logging::LogManager::me());
}

}  // namespace
