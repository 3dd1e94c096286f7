/*
 * Recognizes abbreviated option names by case-sensitive prefix: "ver" matches "verbose" and gives
 * 3.
 */
#include "ZxOption.h"

#include <cstring>

int ZxOption::match(const ZxString& text) const {
  int n = text.length();
  if (n == 0 || n > _name.length()) return 0;
  return std::memcmp(text.value(), _name.value(), n) == 0 ? n : 0;
}
