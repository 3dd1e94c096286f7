/*
 * Checks how text becomes command codes, filters and id lists, without a supervisor or any state
 * shared between tests. The id parsers append to a list that the caller passes in and return 0
 * even for text they reject, so the tests judge them by the list's contents. Three helpers flatten
 * such a list into "id/part" strings, which lets one comparison cover length, order and values. A
 * part that the text leaves out shows as -1 for a subid or callid and as nothing for a work name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zxcommand.h"

namespace {

std::vector<std::string> jobIds(const ZxJobIdList& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.length(); ++i)
    out.push_back(std::to_string(l.get(i)->id()) + "/" + std::to_string(l.get(i)->subid()));
  return out;
}

std::vector<std::string> workIds(const ZxWorkIdList& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.length(); ++i)
    out.push_back(std::to_string(l.get(i)->id()) + "/" + l.get(i)->name().value());
  return out;
}

std::vector<std::string> callbackIds(const ZxCallbackIdList& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.length(); ++i)
    out.push_back(std::to_string(l.get(i)->id()) + "/" + std::to_string(l.get(i)->callid()));
  return out;
}

using V = std::vector<std::string>;

}  // namespace

TEST(zxCONSTNames, TableValuesExactCaseOnly) {
  const struct {
    const char* name;
    int value;
  } cases[] = {
      {"ZX_COMMAND_KILL_JOB", 207},
      {"zx_command_kill_job", 0},
      {"ZX_COMMAND_KILL_JOB ", 0},
      {"ZX_ADMIN_ORDER_ACTION_REVERIFY_WORKERS", 12},
      {"ZX_ADMIN_ORDER_ACTION_RESET", 8},
      {"ZX_COMMAND_RESET_JOB", 231},
      {"ZX_COMMAND_RETIRE_WORK", 615},
      {"ZX_COMMAND_INTERRUPT_WORK", 606},
      {"ZX_REVERSE", 1},
      // 208 is a wrapper's code, not a named one.
      {"ZX_COMMAND_INTERRUPT_JOB", 0},
      {"", 0},
  };
  // Zero doubles as the answer for an unknown name, so a caller cannot tell a miss from a constant
  // whose value is 0.
  for (const auto& c : cases) EXPECT_EQ(zxCONST(c.name), c.value) << c.name;
}

TEST(zxfilterparamSplit, SeparatorsAndEmptyValues) {
  const struct {
    const char* values;
    V fields;
  } cases[] = {
      {"a,b\tc\n", {"a", "b", "c"}}, {"a, b", {"a", " b"}},        {",,", {}}, {"\t\n,", {}},
      {",x,,y,", {"x", "y"}},        {"one value", {"one value"}},
  };
  // Comma, tab and newline split while a space is kept, so "a, b" gives "a" and " b". Empty pieces
  // are dropped: ",x,,y," gives just x and y, and ",," still gives a filter, but one without
  // fields.
  for (const auto& c : cases) {
    ZxFilter* f = zxfilterparam("user", c.values);
    ASSERT_NE(f, nullptr) << c.values;
    EXPECT_STREQ(f->name().value(), "user");
    V got;
    for (int i = 0; i < f->fields().length(); ++i)
      got.push_back(f->fields().get(i)->value().value());
    EXPECT_EQ(got, c.fields) << c.values;
    delete f;
  }
  // Only an empty text gives null here; text made of separators alone does not.
  EXPECT_EQ(zxfilterparam("user", ""), nullptr);
}

TEST(zxfilterparamSplit, LeadingSignCharacterIsTheFieldsSign) {
  // The sign is cut from the value, so ">10" is stored as ">" and "10".
  ZxFilter* f = zxfilterparam("priority", ">10,5");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->fields().length(), 2);
  EXPECT_STREQ(f->fields().get(0)->sign().value(), ">");
  EXPECT_STREQ(f->fields().get(0)->value().value(), "10");
  EXPECT_STREQ(f->fields().get(1)->value().value(), "5");
  delete f;
}

TEST(zxInterpritIds, JobIds) {
  const struct {
    const char* text;
    V ids;
  } cases[] = {
      {"12.3", {"12/3"}},
      {"12", {"12/-1"}},
      {"10-12", {"10/-1", "11/-1", "12/-1"}},
      {"10,11.1-2", {"10/1", "10/2", "11/1", "11/2"}},
      {"12.", {"12/-1"}},
      {"12^3", {}},
      {"12:3", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    ZxJobIdList out;
    // The entry put in beforehand shows that parsing appends and does not clear the list, even
    // when the text yields nothing.
    out.append(new ZxJobId(1));
    EXPECT_EQ(_zx_interprit_jobids(c.text, out), 0);
    V want = {"1/-1"};
    want.insert(want.end(), c.ids.begin(), c.ids.end());
    EXPECT_EQ(jobIds(out), want) << c.text;
  }
}

TEST(zxInterpritIds, WorkIds) {
  const struct {
    const char* text;
    V ids;
  } cases[] = {
      {"10-12:frame.0001", {"10/frame.0001", "11/frame.0001", "12/frame.0001"}},
      {"12", {"12/"}},
      {"12:", {"12/"}},
      {"12:a:b", {"12/a:b"}},
      {"12.3", {}},
      {"12^3:x", {}},
  };
  // The first colon ends the job part, so "12:a:b" names work "a:b" of job 12. A range repeats the
  // name for each job.
  for (const auto& c : cases) {
    ZxWorkIdList out;
    EXPECT_EQ(_zx_interprit_workids(c.text, out), 0);
    EXPECT_EQ(workIds(out), c.ids) << c.text;
  }
}

TEST(zxInterpritIds, CallbackIds) {
  const struct {
    const char* text;
    V ids;
  } cases[] = {
      {"12^1-2", {"12/1", "12/2"}},
      {"12", {"12/-1"}},
      {"12,14^3", {"12/3", "14/3"}},
      {"12:3", {}},
      {"12.3", {}},
  };
  // The part after the caret applies to each listed job: "12,14^3" gives 12/3 and 14/3. Another
  // kind's separator, as in "12:3", yields no ids.
  for (const auto& c : cases) {
    ZxCallbackIdList out;
    EXPECT_EQ(_zx_interprit_callbackids(c.text, out), 0);
    EXPECT_EQ(callbackIds(out), c.ids) << c.text;
  }
}

// Both ranges include their ends, 200 to 299 and 600 to 699. They test the number alone and do not
// say that a code is a known command.
TEST(zxCommandRanges, JobAndWorkCodeBounds) {
  EXPECT_FALSE(_zx_is_job_command(199));
  EXPECT_TRUE(_zx_is_job_command(200));
  EXPECT_TRUE(_zx_is_job_command(299));
  EXPECT_FALSE(_zx_is_job_command(300));
  EXPECT_FALSE(_zx_is_work_command(599));
  EXPECT_TRUE(_zx_is_work_command(600));
  EXPECT_TRUE(_zx_is_work_command(699));
  EXPECT_FALSE(_zx_is_work_command(700));
}
