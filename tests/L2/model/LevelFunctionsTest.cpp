/*
 * Checks the functions a grouping level is built from: one that gives an item its key, and ones
 * that put a level's keys in order. The key test runs the default, empty, callable and
 * Python-source forms. The order test is a table: each list of keys is wrapped by texts, passed
 * through the order under test, unwrapped by names and compared with the expected list.
 */
#include <gtest/gtest.h>

#include "ListRows.h"
#include "model/GetLevelKeyFunction.h"
#include "model/LevelOrderFunctions.h"

namespace level_functions_test {

using model::GetLevelKeyFunction;
using Item = std::shared_ptr<type::KilnItem>;

Item row(const QList<QVariant>& values) {
  return std::make_shared<type::KilnItem>(values, nullptr);
}

QList<QVariant> texts(const QStringList& names) {
  QList<QVariant> values;
  for (const QString& name : names) values.append(name);
  return values;
}

// An invalid QVariant also reads as "" here, so the comparison cannot tell it from an empty text.
QStringList names(const QList<QVariant>& values) {
  QStringList list;
  for (const QVariant& value : values) list.append(value.toString());
  return list;
}

TEST(GetLevelKeyFunction, CompiledOrConstant) {
  const Item item = row({42, "amy"});
  // Column 0 holds 42, so the 0 is the constant and not a value read from the item.
  EXPECT_EQ(GetLevelKeyFunction().run(item), QVariant(0));
  EXPECT_EQ(GetLevelKeyFunction(QString()).run(item), QVariant(0));
  EXPECT_TRUE(GetLevelKeyFunction(QString()).python().isEmpty());
  // The constant does not look at the item, so even a null pointer gives 0.
  EXPECT_EQ(model::noOp()(nullptr), QVariant(0));
  EXPECT_EQ(&model::noOp(), &model::noOp());

  const GetLevelKeyFunction user([](const Item& i) { return i->data(1); });
  const GetLevelKeyFunction copy = user;
  EXPECT_EQ(copy.run(item).toString(), "amy");
  // An empty function is kept as given, not replaced by the constant 0, so running it throws.
  EXPECT_THROW(GetLevelKeyFunction(model::LevelKeyFunction()).run(item), std::bad_function_call);
  EXPECT_EQ(GetLevelKeyFunction(QStringLiteral("level_name = 1")).python(), "level_name = 1");
}

TEST(LevelOrderFunctions, Orders) {
  struct Case {
    const char* what;
    const model::LevelOrderFunction& order;
    QStringList in;
    QStringList out;
  };
  // Dashed ranges rank by their first number: 12000 comes before 2000 in reverse, where text order
  // would put "2000-2999" first. Keys without a usable number go last in reverse and keep their
  // input order: 99999999999 does not fit a 32-bit int, so it stays behind "abc".
  const QList<Case> cases{
      {"default keeps", model::defaultLevelOrderFunction(), {"b", "c", "a"}, {"b", "c", "a"}},
      {"integer", model::integerLevelOrderFunction(), {"10", "9", "x"}, {"x", "9", "10"}},
      {"integer, empty as 0", model::integerLevelOrderFunction(), {"3", "", "-2"}, {"-2", "", "3"}},
      {"reverse integer",
       model::reverseIntegerLevelOrderFunction(),
       {"x", "9", "10"},
       {"10", "9", "x"}},
      {"reverse dashed",
       model::reverseDashedIntegerLevelOrderFunction(),
       {"2000-2999", "12000-12999", "0-999"},
       {"12000-12999", "2000-2999", "0-999"}},
      {"reverse dashed, no dash and negatives",
       model::reverseDashedIntegerLevelOrderFunction(),
       {"-5", "7", "abc", "99999999999-1", "12"},
       {"12", "7", "-5", "abc", "99999999999-1"}},
      {"relative time",
       model::humanizedTimeLevelOrderFunction(),
       {"< 1 day ago", "Not yet", "< 1 minute ago", "< 1 year ago"},
       {"Not yet", "< 1 minute ago", "< 1 day ago", "< 1 year ago"}},
      {"relative time, future and unknown",
       model::humanizedTimeLevelOrderFunction(),
       {"Unknown", "> 1 hour", "> 30 minutes"},
       {"> 30 minutes", "> 1 hour", "Unknown"}},
      {"relative time, empty after Not yet",
       model::humanizedTimeLevelOrderFunction(),
       {"< 2 weeks ago", "", "Not yet"},
       {"Not yet", "", "< 2 weeks ago"}},
      {"relative time, months and years",
       model::humanizedTimeLevelOrderFunction(),
       {"< 1 year ago", "< 3 months ago", "< 5 days ago", "< 1 week ago"},
       {"< 5 days ago", "< 1 week ago", "< 3 months ago", "< 1 year ago"}},
      {"relative time, Not yet twice",
       model::humanizedTimeLevelOrderFunction(),
       {"Not yet", "< 1 hour ago", "Not yet"},
       {"Not yet", "Not yet", "< 1 hour ago"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names(c.order(texts(c.in))), c.out) << c.what;
  }
  // Each order is made once.
  EXPECT_EQ(&model::humanizedTimeLevelOrderFunction(), &model::humanizedTimeLevelOrderFunction());
}

}  // namespace level_functions_test
