/*
 * Parses number ranges such as "1-10x3,20" into a flat list of 32-bit integers, reorders that
 * list, and writes it back as compact text or splits it into pieces. Text enters through add(),
 * whose small parsers share a position that moves forward as parts are read. value() and chunk()
 * sort and deduplicate the stored values before writing, so calling them can lose the given order;
 * both take longer lists apart with _runs(). patternsplit() uses a temporary range to expand
 * numbered names. Element and name counts are capped by maxLength and maxNames.
 */
#include "ZxRange.h"

#include <algorithm>
#include <cstdlib>

#include "ZxExpression.h"

namespace {

// Blanks of range text: no carriage return.
bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool digit(char c) {
  return c >= '0' && c <= '9';
}

// Reads an optional "-" and decimal digits after blanks. A number that does not fit 32 bits is
// refused like a missing one. `digits` receives the digit count when the text had not ended.
bool readNumber(const ZxString& text, int& position, int& number, int* digits) {
  const char* s = text.value();
  const int n = text.length();
  int p = position < 0 ? 0 : position;
  while (p < n && blank(s[p])) ++p;
  if (p >= n) return false;
  const bool negative = s[p] == '-';
  if (negative) ++p;
  long long v = 0;
  int count = 0;
  // Digits past the limit are still skipped and counted, but v stops growing, so a long number
  // cannot overflow the 64-bit sum.
  for (; p < n && digit(s[p]); ++p, ++count)
    if (v <= 2147483648LL) v = v * 10 + (s[p] - '0');
  if (digits) *digits = count;
  if (count == 0 || v > (negative ? 2147483648LL : 2147483647LL)) return false;
  number = static_cast<int>(negative ? -v : v);
  // Moved only on success, so the caller's position stays where a failed read began.
  position = p;
  return true;
}

long long distance(int a, int b) {
  return std::llabs(static_cast<long long>(b) - a);
}

// The sign is dropped because the direction comes from the two ends. A step of 0 counts as 1,
// which also keeps the division in _element() defined.
long long stepOf(int s) {
  long long v = std::llabs(static_cast<long long>(s));
  return v == 0 ? 1 : v;
}

// Runs write steps that can pass the 32-bit range; most fit it and take the quick path.
void appendStep(ZxString& out, long long step) {
  if (step <= 2147483647LL)
    out += static_cast<int>(step);
  else
    out += step;
}

void put(ZxStringList& list, ZxString* item) {
  if (!list.append(item)) delete item;
}

// Orders 1 to 5 rearrange the range, anything else leaves it as given. For 1,2,3,4,5 order 1 gives
// 1,5,3,2,4 and order 3 gives 5,4,3,2,1.
void arrange(ZxRange& r, int order) {
  switch (order) {
    case 1:
      r.sort();
      r.binary();
      break;
    case 2:
      r.sort();
      break;
    case 3:
      r.sort();
      r.reverse();
      break;
    case 4:
      r.binary();
      break;
    case 5:
      r.reverse();
      break;
    default:
      break;
  }
}

}  // namespace

ZxRange::~ZxRange() = default;

bool ZxRange::_parse_number(const ZxString& text, int& position, int& number) {
  const bool atStart = position == 0;
  int digits = -1;
  const bool ok = readNumber(text, position, number, &digits);
  // Only the number at the very start of a text sets the padding: "001-010" gives 3. A minus sign
  // is not counted.
  if (atStart && digits >= 0) _padding = digits;
  return ok;
}

void ZxRange::_parse_white_space(const ZxString& text, int& position) {
  while (position < text.length() && blank(text.get(position))) ++position;
}

int ZxRange::_parse_dash(const ZxString& text, int& position) {
  _parse_white_space(text, position);
  if (position >= text.length() || text.get(position) != '-') return 0;
  ++position;
  return 1;
}

