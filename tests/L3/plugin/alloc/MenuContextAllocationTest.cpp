// Running out of memory for a menu context object, through allocation functions that fail on
// demand (the binary's other file replaces them).

#include <gtest/gtest.h>

#define ZXHEAP_ELSEWHERE
#include "ZxHeapWatch.h"
#include "exception/KilnUIError.h"
#include "plugin/impl/MenuPluginContexts.h"

namespace menu_context_allocation_test {

using plugin::impl::makeMenuPluginContext;

// The first test's kinds table lists these same six names with the kind each must report, so a
// name added here needs a row there too.
const char* const contexts[] = {"job",       "host", "frame", "instance", "runningInstance",
                                "bannedHost"};

// Two names may share a kind: instance and runningInstance both report instances.
TEST(MenuContextAllocation, EveryContextGetsItsKindAndUnknownNamesNone) {
  const struct {
    const char* context;
    const char* kind;
  } kinds[] = {{"job", "jobs"},
               {"host", "hosts"},
               {"frame", "frames"},
               {"instance", "instances"},
               {"runningInstance", "instances"},
               {"bannedHost", "bannedHosts"}};
  for (const auto& kind : kinds) {
    const auto made = makeMenuPluginContext(QString::fromLatin1(kind.context));
    ASSERT_TRUE(made) << kind.context;
    EXPECT_EQ(made->name().toStdString(), kind.kind);
  }
  // An unknown name and a null one come back as an empty result, not as an exception.
  EXPECT_FALSE(makeMenuPluginContext(QStringLiteral("submission")));
  EXPECT_FALSE(makeMenuPluginContext(QString()));
}

TEST(MenuContextAllocation, NoMemoryForAContextIsTheApplicationsError) {
  for (const char* context : contexts) {
    SCOPED_TRACE(context);
    // Built before the failure is armed, as this string's own allocation would otherwise be the
    // one to fail.
    const QString name = QString::fromLatin1(context);
    try {
      zxheap::failNextAllocation();
      makeMenuPluginContext(name);
      ADD_FAILURE() << "nothing thrown";
    } catch (const exception::KilnUIError& error) {
      EXPECT_STREQ(error.what(), "Could not allocate memory.");
      EXPECT_TRUE(error.isFatal());
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "std::bad_alloc left unconverted";
    }
    // If the call allocated nothing, the failure is still pending and would strike in the next
    // round, outside the try block.
    zxheap::t_failNext = false;
  }
}

}  // namespace menu_context_allocation_test
