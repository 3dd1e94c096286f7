#pragma once

#include <QString>
#include <functional>

namespace model::filter {

// Tests a row's value text against a term value bound in advance.
using Matcher = std::function<bool(const QString& lhs)>;

// One comparison of the filter language. `lhs` is always the text of the row's value and `rhs`
// the value part of the term. Comparators hold no state besides the configuration key of their
// code, so one instance of each serves the whole process.
class Comparator {
 public:
  explicit Comparator(const QString& code);
  virtual ~Comparator();
  Comparator(const Comparator&) = delete;
  Comparator& operator=(const Comparator&) = delete;

  bool compare(const QString& lhs, const QString& rhs) const;
  // The same test with rhs prepared once (pattern compiled, date and number read): a search
  // binds its terms when it changes, not for every row.
  virtual Matcher bind(const QString& rhs) const = 0;
  // The configuration key whose text selects this comparator ("UI_FILTER_COLUMN_EQUAL_TO").
  const QString& code() const;

 private:
  QString _code;
};

}  // namespace model::filter