int ZxRange::_parse_x(const ZxString& text, int& position) {
  _parse_white_space(text, position);
  if (position >= text.length()) return 0;
  const char c = text.get(position);
  if (c != 'x' && c != 'X') return 0;
  ++position;
  return c == 'x' ? 1 : 2;
}

int ZxRange::_parse_comma(const ZxString& text, int& position) {
  _parse_white_space(text, position);
  if (position >= text.length() || text.get(position) != ',') return 0;
  ++position;
  return 1;
}

// kind 0 "A-B", 1 "A-BxS", 2 "A-BXS". Steps stop at B: nothing wraps past the 32-bit ends.
bool ZxRange::_element(int a, int b, int kind, int step) {
  const long long d = distance(a, b);
  const long long s = kind == 0 ? 1 : stepOf(step);
  // For 1 to 10 with step 3, d is 9: kind 1 yields 4 values (1, 4, 7, 10) and kind 2 the 6 others
  // (2, 3, 5, 6, 8, 9).
  const long long k = kind == 2 ? d - d / s : d / s + 1;
  // Checked before anything is stored, so an element that does not fit adds none of its values.
  if (k > maxLength - static_cast<long long>(_values.size())) return false;
  const long long dir = a <= b ? 1 : -1;
  _values.reserve(_values.size() + static_cast<size_t>(k));
  if (kind == 2) {
    for (long long off = 1; off <= d; ++off)
      if (off % s != 0) _values.push_back(static_cast<int>(a + dir * off));
  } else {
    for (long long i = 0; i < k; ++i) _values.push_back(static_cast<int>(a + dir * i * s));
  }
  return true;
}

// Reads elements until the text ends or no longer parses, and keeps those completed before:
// "1-5,7-" stores 1 to 5 and returns true. False means that maxLength left no room for an element.
bool ZxRange::add(const ZxString& text) {
  int pos = 0;
  int a = 0, b = 0, s = 0;
  for (;;) {
    if (!_parse_number(text, pos, a)) return true;
    if (_parse_dash(text, pos)) {
      if (!_parse_number(text, pos, b)) return true;
      const int kind = _parse_x(text, pos);
      if (kind && !_parse_number(text, pos, s)) return true;
      if (!_element(a, b, kind, s)) return false;
    } else if (!add(a)) {
      return false;
    }
    if (!_parse_comma(text, pos)) return true;
  }
}

bool ZxRange::add(int value) {
  if (length() >= maxLength) return false;
  _values.push_back(value);
  return true;
}

bool ZxRange::parse(const ZxString& text) {
  clear();
  return add(text);
}

void ZxRange::clear() {
  _values.clear();
  _values.shrink_to_fit();
}

int ZxRange::get(int index) const {
  if (index < 0 || index >= length()) return 0;
  return _values[static_cast<size_t>(index)];
}

bool ZxRange::has(int value) const {
  return std::find(_values.begin(), _values.end(), value) != _values.end();
}

bool ZxRange::has(const ZxString& text) const {
  ZxRange wanted(text);
  if (wanted.length() == 0) return true;
  if (_values.empty()) return false;
  // A few lookups scan directly; for eight or more a sorted copy is searched, so this range keeps
  // its own order.
  if (wanted.length() < 8) {
    for (int v : wanted._values)
      if (!has(v)) return false;
    return true;
  }
  std::vector<int> sorted(_values);
  std::sort(sorted.begin(), sorted.end());
  for (int v : wanted._values)
    if (!std::binary_search(sorted.begin(), sorted.end(), v)) return false;
  return true;
}

void ZxRange::sort() {
  // value() and chunk() sort again what is often sorted already.
  if (!std::is_sorted(_values.begin(), _values.end())) std::sort(_values.begin(), _values.end());
}

void ZxRange::_sort(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, length() - 1);
  if (first >= last) return;
  std::sort(_values.begin() + first, _values.begin() + last + 1);
}

void ZxRange::_strip() {
  // std::unique removes only neighbouring duplicates, so the values have to be sorted first.
  sort();
  _values.erase(std::unique(_values.begin(), _values.end()), _values.end());
}

