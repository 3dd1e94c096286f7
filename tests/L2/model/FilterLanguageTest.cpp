#include <gtest/gtest.h>

#include "FilterCodes.h"
#include "FixedClock.h"
#include "model/Filter.h"
#include "model/Term.h"
#include "model/filter/DateCache.h"
#include "model/filter/FilterTerms.h"

namespace filter_language_test {

using filtercodes::CacheClock;
using filtercodes::FilterCodes;
using model::filter::getComparator;
using model::filter::getFilterTerms;
namespace constants = config::constants;

// The comparator's key, or "free" for a term without one.
QString keyOf(const QString& term) {
  const auto comparator = getComparator(term);
  return comparator ? comparator->code() : QStringLiteral("free");
}

TEST(FilterTerms, DefaultsMapTheEightKeysToTheirTexts) {
  const QMap<QString, QString> expected = {
      {"UI_FILTER_COLUMN_EQUAL_TO", ":="},     {"UI_FILTER_COLUMN_EXACT_EQUAL_TO", ":=="},
      {"UI_FILTER_COLUMN_GREATER_THAN", ":>"}, {"UI_FILTER_COLUMN_GREATER_OR_EQUAL_TO", ":>="},
      {"UI_FILTER_COLUMN_LESS_THAN", ":<"},    {"UI_FILTER_COLUMN_LESS_OR_EQUAL_TO", ":<="},
      {"UI_FILTER_TERM_SEPARATOR", ","},       {"UI_FILTER_OR_SEPARATOR", ";"}};
  EXPECT_EQ(getFilterTerms(), expected);
}

TEST(FilterTerms, TheLongestCodeInTheTermWinsWhereverItStands) {
  const QList<std::pair<QString, QString>> cases = {
      {"priority:>=50", "UI_FILTER_COLUMN_GREATER_OR_EQUAL_TO"},
      {"priority:>50", "UI_FILTER_COLUMN_GREATER_THAN"},
      {"name:==x", "UI_FILTER_COLUMN_EXACT_EQUAL_TO"},
      {"name:=x", "UI_FILTER_COLUMN_EQUAL_TO"},
      {"a:<b", "UI_FILTER_COLUMN_LESS_THAN"},
      {"a:<=b", "UI_FILTER_COLUMN_LESS_OR_EQUAL_TO"},
      {":>=", "UI_FILTER_COLUMN_GREATER_OR_EQUAL_TO"},
      // A longer code later in the term beats a shorter one before it.
      {"a:=b:==c", "UI_FILTER_COLUMN_EXACT_EQUAL_TO"},
      {"render", "free"},
      {"", "free"},
      // Texts of the separators select nothing.
      {"a,b", "free"},
      {"a;b", "free"},
  };
  for (const auto& [term, key] : cases) EXPECT_EQ(keyOf(term), key) << term.toStdString();
}

TEST(FilterTerms, OfTwoEntriesWithOneTextTheLaterKeyOwnsIt) {
  {
    // "UI_FILTER_COLUMN_GREATER_THAN" comes after "UI_FILTER_COLUMN_EQUAL_TO".
    FilterCodes codes({{&constants::configUIFilterColumnGreaterThan, ":="}});
    EXPECT_EQ(keyOf("a:=b"), "UI_FILTER_COLUMN_GREATER_THAN");
  }
  {
    // A text owned by a separator is no comparison code.
    FilterCodes codes({{&constants::configUIFilterColumnEqualTo, "~"},
                       {&constants::configUIFilterTermSeparator, "~"}});
    EXPECT_EQ(keyOf("a~b"), "free");
  }
  // Other codes of the user's own.
  {
    FilterCodes codes({{&constants::configUIFilterColumnEqualTo, " has "}});
    EXPECT_EQ(keyOf("user has bob"), "UI_FILTER_COLUMN_EQUAL_TO");
    EXPECT_EQ(keyOf("user:=bob"), "free");
  }
  EXPECT_EQ(keyOf("user:=bob"), "UI_FILTER_COLUMN_EQUAL_TO");
}

TEST(FilterTerms, ASettingChangeShowsOnceTheCachesAreTenSecondsOld) {
  CacheClock clock;
  EXPECT_EQ(keyOf("a::b"), "free");
  kilntest::ScopedConfigValue changed(constants::configUIFilterColumnEqualTo, "::");
  clock.advance(9000);
  EXPECT_EQ(getFilterTerms().value("UI_FILTER_COLUMN_EQUAL_TO"), ":=");
  EXPECT_EQ(keyOf("a::b"), "free");
  clock.advance(2000);
  EXPECT_EQ(getFilterTerms().value("UI_FILTER_COLUMN_EQUAL_TO"), "::");
  EXPECT_EQ(keyOf("a::b"), "UI_FILTER_COLUMN_EQUAL_TO");
  // Back to the defaults for the other tests.
  kilntest::ScopedConfigValue restored(constants::configUIFilterColumnEqualTo, ":=");
  clock.step();
  EXPECT_EQ(keyOf("a:=b"), "UI_FILTER_COLUMN_EQUAL_TO");
}

struct ComparatorCase {
  const char* term;
  const char* lhs;
  bool holds;
};

// term: a field term in the default codes whose value is the comparator's rhs.
TEST(Comparators, HoldAsTheLanguageDefinesThem) {
  // Dates as the lists write them; "01/05" names a day of the clock's year.
  kilntest::FixedClock clock(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
  const QList<ComparatorCase> cases = {
      // Contains: a glob "*value*", ignoring case, whose "*" and "?" stop at "/".
      {"n:=end", "render", true},
      {"n:=end", "RENDERER", true},
      {"n:=end", "ren", false},
      {"n:=b", "a/b", false},
      {"n:=a/b", "xa/by", true},
      {"n:=", "abc", true},
      {"n:=", "", true},
      {"n:=", "a/b", false},
      {"n:=fr*12", "frame12", true},
      {"n:=a?c", "xabcx", true},
      {"n:=[0-9]x", "a5x", true},
      // Exact: the whole text, ignoring case and blanks around it; the value is no pattern.
      {"n:==Render", "render", true},
      {"n:==Render", "  RENDER ", true},
      {"n:==Render", "render2", false},
      {"n:==a.b", "a.b", true},
      {"n:==a.b", "axb", false},
      {"n:==", "  ", true},
      // Ordering: numbers.
      {"n:>9", "10", true},
      {"n:>999", "1e3", true},
      {"n:<10", "9.5", true},
      {"n:>=5", "5", true},
      {"n:>5", "5", false},
      {"n:<=5", "5.0", true},
      {"n:>-1", "0", true},
      // Ordering: text by UTF-16 code units, case-sensitive.
      {"n:>a10", "b", true},
      {"n:>a", "B", false},
      {"n:<a", "B", true},
      {"n:>", "", false},
      {"n:>=", "", true},
      // Ordering: dates, with the end-of-day rule for > and <=.
      {"n:>2024/01/05", "2024/01/05 10:00:00 pm", false},
      {"n:>=2024/01/05", "2024/01/05 10:00:00 pm", true},
      {"n:<=2024/01/05", "2024/01/05 10:00:00 pm", true},
      {"n:<2024/01/05", "2024/01/05 10:00:00 pm", false},
      {"n:>2024/01/05", "2024/01/06 12:00:00 am", true},
      {"n:<=01/05", "2024/01/05 11:59:59 pm", true},
      {"n:>01/05", "2024/01/05 11:59:59 pm", false},
      {"n:>01/05", "2025/01/05 11:59:59 pm", true},
      // A moment with a time is no bare day: the rule leaves it.
      {"n:>2024/01/05 10:00:00 pm", "2024/01/05 10:00:00 pm", false},
      {"n:<=2024/01/05 09:00:00 pm", "2024/01/05 10:00:00 pm", false},
      // A date against a number is neither: text order ("2" < "5").
      {"n:>5", "2024/01/05 10:00:00 am", false},
      {"n:<5", "2024/01/05 10:00:00 am", true},
  };
  for (const ComparatorCase& item : cases) {
    const auto comparator = getComparator(item.term);
    ASSERT_TRUE(comparator) << item.term;
    const QString term = QString::fromUtf8(item.term);
    const QString value = term.split(getFilterTerms().value(comparator->code())).value(1);
    EXPECT_EQ(comparator->compare(QString::fromUtf8(item.lhs), value), item.holds)
        << item.term << " on '" << item.lhs << "'";
    EXPECT_EQ(comparator->bind(value)(QString::fromUtf8(item.lhs)), item.holds)
        << item.term << " bound, on '" << item.lhs << "'";
  }
}

TEST(Comparators, ANotANumberFailsEveryOrdering) {
  for (const char* term : {"n:>5", "n:>=5", "n:<5", "n:<=5"}) {
    const auto comparator = getComparator(term);
    EXPECT_FALSE(comparator->compare("nan", "5")) << term;
  }
}

// A bound value is read as a date at each comparison, as the row's value is: a time of day
// names the day the comparison is made on, so one search holds other rows the next day.
TEST(Comparators, ABoundTimeOfDayNamesTheDayOfEachComparison) {
  kilntest::FixedClock clock(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
  const QString lhs = QStringLiteral("2024/03/02 09:00:00 am");
  const struct {
    const char* code;
    bool firstDay;
    bool nextDay;
  } cases[] = {
      {":>", true, false}, {":>=", true, false}, {":<", false, true}, {":<=", false, true}};
  QList<model::filter::Matcher> bound;
  for (const auto& item : cases) {
    const auto comparator = getComparator(item.code);
    ASSERT_TRUE(comparator) << item.code;
    bound.append(comparator->bind(QStringLiteral("10:00 am")));
    EXPECT_EQ(bound.last()(lhs), item.firstDay) << item.code;
  }
  util::Clock::fix(QDateTime(QDate(2024, 3, 2), QTime(12, 0)));
  for (qsizetype i = 0; i < bound.size(); ++i)
    EXPECT_EQ(bound.at(i)(lhs), cases[i].nextDay) << cases[i].code;
}

TEST(Term, SplitsFieldTermsAtTheirCodeAndKeepsFreeText) {
  const QMap<QString, QString> terms = getFilterTerms();
  struct Case {
    QString text, field, code, value;
    bool fieldTerm, malformed;
  };
  const QList<Case> cases = {
      {"status:=run", "status", ":=", "run", true, false},
      {"Priority:>=50", "Priority", ":>=", "50", true, false},
      {" user :==bob ", " user ", ":==", "bob ", true, false},
      {":=", "", ":=", "", true, false},
      {"status:=run:=x", "", "", "", true, true},
      {"urgent", "", "", "urgent", false, false},
  };
  for (const Case& item : cases) {
    const model::Term term = model::Term::parse(item.text, terms);
    EXPECT_EQ(term.field, item.field) << item.text.toStdString();
    EXPECT_EQ(term.code, item.code) << item.text.toStdString();
    EXPECT_EQ(term.value, item.value) << item.text.toStdString();
    EXPECT_EQ(term.isFieldTerm(), item.fieldTerm) << item.text.toStdString();
    EXPECT_EQ(term.malformed, item.malformed) << item.text.toStdString();
  }
  const QList<model::Term> clause = model::Term::parseClause("a:=1,,b", terms);
  ASSERT_EQ(clause.size(), 3);
  EXPECT_EQ(clause[1].value, "");
  EXPECT_EQ(clause[2].value, "b");
}

TEST(DateCache, KeepsReadDatesWhileLookupsComeAndStartsEmptyAfterTenIdleSeconds) {
  // "01/05" is the 5th of January of the clock's year: the cache shows by keeping the year.
  kilntest::FixedClock yearEnd(QDateTime(QDate(2200, 12, 31), QTime(23, 59, 55)));
  using model::filter::DateCache;
  EXPECT_EQ(DateCache::getDateTime("01/05").date(), QDate(2200, 1, 5));
  EXPECT_FALSE(DateCache::getDateTime("no date").isValid());
  EXPECT_EQ(DateCache::size(), 2);
  kilntest::FixedClock newYear(QDateTime(QDate(2201, 1, 1), QTime(0, 0, 4)));
  EXPECT_EQ(DateCache::getDateTime("01/05").date(), QDate(2200, 1, 5));
  kilntest::FixedClock later(QDateTime(QDate(2201, 1, 1), QTime(0, 0, 13)));
  EXPECT_EQ(DateCache::getDateTime("01/05").date(), QDate(2200, 1, 5));
  kilntest::FixedClock idle(QDateTime(QDate(2201, 1, 1), QTime(0, 0, 23)));
  EXPECT_EQ(DateCache::getDateTime("01/05").date(), QDate(2201, 1, 5));
  EXPECT_EQ(DateCache::size(), 1);
}

}  // namespace filter_language_test

namespace filter_language_test {

TEST(Filter, HoldsItsSignAndTheFieldsInTheOrderAdded) {
  model::Filter filter("priority", ">=", "5");
  filter.addField("priority", "7");
  EXPECT_EQ(filter.sign, ">=");
  const QList<QPair<QString, QString>> fields = {{"priority", "5"}, {"priority", "7"}};
  EXPECT_EQ(filter.fields, fields);
}

}  // namespace filter_language_test
