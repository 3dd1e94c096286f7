#pragma once

#include <vector>

#include "ZxBase.h"
#include "ZxString.h"
#include "ZxStringList.h"
#include "ZxTypes.h"

// An explicit list of integers read from range text ('1-100', '1-100x5', '1,3,7'), kept in the
// order the text lists them, with the operations the farm needs on frame lists.
class ZxRange : public ZxBase {
 public:
  // Most values a range holds. Range text arrives from outside and can describe billions of
  // values ('1-2000000000'): an element that would pass this bound is refused whole.
  static constexpr int maxLength = 10000000;
  // Most names one expansion of bracketed ranges appends.
  static constexpr int maxNames = 1000000;

  ZxRange() = default;
  explicit ZxRange(const ZxString& text) { add(text); }
  ~ZxRange() override;

  int type() const override { return zxtype::ZxRange; }

  // Appends the values of a range text, stopping silently at the first byte that does not fit
  // the grammar. False only when an element was refused for passing maxLength; the elements
  // before it stay added and reading stops there.
  bool add(const ZxString& text);
  // False when the range is full.
  bool add(int value);
  bool parse(const ZxString& text);
  void clear();

  int length() const { return static_cast<int>(_values.size()); }
  int get(int index) const;
  int padding() const { return _padding; }

  bool has(int value) const;
  bool has(const ZxString& text) const;

  void sort();
  void _sort(int first, int last);
  void _strip();
  void reverse();
  void binary();

  // Compact text; sorts and removes duplicates first.
  ZxString value();
  void chunk(int size, ZxStringList& list);
  void partition(int parts, ZxStringList& list);

  static bool isrange(const ZxString& text);
  static void patternsplit(const ZxString& text, int& start, int& end, int& step);
  // Appends the names that a list of names with bracketed ranges stands for. False when an
  // item would pass maxNames or a range was refused; the items before it stay appended.
  static bool patternsplit(int order, const ZxString& text, ZxStringList& list);

  bool _parse_number(const ZxString& text, int& position, int& number);
  static void _parse_white_space(const ZxString& text, int& position);
  static int _parse_dash(const ZxString& text, int& position);
  static int _parse_x(const ZxString& text, int& position);
  static int _parse_comma(const ZxString& text, int& position);

 private:
  struct Run {
    int first;  // index of the first value
    int last;   // index of the last value
    long long step;
  };
  // The runs and single values of the sorted, duplicate-free values, in ascending order.
  std::vector<Run> _runs() const;
  bool _element(int a, int b, int kind, int step);

  std::vector<int> _values;
  int _padding = 0;
};