void ZxRange::reverse() {
  std::reverse(_values.begin(), _values.end());
}

// Puts both ends first, then the midpoint of each interval, halving as it goes: 1,2,3,4,5 becomes
// 1,5,3,2,4. It works on positions, not values, so an unsorted list is not spread by size. Fewer
// than four values stay as they are.
void ZxRange::binary() {
  const int n = length();
  if (n < 4) return;
  std::vector<int> order;
  order.reserve(static_cast<size_t>(n));
  order.push_back(_values.front());
  order.push_back(_values.back());
  // Breadth first over index intervals; only intervals with a midpoint are queued.
  std::vector<std::pair<int, int>> queue;
  queue.reserve(static_cast<size_t>(n));
  queue.emplace_back(0, n - 1);
  for (size_t head = 0; head < queue.size(); ++head) {
    const auto [lo, hi] = queue[head];
    const int mid = lo + (hi - lo) / 2;
    order.push_back(_values[static_cast<size_t>(mid)]);
    if (mid - lo > 1) queue.emplace_back(lo, mid);
    if (hi - mid > 1) queue.emplace_back(mid, hi);
  }
  _values.swap(order);
}

// Cuts the list into runs of three or more evenly spaced values, and singles with step 0. In
// 1,2,3,5,7 the first three mark a run; 3 is then an end and cannot start 3,5,7, so 5 and 7 stay
// single.
std::vector<ZxRange::Run> ZxRange::_runs() const {
  enum : char { kNone, kStart, kEnd };
  const int n = length();
  const int* a = _values.data();
  std::vector<char> mark(static_cast<size_t>(n), kNone);
  for (int k = 0; k + 2 < n; ++k) {
    const long long d1 = static_cast<long long>(a[k + 1]) - a[k];
    const long long d2 = static_cast<long long>(a[k + 2]) - a[k + 1];
    if (d1 == d2 && mark[k] != kEnd) {
      mark[k] = kStart;
      mark[k + 1] = kNone;
      // A longer run overwrites its previous end with kNone and moves it one place on, so 1,2,3,4
      // ends at 4.
      mark[k + 2] = kEnd;
    }
  }
  std::vector<Run> out;
  for (int i = 0; i < n;) {
    if (mark[i] != kStart) {
      out.push_back({i, i, 0});
      ++i;
      continue;
    }
    int j = i + 1;
    while (j < n - 1 && mark[j] != kEnd) ++j;  // every start is followed by an end
    out.push_back({i, j, static_cast<long long>(a[j]) - a[j - 1]});
    i = j + 1;
  }
  return out;
}

ZxString ZxRange::value() {
  _strip();
  const int n = length();
  ZxString out;
  if (n == 0) return out;
  if (n <= 2) {
    out += _values[0];
    if (n == 2) {
      out.append(',');
      out += _values[1];
    }
    return out;
  }
  bool first = true;
  for (const Run& p : _runs()) {
    if (!first) out.append(',');
    first = false;
    if (p.first == p.last) {
      out += _values[static_cast<size_t>(p.first)];
      continue;
    }
    if (_padding > 1)
      out.integervalue(_values[static_cast<size_t>(p.first)], _padding);
    else
      out += _values[static_cast<size_t>(p.first)];
    out.append('-');
    out += _values[static_cast<size_t>(p.last)];
    if (p.step > 1) {
      out.append('x');
      appendStep(out, p.step);
    }
  }
  return out;
}

