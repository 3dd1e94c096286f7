/*
 * Normalises hardware address text and checks whether text is a well-formed address. copy() and
 * blank() both read the text through eachGroup(), while isaddress() scans it separately and more
 * strictly. copy() does not call isaddress(), so a caller that must reject malformed text has to
 * check first.
 */
#include "ZxMacAddress.h"

#include <ostream>

#include "ZxDebug.h"

namespace {

const ZxString& blankText() {
  // Never deleted, so references handed out stay valid while other statics are destroyed at exit.
  static const ZxString* s = new ZxString("00:00:00:00:00:00");
  return *s;
}

int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Calls f with each ":"-separated group of text read as a byte.
template <class F>
void eachGroup(const ZxString& text, F f) {
  const char* p = text.value();
  int n = text.length();
  int start = 0;
  // Runs one step past the text so that the last group, which no ":" closes, is passed on too.
  for (int i = 0; i <= n; ++i) {
    if (i < n && p[i] != ':') continue;
    f(ZxString(p + start, i - start).hexchar());
    start = i + 1;
  }
}

}  // namespace

void ZxMacAddress::copy(const ZxString& given) {
  ZxString text(given);  // may be our own text
  _text.clear();
  if (text.length() == 0) return;
  unsigned sum = 0;
  bool first = true;
  eachGroup(text, [&](unsigned char b) {
    if (!first) _text += ':';
    first = false;
    _text.hexvalue(static_cast<char>(b));
    sum += b;
  });
  if (sum == 0) _text.clear();
}

const ZxString& ZxMacAddress::value() const {
  return _text.length() == 0 ? blankText() : _text;
}

bool ZxMacAddress::blank() const {
  if (_text.length() == 0) return true;
  bool zero = true;
  eachGroup(_text, [&](unsigned char b) { zero = zero && b == 0; });
  return zero;
}

bool ZxMacAddress::isaddress(const ZxString& text) {
  int groups = 0, digits = 0, value = 0;
  for (int i = 0; i <= text.length(); ++i) {
    // A pretended ":" after the end closes the last group by the same rule as the others.
    char c = i < text.length() ? text.get(i) : ':';
    if (c == ':') {
      if (digits == 0 || ++groups > 6) return false;
      digits = value = 0;
      continue;
    }
    int d = hexdigit(c);
    if (d < 0) return false;
    value = value * 16 + d;
    ++digits;
    // Checked at each digit, so value cannot overflow. Leading zeros are allowed: "000F" counts as
    // 15.
    if (value >= 256) return false;
  }
  return groups == 6;
}

std::ostream& operator<<(std::ostream& os, const ZxMacAddress& a) {
  return os << a.value();
}

ZxDebug& operator<<(ZxDebug& log, const ZxMacAddress& a) {
  return log << a.value();
}
