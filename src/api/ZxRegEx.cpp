#include "ZxRegEx.h"

#include <pcre.h>

static_assert(PCRE_CASELESS == 1, "the caseless option is kept as bit 0");

bool ZxRegEx::match(const ZxString& text) {
  return _match(text, nullptr);
}

bool ZxRegEx::match(const ZxString& text, ZxStringList& groups) {
  return _match(text, &groups);
}

bool ZxRegEx::_match(const ZxString& text, ZxStringList* groups) {
  _error.clear();
  const char* message = nullptr;
  int offset = 0;
  pcre* re = pcre_compile(_pattern.value(), _options, &message, &offset, nullptr);
  if (!re) {
    _error = message ? message : "";
    return false;
  }
  pcre_extra limits{};
  limits.flags = PCRE_EXTRA_MATCH_LIMIT_RECURSION;
  limits.match_limit_recursion = maxRecursion;
  int vector[102];
  const int size = groups ? 102 : 6;
  const int r = pcre_exec(re, &limits, text.value(), text.length(), 0, 0, vector, size);
  // PCRE counts only up to the last group that took part; the groups after it took no part
  // either and are listed as empty too, so that every group of the pattern has its place.
  int count = 0;
  if (groups && r > 0 && pcre_fullinfo(re, nullptr, PCRE_INFO_CAPTURECOUNT, &count) != 0)
    count = r - 1;
  for (int i = 1; groups && r > 0 && i <= count && i < size / 3; ++i) {
    const int from = i < r ? vector[2 * i] : -1;
    const int to = i < r ? vector[2 * i + 1] : -1;
    ZxString* g =
        from >= 0 && to > from ? new ZxString(text.value() + from, to - from) : new ZxString;
    if (!groups->append(g)) delete g;
  }
  pcre_free(re);
  return r >= 0;
}
