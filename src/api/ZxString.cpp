/*
 * Implements a string of limited length that lives in an inline buffer while short and in a heap
 * buffer once it outgrows that. Writers first obtain room through _reserve() or _rebuffer(), then
 * store the bytes, the length and a closing zero, so the text can be handed to C functions. A
 * string may also have no buffer at all, which counts as undefined and has length 0. The _wipe
 * flag makes _release() zero a buffer before giving it up. Searches and conversions build on the
 * same stored length and leave the source unchanged.
 */
#include "ZxString.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "ZxNumberText.h"

namespace {

// Returns the number of characters, which the callers pass on to append() as the length.
int formatInt(char* out, size_t size, int v) {
  return std::snprintf(out, size, "%d", v);
}
int formatFloat(char* out, size_t size, float v) {
  return zx_format_float(out, size, v);
}

}  // namespace

static_assert(sizeof(ZxString) == 24, "a record holds dozens of strings");

ZxString::ZxString(const char* s, int n) {
  copy(s, n);
}
ZxString::ZxString(const char* s) {
  copy(s);
}

ZxString::ZxString(const ZxString& o) : _wipe(o._wipe) {
  if (o._length > 0) _assign(o.value(), o._length);
}

ZxString::ZxString(ZxString&& o) noexcept : _wipe(o._wipe) {
  // Same result as the copy: an empty source gives an undefined string.
  if (o._length > 0) _steal(o);
}

// Takes over the source's text and leaves it undefined. The target must hold no heap buffer at
// this point, since its pointer is overwritten without being freed.
void ZxString::_steal(ZxString& o) {
  if (o._form == kHeap) {
    _u.heap = o._u.heap;
  } else {
    std::memcpy(_u.small, o._u.small, kInline);
    if (o._wipe) std::memset(o._u.small, 0, kInline);
  }
  _form = o._form;
  _length = o._length;
  // Gives up ownership; otherwise both strings would delete the same heap buffer.
  o._form = kNone;
  o._length = 0;
}

ZxString::ZxString(int v) {
  *this += v;
}
ZxString::ZxString(long long v) {
  *this += v;
}
ZxString::ZxString(float v) {
  *this += v;
}
ZxString::ZxString(const std::string& s) {
  append(s.c_str());
}

void ZxString::_release() {
  if (_form == kHeap) {
    // Clears the full capacity, because remains of an earlier, longer text may lie beyond the
    // current length.
    if (_wipe) std::memset(_u.heap.data, 0, _u.heap.capacity);
    delete[] _u.heap.data;
  } else if (_form == kSmall && _wipe) {
    std::memset(_u.small, 0, kInline);
  }
  _form = kNone;
  _length = 0;
}

// Provides a buffer of cap bytes holding the first keep bytes of the old text. The length is left
// as it was, so the caller sets it afterwards; cap must exceed keep to leave room for the zero.
void ZxString::_rebuffer(int cap, int keep) {
  if (cap <= kInline) {
    // Only from no buffer or the inline one itself: a heap buffer is never smaller.
    if (_form == kNone) _form = kSmall;
    _u.small[keep] = 0;
    return;
  }
  char* fresh = new char[cap];
  if (keep > 0) std::memcpy(fresh, value(), keep);
  fresh[keep] = 0;
  // Saved because _release() resets it to 0. The release itself has to come after the memcpy,
  // which still reads the old buffer.
  const int length = _length;
  _release();
  _u.heap.data = fresh;
  _u.heap.capacity = cap;
  _form = kHeap;
  _length = length;
}

// Makes room for n characters plus the zero and preserves the first keep of them. False means that
// n is out of range and the string is untouched.
bool ZxString::_reserve(int n, int keep) {
  if (n < 0 || n > maxLength) return false;
  if (capacity() > n) return true;
  // Grows to about four times the need, so that repeated appends seldom reallocate: 100 characters
  // ask for 404 bytes.
  int cap = n * 4 + 4;
  if (cap < kInline) cap = kInline;
  _rebuffer(cap, keep);
  return true;
}

void ZxString::_assign(const char* s, int n) {
  if (_within(s)) {
    // The source lives in our own buffer, which growth would free.
    std::string tmp(s, n);
    _assign(tmp.data(), n);
    return;
  }
  if (!_reserve(n, 0)) return;
  char* d = _data();
  std::memcpy(d, s, n);
  _length = n;
  d[n] = 0;
}

