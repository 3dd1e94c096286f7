// The command dump that Retry writes before each batch: every message checked against lines
// written by hand from the dump's layout.

#include <gtest/gtest.h>

#include "JobActionFixtures.h"
#include "ZxCallbackId.h"
#include "ZxCommand.h"
#include "ZxField.h"
#include "ZxFilter.h"
#include "ZxJobId.h"
#include "ZxWorkId.h"
#include "plugin/internal/util/PrintZxCommand.h"

namespace zx_command_dump_test {

using plugin::internal::printZxCommand;

// The recorder has to be in place before the print and is asked for its messages while it still
// lives; the returned list is built before its destructor puts the previous handler back. The
// handler serves the whole process, so a debug message from anywhere else during the print would
// land in the list too.
QStringList dump(ZxCommand& command) {
  kilntest::DebugMessages debug;
  printZxCommand(command);
  return debug.messages();
}

TEST(ZxCommandDump, RetryBatchOfOneJob) {
  ZxCommand command;
  command.restrictions(0);
  // Without a sub id the job id prints SubId -1, and its value is the bare number.
  command.jobids().append(new ZxJobId(1234));
  EXPECT_EQ(dump(command), (QStringList{"COMMAND:", "\tGroups:", "\tFilters:", "\tJobIDs:",
                                        "\t\tId: 1234 SubId: -1 Value: \"1234\"",
                                        "\tWorkIDs:", "\tCallbackIDs:", "\tBackground: 1",
                                        "\tRestrictions: 0", "\tAction: 0", "\tLimit: 0"}));
}

// Seventeen is one title, three lines for groups, three for filters, four for job ids, one each
// for the empty work and callback lists, and four settings. Restrictions stays at its default here
// and prints 1.
TEST(ZxCommandDump, GroupsFilterFieldsAndJobIdsInSeventeenMessages) {
  ZxCommand command;
  command.groups().append(new ZxString("render"));
  command.groups().append(new ZxString("comp"));
  auto* filter = new ZxFilter("user");
  // The leading ~ is split off as the field's sign; what remains is printed in quotes, with its
  // own quote escaped.
  filter->fields().append(new ZxField("~ali\"ce"));
  command.filters().append(filter);
  command.jobids().append(new ZxJobId(5));
  command.jobids().append(new ZxJobId(7, 2));
  // Sub id -2 stands for every sub job and turns the value into 9.*, where 2 gives 7.2.
  command.jobids().append(new ZxJobId(9, -2));
  const QStringList expected{"COMMAND:",
                             "\tGroups:",
                             "\t\t render",
                             "\t\t comp",
                             "\tFilters:",
                             "\t\tName:userSign:=Neg: 0:",
                             "\t\t\tSign: ~ Value: \"ali\\\"ce\"",
                             "\tJobIDs:",
                             "\t\tId: 5 SubId: -1 Value: \"5\"",
                             "\t\tId: 7 SubId: 2 Value: \"7.2\"",
                             "\t\tId: 9 SubId: -2 Value: \"9.*\"",
                             "\tWorkIDs:",
                             "\tCallbackIDs:",
                             "\tBackground: 1",
                             "\tRestrictions: 1",
                             "\tAction: 0",
                             "\tLimit: 0"};
  EXPECT_EQ(dump(command), expected);
}

TEST(ZxCommandDump, WorkAndCallbackIdsNegatedFilterAndSettings) {
  // The constructor's number comes out in the Action line, which is 0 for a command built without
  // one.
  ZxCommand command(207);
  command.background(0);
  command.restrictions(0);
  command.limit(50);
  auto* filter = new ZxFilter("status");
  filter->neg(1);
  command.filters().append(filter);
  // Built from a name, the work id keeps WorkId -1 and its value joins job and name with a colon;
  // the callback id below joins its two numbers with ^.
  command.workids().append(new ZxWorkId(12, "frame 3"));
  command.callbackids().append(new ZxCallbackId(4, 2));
  const QStringList lines = dump(command);
  EXPECT_EQ(lines,
            (QStringList{
                "COMMAND:", "\tGroups:", "\tFilters:", "\t\tName:statusSign:=Neg: 1:", "\tJobIDs:",
                "\tWorkIDs:", "\t\tId: 12 WorkId: -1 Name: frame 3 Value: \"12:frame 3\"",
                "\tCallbackIDs:", "\t\tId: 4 CallId 2 Value: \"4^2\"", "\tBackground: 0",
                "\tRestrictions: 0", "\tAction: 207", "\tLimit: 50"}));
  for (const QString& line : lines) EXPECT_FALSE(line.endsWith(' ')) << line.toStdString();
}

}  // namespace zx_command_dump_test
