// Range text ('1-100x5,7') and name lists with bracketed ranges ('node[1-20]'). The first byte
// picks the ordering and the chunk sizes; the rest is the text. The compact text of a range reads
// back to the same values: one that does not is a fault.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "FuzzInput.h"
#include "ZxRange.h"
#include "ZxStringList.h"

namespace {
std::vector<int> sortedValues(const ZxRange& r) {
  std::vector<int> v;
  for (int i = 0; i < r.length(); ++i) v.push_back(r.get(i));
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = fuzz::quiet();
  (void)once;
  if (size < 1 || !fuzz::fits(size)) return 0;
  const int pick = data[0];
  ZxString text = fuzz::text(data + 1, size - 1);

  ZxRange r;
  r.add(text);
  ZxRange::isrange(text);
  int start, end, step;
  ZxRange::patternsplit(text, start, end, step);
  ZxStringList names;
  ZxRange::patternsplit(pick % 6, text, names);
  // Ranges of millions of values are the library's to bound; the checks below take the time
  // of thousands of small inputs on them.
  if (r.length() == 0 || r.length() > 100000) return 0;

  r.has(text);
  r.has(r.get(r.length() / 2));
  std::vector<int> expected = sortedValues(r);
  ZxRange turned;
  for (int i = 0; i < r.length(); ++i) turned.add(r.get(i));
  turned.reverse();
  turned.binary();

  ZxString compact = r.value();
  ZxRange back(compact);
  if (sortedValues(back) != expected) std::abort();

  ZxStringList pieces;
  r.chunk(1 + pick % 7, pieces);
  r.partition(1 + (pick >> 3), pieces);
  return 0;
}
