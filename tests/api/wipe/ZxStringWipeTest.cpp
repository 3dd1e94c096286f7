// Observes what ZxString hands back to the allocator: this binary replaces the array forms of
// new and delete so that a freed buffer can be inspected before it is released.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "ZxString.h"

namespace {
constexpr size_t kHeader = 16;
const char* g_watch = nullptr;  // the buffer whose release we want to see
bool g_seen = false;
bool g_zeroed = false;
}  // namespace

void* operator new[](size_t n) {
  char* p = static_cast<char*>(std::malloc(n + kHeader));
  if (!p) throw std::bad_alloc();
  std::memcpy(p, &n, sizeof n);
  return p + kHeader;
}

void operator delete[](void* q) noexcept {
  if (!q) return;
  char* p = static_cast<char*>(q) - kHeader;
  if (q == g_watch) {
    size_t n;
    std::memcpy(&n, p, sizeof n);
    g_seen = true;
    g_zeroed = true;
    for (size_t i = 0; i < n; ++i) g_zeroed &= static_cast<char*>(q)[i] == 0;
  }
  std::free(p);
}

void operator delete[](void* q, size_t) noexcept {
  operator delete[](q);
}

namespace {
void watch(const ZxString& s) {
  g_watch = s.value();
  g_seen = g_zeroed = false;
}
}  // namespace

TEST(ZxStringWipe, DestroyZeroesTheBuffer) {
  auto* s = new ZxString("hunter2");
  s->secure(1);
  watch(*s);
  delete s;
  EXPECT_TRUE(g_seen);
  EXPECT_TRUE(g_zeroed);
}

TEST(ZxStringWipe, GrowthZeroesTheOldBuffer) {
  ZxString s("ab");  // a 16-byte buffer
  s.secure(1);
  watch(s);
  s += "more than sixteen bytes now";
  EXPECT_TRUE(g_seen);
  EXPECT_TRUE(g_zeroed);
}

TEST(ZxStringWipe, UnflaggedBuffersAreNotZeroed) {
  auto* s = new ZxString("plain");
  watch(*s);
  delete s;
  EXPECT_TRUE(g_seen);
  EXPECT_FALSE(g_zeroed);
}

TEST(ZxStringWipe, ClearLeavesBytesUntilRelease) {
  auto* s = new ZxString("hunter2");
  s->secure(1);
  s->clear();
  EXPECT_EQ(s->value()[1], 'u');  // still there ...
  watch(*s);
  delete s;
  EXPECT_TRUE(g_zeroed);  // ... until the buffer is given up
}

TEST(ZxStringWipe, AssignmentTakesTheSourceFlagBeforeGrowing) {
  ZxString target("abc");
  ZxString secret("a long secret text that needs a new buffer");
  secret.secure(1);
  watch(target);
  target = secret;  // grows: the released old buffer is treated under the new flag
  EXPECT_TRUE(g_seen);
  EXPECT_TRUE(g_zeroed);
  EXPECT_EQ(target.secure(), 1);
}

TEST(ZxStringWipe, WipeZeroesOnDemand) {
  ZxString s("abc");
  s.wipe();
  EXPECT_EQ(s.length(), 3);
  for (int i = 0; i < s.capacity(); ++i) EXPECT_EQ(s.value()[i], 0);
}