// Like _assign(), but without spare room for growth: when a new buffer is needed, 20 characters
// get (20 + 16) & ~15 = 32 bytes, where _reserve() would ask for 84. Empty, oversized or
// overlapping sources are left to _assign().
void ZxString::_take(const char* s, int n) {
  if (n <= 0 || n > maxLength || _within(s)) return _assign(s, n);
  if (capacity() <= n) {
    // Exactly the bytes and the zero, rounded up to the heap's own granularity.
    const long long cap = (static_cast<long long>(n) + 16) & ~15LL;
    _rebuffer(cap > maxLength ? n + 1 : static_cast<int>(cap), 0);
  }
  char* d = _data();
  std::memcpy(d, s, n);
  _length = n;
  d[n] = 0;
}

void ZxString::copy(const char* s, int n) {
  // Null leaves the old text in place instead of clearing it, and so does a pointer to this
  // string's own start.
  if (!s || (_form && s == value())) return;
  if (n <= 0) {
    clear();
    return;
  }
  _assign(s, n);
}

void ZxString::copy(const char* s) {
  if (!s || (_form && s == value())) return;
  size_t n = std::strlen(s);
  if (n > static_cast<size_t>(maxLength)) return;
  // An empty C string makes the target defined but empty, so a buffer is reserved even if there
  // was none; clear() would leave an undefined string undefined.
  if (n == 0) {
    if (!_reserve(0, 0)) return;
    _length = 0;
    _data()[0] = 0;
    return;
  }
  _assign(s, static_cast<int>(n));
}

void ZxString::copy(const ZxString& o) {
  if (&o == this) return;
  // A secret must not stay behind in a buffer that stops being wiped.
  if (_wipe && !o._wipe) wipe();
  _wipe = o._wipe;
  if (o._length > 0)
    _assign(o.value(), o._length);
  else
    clear();
}

void ZxString::copy(const std::string& s) {
  if (s.empty()) {
    clear();
    return;
  }
  // A text that is too long is refused whole, and the old value stays.
  if (s.size() > static_cast<size_t>(maxLength)) return;
  _assign(s.data(), static_cast<int>(s.size()));
}

void ZxString::copy(char c) {
  clear();
  append(c);
}

void ZxString::copy(int v) {
  clear();
  *this += v;
}

void ZxString::copy(float v) {
  clear();
  *this += v;
}

ZxString& ZxString::operator=(char c) {
  copy(c);
  return *this;
}
ZxString& ZxString::operator=(int v) {
  copy(v);
  return *this;
}
ZxString& ZxString::operator=(const char* s) {
  copy(s);
  return *this;
}
ZxString& ZxString::operator=(const ZxString& o) {
  copy(o);
  return *this;
}
ZxString& ZxString::operator=(ZxString&& o) noexcept {
  if (&o == this) return *this;
  // An empty source has no text to take over, so the plain copy handles it and this string keeps
  // its buffer.
  if (o._length == 0) {
    copy(o);
    return *this;
  }
  if (_wipe && !o._wipe) wipe();
  // Set before _release(), which consults the flag: when the incoming text is to be wiped, the old
  // buffer is zeroed as well.
  _wipe = o._wipe;
  _release();
  _steal(o);
  return *this;
}
ZxString& ZxString::operator=(const std::string& s) {
  copy(s);
  return *this;
}
// A null pointer leaves the current text unchanged.
ZxString& ZxString::operator=(ZxString* p) {
  if (p) copy(*p);
  return *this;
}

void ZxString::floatvalue(float v) {
  char buf[64];
  formatFloat(buf, sizeof buf, v);
  copy(buf);
}

// Keeps the buffer for reuse, and an undefined string stays undefined. Only the first byte is
// overwritten; wipe() is what zeroes the rest.
void ZxString::clear() {
  if (!_form) return;
  _length = 0;
  _data()[0] = 0;
}

void ZxString::append(char c) {
  // At the maximum length the character is dropped and the string stays as it is.
  if (!_reserve(_length + 1, _length)) return;
  char* d = _data();
  d[_length++] = c;
  d[_length] = 0;
}

void ZxString::append(const char* s, int n) {
  if (!s || n <= 0) return;
  // The source may be part of this very string, as in s += s, and growing could free it before it
  // is read, hence the temporary copy.
  if (_within(s)) {
    std::string tmp(s, n);
    append(tmp.data(), n);
    return;
  }
  // Written as a subtraction so that the sum cannot overflow. A text that does not fit is left out
  // entirely, not cut.
  if (n > maxLength - _length) return;
  if (!_reserve(_length + n, _length)) return;
  char* d = _data();
  std::memcpy(d + _length, s, n);
  _length += n;
  d[_length] = 0;
}

