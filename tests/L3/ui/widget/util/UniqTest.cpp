/*
 * Runs ui::widget::util::uniq over a table of string lists and compares what it keeps, order
 * included.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "ui/widget/util/Uniq.h"

namespace uniq_test {

TEST(Uniq, KeepsFirstOccurrencesInOrderComparingExactly) {
  // An empty string counts as a value like others, and neither case nor a trailing space is
  // ignored.
  const struct {
    QStringList list, kept;
  } rows[] = {
      {{}, {}},
      {{"b", "a", "b", "c", "a"}, {"b", "a", "c"}},
      {{"a", "", "b", "", "c"}, {"a", "", "b", "c"}},
      {{"Job", "job", "job "}, {"Job", "job", "job "}},
  };
  for (const auto& row : rows)
    EXPECT_EQ(ui::widget::util::uniq(row.list), row.kept) << row.list.join('|').toStdString();
}

}  // namespace uniq_test