// Each piece covers at most size values and stays inside one run: 1 to 10 by 4 gives "1-4", "5-8"
// and "9-10".
void ZxRange::chunk(int size, ZxStringList& list) {
  if (size < 1 || _values.empty()) return;
  _strip();
  const int n = length();
  const int* a = _values.data();
  if (n == 1) {
    put(list, new ZxString(a[0]));
    return;
  }
  // _runs() would return two singles here, so the pair is written as a range directly: 1 and 9
  // become "1-9x8".
  if (n == 2) {
    if (size == 1) {
      put(list, new ZxString(a[0]));
      put(list, new ZxString(a[1]));
      return;
    }
    ZxString* c = new ZxString(a[0]);
    c->append('-');
    *c += a[1];
    const long long d = static_cast<long long>(a[1]) - a[0];
    if (d > 1) {
      c->append('x');
      *c += d;
    }
    put(list, c);
    return;
  }
  for (const Run& p : _runs()) {
    for (int i = p.first; i <= p.last; i += size) {
      const int j =
          static_cast<int>(std::min<long long>(static_cast<long long>(i) + size - 1, p.last));
      ZxString* c = new ZxString(a[i]);
      if (j > i) {
        c->append('-');
        *c += a[j];
        if (p.step > 1) {
          c->append('x');
          appendStep(*c, p.step);
        }
      }
      put(list, c);
      // Leaving here keeps i += size from overflowing when size is near the int limit.
      if (j == p.last) break;
    }
  }
}

void ZxRange::partition(int parts, ZxStringList& list) {
  if (parts <= 0) return;
  const long long n = length();
  // Rounds up: 10 values in 3 parts give a size of 4. That limits the length of a piece, not the
  // number of pieces, as no piece crosses from one run into the next.
  chunk(static_cast<int>((n + parts - 1) / parts), list);
}

bool ZxRange::isrange(const ZxString& text) {
  const int n = text.length();
  if (n == 0) return false;
  const char c0 = text.get(0);
  if (c0 == 'x' || c0 == 'X' || c0 == ',') return false;
  bool something = false;
  for (int i = 0; i < n; ++i) {
    const char c = text.get(i);
    if (blank(c)) continue;
    if (!digit(c) && c != 'x' && c != 'X' && c != ',' && c != '-') return false;
    something = true;
  }
  return something;
}

// Reads only the first element. What is absent keeps its default: "5" gives 5, 5, 1 and "2-8x3"
// gives 2, 8, 3.
void ZxRange::patternsplit(const ZxString& text, int& start, int& end, int& step) {
  start = end = step = 1;
  int pos = 0;
  if (!readNumber(text, pos, start, nullptr)) return;
  end = start;
  if (!_parse_dash(text, pos)) return;
  readNumber(text, pos, end, nullptr);
  if (_parse_x(text, pos)) readNumber(text, pos, step, nullptr);
}

bool ZxRange::patternsplit(int order, const ZxString& text, ZxStringList& list) {
  long long budget = maxNames;
  if (isrange(text)) {
    ZxRange r;
    if (!r.add(text) || r.length() > budget) return false;
    arrange(r, order);
    for (int v : r._values) put(list, new ZxString(v));
    return true;
  }
  ZxStringList items;
  ZxExpression::splitcomma(text, items);
  for (int i = 0; i < items.length(); ++i) {
    const ZxString& item = *items.get(i);
    ZxStringList tokens;
    ZxExpression::rangetokenize(item, tokens);
    int open = -1;
    for (int t = 0; t < tokens.length() && open < 0; ++t)
      if (*tokens.get(t) == "[") open = t;
    if (open < 0 || open == tokens.length() - 1) {
      if (budget-- <= 0) return false;
      put(list, new ZxString(item));
      continue;
    }
    ZxRange r;
    // Names already put in the list for earlier items stay there when a later one fails.
    if (!r.add(*tokens.get(open + 1)) || r.length() > budget) return false;
    budget -= r.length();
    arrange(r, order);
    ZxString before, after;
    for (int t = 0; t < open; ++t) before += *tokens.get(t);
    // Skips the bracket and the two tokens after it. Only the first bracket is expanded; later
    // ones stay in the name as text.
    for (int t = open + 3; t < tokens.length(); ++t) after += *tokens.get(t);
    for (int v : r._values) {
      ZxString* name = new ZxString(before);
      name->integervalue(v, r.padding());
      *name += after;
      put(list, name);
    }
  }
  return true;
}