void ZxString::append(const char* s) {
  if (!s) return;
  size_t n = std::strlen(s);
  if (n == 0 || n > static_cast<size_t>(maxLength)) return;
  append(s, static_cast<int>(n));
}

ZxString& ZxString::operator+=(char c) {
  append(c);
  return *this;
}
ZxString& ZxString::operator+=(const char* s) {
  append(s);
  return *this;
}
ZxString& ZxString::operator+=(const ZxString& o) {
  if (o._length > 0) append(o.value(), o._length);
  return *this;
}
ZxString& ZxString::operator+=(const ZxString* p) {
  if (p && p->_length > 0) append(p->value(), p->_length);
  return *this;
}
ZxString& ZxString::operator+=(int v) {
  // Sixteen bytes are enough for the longest int, "-2147483648", with its zero.
  char buf[16];
  append(buf, formatInt(buf, sizeof buf, v));
  return *this;
}
ZxString& ZxString::operator+=(long long v) {
  char buf[24];
  append(buf, std::snprintf(buf, sizeof buf, "%lld", v));
  return *this;
}
ZxString& ZxString::operator+=(float v) {
  char buf[64];
  append(buf, formatFloat(buf, sizeof buf, v));
  return *this;
}

void ZxString::hexvalue(char c) {
  static const char digits[] = "0123456789ABCDEF";
  // Made unsigned first, since a negative char would give a negative index into digits. The byte
  // 0xAF appends "AF".
  unsigned char b = static_cast<unsigned char>(c);
  char out[2] = {digits[b >> 4], digits[b & 15]};
  append(out, 2);
}

// Appends with leading zeros, the sign counting towards the width: 7 at width 4 gives "0007" and
// -7 gives "-007".
void ZxString::integervalue(int value, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  append(buf);
}

// Here the padding goes in front of the sign: -7 at width 4 with pad '0' gives "00-7". A number
// already wider than width is appended in full.
void ZxString::integervalue(int value, int width, char pad) {
  char buf[16];
  int n = formatInt(buf, sizeof buf, value);
  for (int i = n; i < width && _length < maxLength; ++i) append(pad);
  append(buf, n);
}

// The caller owns the result and frees it with delete[]. An empty or undefined string yields a
// one-byte buffer with just the zero, not null.
char* ZxString::copyvalue() const {
  char* out = new char[_length + 1];
  if (_length > 0) std::memcpy(out, value(), _length);
  out[_length] = 0;
  return out;
}

// Zeroes the whole capacity but leaves length and buffer in place, so the string then consists of
// zero bytes until it is set again.
void ZxString::wipe() const {
  if (_form) std::memset(_form == kHeap ? _u.heap.data : _u.small, 0, capacity());
}

// Frees nothing; a string that owns a heap buffer has to go through _release() instead.
void ZxString::_init() {
  _form = kNone;
  _length = 0;
  _wipe = 0;
}

// Discards the text and provides at least n bytes. Here n includes the closing zero, which is why
// maxLength + 1 is accepted.
void ZxString::_resize(int n) {
  if (n < 0 || n > maxLength + 1) return;
  _release();
  _rebuffer(n < kInline ? kInline : n, 0);
}

// Declares the first n bytes of the existing buffer to be the text. It fills nothing in, and n
// must stay below the capacity so that the zero fits.
void ZxString::_setlength(int n) {
  if (!_form || n < 0 || n >= capacity()) return;
  _length = n;
  _data()[n] = 0;
}

// Positions before the start count as zero bytes: substr(-2, 5) of "abcdef" ends at 3 and gives
// two zero bytes followed by "abc". The end is computed in 64 bits, so a large n cannot overflow,
// and is cut to the length.
ZxString ZxString::substr(int pos, int n) const {
  ZxString out;
  if (pos >= _length || n <= 0) return out;
  long long end = static_cast<long long>(pos) + n;
  if (end > _length) end = _length;
  for (long long i = pos; i < 0 && i < end; ++i) out.append('\0');
  int from = pos < 0 ? 0 : pos;
  if (end > from) out.append(value() + from, static_cast<int>(end - from));
  return out;
}

ZxString ZxString::tolower() const {
  ZxString out(*this);
  out._wipe = 0;
  for (int i = 0; i < out._length; ++i)
    out._data()[i] = static_cast<char>(std::tolower(static_cast<signed char>(out._data()[i])));
  return out;
}

