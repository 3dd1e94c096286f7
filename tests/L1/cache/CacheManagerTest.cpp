/*
 * Drives the static cache registry through adding, looking up, freeing and membership queries,
 * with a counting payload that shows which hook a call reached. Failed calls run inside a helper
 * that hands back the assertion's text, so the exact wording is pinned as well as the failure.
 * Membership queries after such calls show that a failure leaves no entry behind. The registry
 * shares ownership of payloads with the tests, which lets them check identity and reference counts
 * from outside.
 */
#include <gtest/gtest.h>

#include "AssertionText.h"
#include "RecordingLogger.h"
#include "cache/CacheManager.h"
#include "config/Constants.h"
#include "exception/AssertionFailureError.h"

namespace cache_manager_test {

using cache::CacheManager;
using kilntest::assertionText;
using kilntest::RecordingLog;

// The registry lives for the process: every test uses categories of its own.
class CountingPayload : public cache::ICacheable {
 public:
  // Public so that tests can read the counts directly; only the protected hooks below change them.
  int updates = 0;
  int frees = 0;

 protected:
  // The public update() and free() of the base class end up in these hooks, so one call adds one
  // to the matching count.
  void update_() override { ++updates; }
  void free_() override { ++frees; }
};

TEST(CacheManager, MissingCategoryIsToldAndAsserted) {
  // The recorder must exist before the lookup and accept verbose messages, or the log line checked
  // below would not be captured.
  RecordingLog log({config::constants::logLevelVerbose});
  EXPECT_EQ(
      assertionText([] { CacheManager::cache(QStringLiteral("NOWHERE"), QStringLiteral("x")); }),
      QStringLiteral("CacheManager does not contain category 'NOWHERE'"));
  EXPECT_TRUE(
      log->messages().contains(QStringLiteral("Category \"NOWHERE\" missing from cacheManager")))
      << log->messages().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(CacheManager::contains(QStringLiteral("NOWHERE"), QStringLiteral("x")));
}

TEST(CacheManager, MissingNameIsAssertedAndNothingIsAdded) {
  const QString category = QStringLiteral("MISSING_NAME");
  CacheManager::addCache(category, QStringLiteral("a"), std::make_shared<CountingPayload>());
  EXPECT_EQ(assertionText([&] { CacheManager::cache(category, QStringLiteral("b")); }),
            QStringLiteral("CacheManager category 'MISSING_NAME' does not contain cache 'b'"));
  EXPECT_FALSE(CacheManager::contains(category, QStringLiteral("b")));
  // "a" exists, but under MISSING_NAME: a name counts only within its own category.
  EXPECT_FALSE(CacheManager::contains(QStringLiteral("MISSING_NAME_TOO"), QStringLiteral("a")));
  // With category and name both unknown, the category is reported, so it is checked first.
  EXPECT_EQ(assertionText([] {
              CacheManager::cache(QStringLiteral("MISSING_NAME_TOO"), QStringLiteral("a"));
            }),
            QStringLiteral("CacheManager does not contain category 'MISSING_NAME_TOO'"));
}

TEST(CacheManager, InvalidPayloadIsRefusedBeforeAnythingIsRegistered) {
  const QString category = QStringLiteral("INVALID");
  EXPECT_EQ(assertionText([&] { CacheManager::addCache(category, QStringLiteral("n"), nullptr); }),
            QStringLiteral("Attempting to add cache 'n' but it is invalid"));
  EXPECT_FALSE(CacheManager::contains(category, QStringLiteral("n")));
}

TEST(CacheManager, LaterPayloadReplacesTheEarlierOne) {
  const QString category = QStringLiteral("REPLACED");
  // Held here as well as in the registry, so the object outlives its replacement and its count can
  // drop from 2 to 1.
  const auto first = std::make_shared<CountingPayload>();
  const auto second = std::make_shared<CountingPayload>();
  CacheManager::addCache(category, QStringLiteral("job1"), first);
  CacheManager::addCache(category, QStringLiteral("job1"), second);
  EXPECT_TRUE(CacheManager::contains(category, QStringLiteral("job1")));
  EXPECT_EQ(CacheManager::cache(category, QStringLiteral("job1")), second);
  EXPECT_EQ(first.use_count(), 1);  // the registry let go of it
}

TEST(CacheManager, FreeAndUpdateReachThePayloadWhichStaysRegistered) {
  const QString category = QStringLiteral("JOB_LOG_CACHE_TEST");
  const auto payload = std::make_shared<CountingPayload>();
  CacheManager::addCache(category, QStringLiteral("42"), payload);
  CacheManager::free(category, QStringLiteral("42"));
  // Looking the entry up after free() still works: freeing reaches the payload but does not
  // unregister it.
  CacheManager::cache(category, QStringLiteral("42"))->update();
  EXPECT_EQ(payload->frees, 1);
  EXPECT_EQ(payload->updates, 1);
  EXPECT_TRUE(CacheManager::contains(category, QStringLiteral("42")));
  // Unlike cache(), free() accepts an unknown name or category quietly, and the count staying at 1
  // shows that no neighbouring payload was freed instead.
  CacheManager::free(category, QStringLiteral("43"));
  CacheManager::free(QStringLiteral("NO_SUCH_CATEGORY"), QStringLiteral("42"));
  EXPECT_EQ(payload->frees, 1);
}

}  // namespace cache_manager_test
