// The current assignment of a job's process and its development flag.

#include "zxassign.h"

#include <gtest/gtest.h>

#include "ZxApiTestEnv.h"

using namespace zxtest;

namespace {

class AssignTest : public ::testing::Test {
 protected:
  void SetUp() override { _zx_reset_assign_state(); }
  void TearDown() override { _zx_reset_assign_state(); }
};

}  // namespace

TEST_F(AssignTest, WithoutAnAssignmentEachAccessorWritesTheLineAndGivesNothing) {
  struct Case {
    const char* name;
    std::function<long long()> call;
  } cases[] = {
      {"zxjobid", [] { return zxjobid(); }},
      {"zxsubid", [] { return zxsubid(); }},
      {"zxjobobj", [] { return zxjobobj() != nullptr; }},
      {"zxsubjobobj", [] { return zxsubjobobj() != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Output o = captured(c.call);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.err, "ERROR: couldn't obtain assignment\n");
  }
  EXPECT_EQ(_zx_assignment(), nullptr);
}

TEST_F(AssignTest, AccessorsAnswerFromTheCurrentAssignment) {
  ZxAssignment a;
  a.job().id(812);
  a.subjob().id(3);
  _zx_set_assign(&a);
  Output o = captured([] { return zxjobid() * 10 + zxsubid(); });
  EXPECT_EQ(o.result, 8123);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(zxjobobj(), &a.job());  // the assignment's own records, not copies
  EXPECT_EQ(zxsubjobobj(), &a.subjob());
  EXPECT_EQ(_zx_assignment(), &a);

  ZxAssignment b;
  b.job().id(900);
  _zx_set_assign(&b);  // replaces
  EXPECT_EQ(zxjobid(), 900);
  _zx_set_jobid(1, 2);  // does nothing
  EXPECT_EQ(zxjobid(), 900);
  _zx_set_assign(nullptr);
  EXPECT_EQ(_zx_assignment(), nullptr);
}

TEST_F(AssignTest, DevelopmentFlagOnceSetStaysSet) {
  ZxAssignment plain, dev;
  dev.develop(1);
  _zx_set_assign(&plain);
  EXPECT_FALSE(_zx_dev_env());
  _zx_set_assign(&dev);
  EXPECT_TRUE(_zx_dev_env());
  _zx_set_assign(&plain);  // a later assignment without the flag does not clear it
  EXPECT_TRUE(_zx_dev_env());
  _zx_set_assign(nullptr);  // null leaves it as it was, and none is current
  EXPECT_TRUE(_zx_dev_env());
  EXPECT_EQ(_zx_assignment(), nullptr);
}

TEST_F(AssignTest, NullLeavesTheFlagOff) {
  _zx_set_assign(nullptr);
  EXPECT_FALSE(_zx_dev_env());
  _zx_set_dev_env();
  EXPECT_TRUE(_zx_dev_env());
}