ZxString ZxString::toupper() const {
  ZxString out(*this);
  out._wipe = 0;
  for (int i = 0; i < out._length; ++i)
    out._data()[i] = static_cast<char>(std::toupper(static_cast<signed char>(out._data()[i])));
  return out;
}

ZxString ZxString::removecontrolchars() const {
  ZxString out;
  for (int i = 0; i < _length; ++i) {
    unsigned char b = static_cast<unsigned char>(value()[i]);
    // Keeps printable ASCII, tab, line feed and carriage return. Bytes from 0x7F up go as well,
    // and with them all non-ASCII UTF-8 characters.
    if ((b >= 0x20 && b <= 0x7E) || b == 9 || b == 10 || b == 13) out.append(static_cast<char>(b));
  }
  return out;
}

ZxString ZxString::LFtoCRLF() const {
  ZxString out;
  for (int i = 0; i < _length; ++i) {
    // A line feed that already follows a carriage return is left alone, so "a\nb\r\n" becomes
    // "a\r\nb\r\n" and a second pass changes nothing.
    if (value()[i] == '\n' && (i == 0 || value()[i - 1] != '\r')) out.append('\r');
    out.append(value()[i]);
  }
  return out;
}

// Scans once from left to right without looking at inserted text again: replacing "aa" by "b" in
// "aaa" gives "ba". With exact at 0, letters match regardless of case; an empty repl deletes the
// matches.
ZxString ZxString::replacevalue(const ZxString& find, const ZxString& repl,
                                unsigned char exact) const {
  // An empty pattern has no first character to compare and would not advance the scan, so the text
  // is returned as it is.
  if (find._length == 0) {
    ZxString out(*this);
    return out;
  }
  auto low = [](char c) { return std::tolower(static_cast<signed char>(c)); };
  auto same = [&](char a, char b) { return exact ? a == b : low(a) == low(b); };
  ZxString out;
  int i = 0;
  while (i < _length) {
    bool match = false;
    if (same(value()[i], find.value()[0]) && _length - i >= find._length) {
      match = true;
      for (int k = 1; k < find._length && match; ++k) match = same(value()[i + k], find.value()[k]);
    }
    if (match) {
      out += repl;
      i += find._length;
    } else {
      out.append(value()[i++]);
    }
  }
  return out;
}

// Compares bytes, so case matters. An empty text is found in every string, even an empty one.
bool ZxString::find(const ZxString& o) const {
  if (o._length == 0) return true;
  if (_length < o._length) return false;
  for (int i = 0; i + o._length <= _length; ++i)
    if (value()[i] == o.value()[0] && std::memcmp(value() + i, o.value(), o._length) == 0)
      return true;
  return false;
}

// The search covers only the stored length, so the closing zero is not reported as a character.
bool ZxString::haschar(char c) const {
  return _length > 0 && std::memchr(value(), c, _length) != nullptr;
}

bool ZxString::hasspace() const {
  for (int i = 0; i < _length; ++i) {
    char c = value()[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return true;
  }
  return false;
}

bool ZxString::multiline() const {
  return haschar('\n') || haschar('\r');
}

// Accepts digits with an optional leading minus; a leading plus, blanks and the empty string are
// refused. The range is not checked.
bool ZxString::isinteger() const {
  if (_length == 0) return false;
  if (!std::isdigit(static_cast<unsigned char>(value()[0])) && value()[0] != '-') return false;
  for (int i = 1; i < _length; ++i)
    if (!std::isdigit(static_cast<unsigned char>(value()[i]))) return false;
  return true;
}

bool ZxString::isfloat() const {
  if (_length == 0) return false;
  char c0 = value()[0];
  if (!std::isdigit(static_cast<unsigned char>(c0)) && c0 != '+' && c0 != '-' && c0 != '.')
    return false;
  // A leading dot already counts, so ".5" passes while ".5." has two and fails. Exponents such as
  // "1e5" are refused too.
  int dots = c0 == '.';
  for (int i = 1; i < _length; ++i) {
    if (value()[i] == '.') {
      if (++dots > 1) return false;
    } else if (!std::isdigit(static_cast<unsigned char>(value()[i]))) {
      return false;
    }
  }
  return true;
}

// atoi's reading, without its undefined overflow: texts beyond the int range give its bound.
int ZxString::integervalue() const {
  if (!_length) return 0;
  const long v = std::strtol(value(), nullptr, 10);
  // Matters where long is wider than int: "3000000000" is read in full and then limited to
  // 2147483647.
  return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
}
long long ZxString::longlongvalue() const {
  return _length ? std::strtoll(value(), nullptr, 10) : 0;
}
float ZxString::floatvalue() const {
  return _length ? static_cast<float>(zx_read_double(value())) : 0.0f;
}

namespace {
unsigned int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Other characters count as the digit 0 and are not reported as errors.
  return 0;
}
}  // namespace

