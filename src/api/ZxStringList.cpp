/*
 * Joins, searches and sorts a list of texts by ZxString's own comparison operators; plain sort()
 * passes zx_string_sort_func on to the general one.
 */
#include "ZxStringList.h"

int zx_string_sort_func(const ZxString* a, const ZxString* b) {
  if (*a > *b) return 1;
  if (*a < *b) return -1;
  return 0;
}

// "A", "B" and "C" joined by "-" give "A-B-C"; an empty list gives an undefined string.
ZxString ZxStringList::join(const ZxString& separator) const {
  ZxString out;
  for (int i = 0; i < length(); ++i) {
    if (i > 0) out += separator;
    out += *get(i);
  }
  return out;
}

int ZxStringList::find(const ZxString& text) const {
  for (int i = 0; i < length(); ++i)
    if (*get(i) == text) return i;
  return -1;
}

void ZxStringList::sort() {
  sort(zx_string_sort_func);
}

void ZxStringList::sort(int (*compare)(const ZxString*, const ZxString*)) {
  if (length() >= 2) _sort(_first, _last, compare);
}
