// Observes what ZxString hands back to the allocator, and what stays in the string itself: this
// binary replaces the allocation functions (ZxHeapWatch) so that every freed block can be looked
// into for the secret. A text of up to 15 bytes lives inside the string, a longer one in a heap
// buffer: each case runs with both.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "ZxHeapWatch.h"
#include "ZxString.h"

namespace {

using namespace zxheap;

const std::string kShort = "hunter2";                                    // inline
const std::string kLong = "a passphrase far longer than sixteen bytes";  // heap buffer

class ZxStringWipe : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    clearNeedles();
    addNeedle(GetParam());
  }
  void TearDown() override { disarm(); }
  const std::string& text() const { return GetParam(); }
  // Made before the flag is set, as a decoded password is.
  ZxString* flagged() const {
    auto* s = new ZxString(text().c_str());
    s->secure(1);
    return s;
  }
};

// The string's own bytes, where an inline text lives.
bool holds(const ZxString& s, const std::string& needle) {
  return memmem(&s, sizeof s, needle.data(), needle.size()) != nullptr;
}

TEST_P(ZxStringWipe, DestroyZeroesTheBuffer) {
  ZxString* s = flagged();
  arm();
  delete s;
  EXPECT_GT(g_scanned, 0);
  EXPECT_EQ(g_leaks, 0);
}

TEST_P(ZxStringWipe, UnflaggedBuffersAreNotZeroed) {
  auto* s = new ZxString(text().c_str());
  arm();
  delete s;
  EXPECT_GT(g_leaks, 0);  // the watch does see a text left behind
}

TEST_P(ZxStringWipe, GrowthZeroesTheOldBuffer) {
  ZxString* s = flagged();
  arm();
  *s += std::string(200, 'x').c_str();
  disarm();
  EXPECT_EQ(g_leaks, 0);
  EXPECT_FALSE(holds(*s, text()));
  EXPECT_EQ(std::string(s->value(), text().size()), text());
  arm();
  delete s;
  EXPECT_EQ(g_leaks, 0);
}

TEST_P(ZxStringWipe, ClearLeavesBytesUntilRelease) {
  ZxString* s = flagged();
  s->clear();
  EXPECT_EQ(s->value()[1], text()[1]);  // still there ...
  arm();
  delete s;
  EXPECT_EQ(g_leaks, 0);  // ... until the buffer is given up
}

TEST_P(ZxStringWipe, AMoveLeavesNothingInTheSource) {
  ZxString* s = flagged();
  ZxString moved(std::move(*s));
  EXPECT_EQ(moved.secure(), 1);
  EXPECT_EQ(std::string(moved.value(), moved.length()), text());
  EXPECT_FALSE(holds(*s, text()));
  ZxString assigned;
  assigned = std::move(moved);
  EXPECT_FALSE(holds(moved, text()));
  arm();
  delete s;
  EXPECT_EQ(g_leaks, 0);
}

TEST_P(ZxStringWipe, TurningTheFlagOffWipesTheKeptBuffer) {
  ZxString* s = flagged();
  *s = ZxString("ab");  // fits: the buffer is kept, unflagged from now on
  EXPECT_EQ(s->secure(), 0);
  EXPECT_FALSE(holds(*s, text()));
  arm();
  delete s;
  EXPECT_EQ(g_leaks, 0);
}

INSTANTIATE_TEST_SUITE_P(InlineAndHeap, ZxStringWipe, ::testing::Values(kShort, kLong),
                         [](const auto& info) { return info.index == 0 ? "Inline" : "Heap"; });

TEST(ZxStringWipeAssign, AssignmentTakesTheSourceFlagBeforeGrowing) {
  const std::string old = "an old heap text";  // 16 bytes: a buffer of 68
  auto* target = new ZxString(old.c_str());
  ZxString secret(std::string(80, 's').c_str());
  secret.secure(1);
  clearNeedles();
  addNeedle(old);
  arm();
  *target = secret;  // grows: the released old buffer is treated under the new flag
  disarm();
  EXPECT_EQ(g_leaks, 0);
  EXPECT_GT(g_scanned, 0);
  EXPECT_EQ(target->secure(), 1);
  delete target;
}

TEST(ZxStringWipeAssign, WipeZeroesOnDemand) {
  for (const char* text : {"abc", "a text beyond the inline sixteen bytes"}) {
    ZxString s(text);
    const int n = s.length();
    s.wipe();
    EXPECT_EQ(s.length(), n);
    for (int i = 0; i < s.capacity(); ++i) EXPECT_EQ(s.value()[i], 0);
  }
}

}  // namespace