unsigned int ZxString::hexvalue() const {
  unsigned int v = 0;
  // Each digit shifts the value by four bits: "1F" gives 1 * 16 + 15 = 31, and "0x1F" the same
  // because '0' and 'x' both add 0. Beyond eight digits the leading ones are shifted out.
  for (int i = 0; i < _length; ++i) v = (v << 4) | hexdigit(value()[i]);
  return v;
}

// Uses the first two digits and ignores the rest: "1F" gives 31, and a single "A" gives 10.
unsigned char ZxString::hexchar() const {
  if (_length == 0) return 0;
  if (_length == 1) return static_cast<unsigned char>(hexdigit(value()[0]));
  return static_cast<unsigned char>(hexdigit(value()[0]) * 16 + hexdigit(value()[1]));
}

ZxString ZxString::padded_int(int value, int width) {
  ZxString out;
  out.integervalue(value, width);
  return out;
}

// Undefined and empty strings both have length 0 and so compare equal.
bool ZxString::operator==(const ZxString& o) const {
  if (_length != o._length) return false;
  return _length == 0 || std::strcmp(value(), o.value()) == 0;
}

// An empty string sorts before every non-empty one, and nothing sorts before it. The length checks
// also settle the cases without a buffer before strcmp runs.
bool ZxString::operator<(const ZxString& o) const {
  if (o._length == 0) return false;
  if (_length == 0) return true;
  return std::strcmp(value(), o.value()) < 0;
}

bool ZxString::operator>(const ZxString& o) const {
  if (_length == 0) return false;
  if (o._length == 0) return true;
  if (std::strcmp(value(), o.value()) < 0) return false;
  return !(*this == o);
}

// Only the sign of the result carries meaning, as with strcmp.
int ZxString::cmp(const ZxString& o) const {
  if (_length == 0 && o._length == 0) return 0;
  if (o._length == 0) return 1;
  if (_length == 0) return -1;
  return std::strcmp(value(), o.value());
}

bool ZxString::compare(const ZxString& o, int mode) const {
  if (_length != o._length) return false;
  // Decided before mode is looked at, so two empty strings match even in a mode other than 0 and
  // 1.
  if (_length == 0) return true;
  if (mode == 0) return std::strcmp(value(), o.value()) == 0;
  if (mode == 1) return strcasecmp(value(), o.value()) == 0;
  return false;
}

void ZxString::_debug_info() const {
  std::cout << "ZxString:\n\tsize: " << capacity() << "\n\tlength: " << _length << "\n\tdata: '"
            << value() << "'\n";
}

// The result takes its secure setting from the left operand; appending does not change it.
ZxString operator+(const ZxString& a, const ZxString& b) {
  ZxString out(a);
  out.secure(a.secure());
  out += b;
  return out;
}

ZxString operator+(const ZxString& a, const char* b) {
  ZxString out(a);
  out.secure(a.secure());
  out.append(b);
  return out;
}

ZxString operator+(const char* a, const ZxString& b) {
  ZxString out;
  // A null pointer appends nothing, so the result is then the text of b alone.
  out.append(a);
  out += b;
  return out;
}

ZxString operator+(const ZxString& a, int b) {
  ZxString out(a);
  out.secure(a.secure());
  out += b;
  return out;
}

ZxString operator+(int a, const ZxString& b) {
  ZxString out(a);
  out += b;
  return out;
}

ZxString operator+(const ZxString& a, long long b) {
  ZxString out(a);
  out.secure(a.secure());
  out += b;
  return out;
}

ZxString operator+(const ZxString& a, float b) {
  ZxString out(a);
  out.secure(a.secure());
  out += b;
  return out;
}

ZxString operator+(float a, const ZxString& b) {
  ZxString out(a);
  out += b;
  return out;
}

ZxString operator+(const ZxString& a, char b) {
  ZxString out(a);
  out.secure(a.secure());
  out.append(b);
  return out;
}

ZxString operator+(char a, const ZxString& b) {
  ZxString out;
  out.append(a);
  out += b;
  return out;
}

std::ostream& operator<<(std::ostream& os, const ZxString& s) {
  return os << s.value();
}
