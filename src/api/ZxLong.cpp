/*
 * Does big-number arithmetic on arrays of 32-bit words, from addition up to modular inverse and
 * exponentiation. Signed operations choose between adding and subtracting magnitudes by comparing
 * signs and sizes. The magnitude code works on the words directly and must leave a non-zero top
 * word, because comparison, bit counting and the zero test rely on the length alone. modexp()
 * first brings its base into range, then hands odd moduli to monty, which replaces the division in
 * each step by multiplications and a shift.
 */
#include "ZxLong.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// A plain memset before delete may be dropped by the optimiser; explicit_bzero may not.
void wipeWords(std::uint32_t* p, int n) {
  if (p && n > 0) explicit_bzero(p, static_cast<size_t>(n) * sizeof *p);
}

}  // namespace

// ---- ZxUnit ----

ZxUnit::~ZxUnit() {
  wipeWords(_words, _capacity);
  delete[] _words;
}

void ZxUnit::trim() {
  while (_length > 0 && _words[_length - 1] == 0) --_length;
}

// Never shrinks. A fresh block is zeroed, but words above _length may later hold old data, so code
// that lengthens the array must clear the gap itself.
void ZxUnit::reserve(int n) {
  if (n <= _capacity) return;
  auto* fresh = new std::uint32_t[n]();
  if (_length > 0) std::memcpy(fresh, _words, _length * sizeof *fresh);
  wipeWords(_words, _capacity);
  delete[] _words;
  _words = fresh;
  _capacity = n;
}

void ZxUnit::set(std::uint32_t i, std::uint32_t w) {
  if (i < static_cast<std::uint32_t>(_capacity)) {
    for (std::uint32_t j = _length; j < i; ++j) _words[j] = 0;
    if (_length < i + 1) _length = i + 1;
    _words[i] = w;
    // Storing 0 in the top word shortens the array, which keeps the top word non-zero.
    trim();
    return;
  }
  // A zero beyond the capacity needs no storage, as get() already gives 0 there. The index bound
  // keeps i + 1 within int.
  if (w == 0 || i >= static_cast<std::uint32_t>(INT32_MAX)) return;
  reserve(static_cast<int>(i + 1));
  for (std::uint32_t j = _length; j < i; ++j) _words[j] = 0;
  _words[i] = w;
  _length = i + 1;
}

void ZxUnit::clear() {
  wipeWords(_words, _capacity);
  _length = 0;
}

void ZxUnit::swap(ZxUnit& o) {
  std::swap(_length, o._length);
  std::swap(_words, o._words);
  std::swap(_capacity, o._capacity);
}

void ZxUnit::fast_mul(const ZxUnit& a, const ZxUnit& b, std::uint32_t bits) {
  // The target is zeroed before the operands are read, so a target that is also an operand needs a
  // separate result.
  if (this == &a || this == &b) {
    ZxUnit out;
    out.fast_mul(a, b, bits);
    swap(out);
    return;
  }
  std::uint32_t w = (bits + 31) / 32;
  reserve(static_cast<int>(w));
  if (w > 0) std::memset(_words, 0, w * sizeof *_words);
  for (std::uint32_t i = 0; i < a._length && i < w; ++i) {
    std::uint64_t ai = a._words[i];
    std::uint64_t carry = 0;
    std::uint32_t p = i;
    for (std::uint32_t j = 0; j < b._length && p < w; ++j, ++p) {
      // This cannot overflow: (2^32 - 1)^2 + 2 * (2^32 - 1) is exactly 2^64 - 1.
      std::uint64_t t = ai * b._words[j] + _words[p] + carry;
      _words[p] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    for (; carry && p < w; ++p) {
      std::uint64_t t = static_cast<std::uint64_t>(_words[p]) + carry;
      _words[p] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
  }
  // Cuts the top word to the requested width: for bits 40, w is 2 and the mask 0xff keeps 8 bits
  // of word 1.
  if (bits % 32 && w > 0) _words[w - 1] &= (1u << (bits % 32)) - 1;
  _length = w;
  trim();
}

// ---- ZxLongValue ----

void ZxLongValue::init(std::uint32_t w) {
  _unit.clear();
  _unit.set(0, w);
}

void ZxLongValue::copy(const ZxLongValue& o) {
  if (this == &o) return;
  _unit.clear();
  _unit.reserve(static_cast<int>(o._unit._length));
  if (o._unit._length > 0)
    std::memcpy(_unit._words, o._unit._words, o._unit._length * sizeof *_unit._words);
  _unit._length = o._unit._length;
}

std::uint32_t ZxLongValue::bits() const {
  std::uint32_t n = _unit._length;
  if (n == 0) return 0;
  // The count of leading zeros is undefined for 0, so this depends on the non-zero top word. Two
  // words with a top word of 1 give 32 + 1 = 33.
  return (n - 1) * 32 + (32 - static_cast<std::uint32_t>(__builtin_clz(_unit._words[n - 1])));
}

int ZxLongValue::cf(const ZxLongValue& o) const {
  // With no leading zero words, the longer number is the larger one.
  if (_unit._length != o._unit._length) return _unit._length < o._unit._length ? -1 : 1;
  for (std::uint32_t i = _unit._length; i-- > 0;) {
    std::uint32_t x = _unit._words[i], y = o._unit._words[i];
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

void ZxLongValue::shl() {
  std::uint32_t n = _unit._length;
  if (n == 0) return;
  // Saved first, because the loop overwrites the top word. Going downwards lets each word take the
  // top bit of a neighbour that is not yet shifted.
  std::uint32_t carry = _unit._words[n - 1] >> 31;
  for (std::uint32_t i = n - 1; i > 0; --i)
    _unit._words[i] = (_unit._words[i] << 1) | (_unit._words[i - 1] >> 31);
  _unit._words[0] <<= 1;
  if (carry) _unit.set(n, carry);
}

void ZxLongValue::shr() {
  shr(1);
}

void ZxLongValue::shr(std::uint32_t n) {
  std::uint32_t len = _unit._length;
  std::uint32_t whole = n / 32, part = n % 32;
  if (whole >= len) {
    _unit._length = 0;
    return;
  }
  std::uint32_t* w = _unit._words;
  for (std::uint32_t i = 0; i + whole < len; ++i) {
    std::uint32_t lo = w[i + whole] >> part;
    // Shifting a 32-bit word by 32 is undefined, hence the test on part. For n = 40, whole is 1
    // and part 8: word 0 gets the upper 24 bits of word 1 and the low 8 bits of word 2.
    std::uint32_t hi = (part && i + whole + 1 < len) ? w[i + whole + 1] << (32 - part) : 0;
    w[i] = lo | hi;
  }
  _unit._length = len - whole;
  _unit.trim();
}

void ZxLongValue::add(const ZxLongValue& o) {
  std::uint32_t n = _unit._length > o._unit._length ? _unit._length : o._unit._length;
  if (n == 0) return;
  _unit.reserve(static_cast<int>(n + 1));
  std::uint32_t* w = _unit._words;
  // Words above the old length may hold stale data and would otherwise be added in.
  for (std::uint32_t i = _unit._length; i < n; ++i) w[i] = 0;
  std::uint64_t carry = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint64_t t = static_cast<std::uint64_t>(w[i]) + o._unit.get(i) + carry;
    w[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  _unit._length = n;
  if (carry) {
    // The carry out of two words plus a carry is at most 1.
    w[n] = 1;
    _unit._length = n + 1;
  }
}

void ZxLongValue::subtract(const ZxLongValue& o) {
  std::uint32_t* w = _unit._words;
  std::uint64_t borrow = 0;
  for (std::uint32_t i = 0; i < _unit._length; ++i) {
    std::uint64_t t = static_cast<std::uint64_t>(w[i]) - o._unit.get(i) - borrow;
    w[i] = static_cast<std::uint32_t>(t);
    // A negative difference wraps in 64 bits and fills the high half: 0 - 1 stores 0xffffffff and
    // borrows 1.
    borrow = (t >> 32) ? 1 : 0;
  }
  _unit.trim();
}

void ZxLongValue::mul(const ZxLongValue& a, const ZxLongValue& b) {
  // The product of two numbers never has more bits than both together, so nothing is cut off here.
  _unit.fast_mul(a._unit, b._unit, a.bits() + b.bits());
}

void ZxLongValue::divide(const ZxLongValue& a, const ZxLongValue& b, ZxLongValue& remainder) {
  // Results are built in locals and swapped out at the end, so a and b may be the same objects as
  // the outputs.
  ZxLongValue q, r;
  r.copy(a);
  if (!b.is_zero()) {
    // Binary long division: line the divisor up under the remainder, then walk it back down,
    // taking one quotient bit per step.
    ZxLongValue d;
    d.copy(b);
    std::uint32_t k = 0;
    // Throughout, d is b * 2^k. For 13 / 3, d grows 3, 6, 12, 24 and stops at k = 3; it then drops
    // back to 12 at k = 2, which sets quotient bit 2 and leaves 1, so the result is 4 remainder 1.
    while (r.cf(d) > 0) {
      d.shl();
      ++k;
    }
    while (r.cf(b) >= 0) {
      while (r.cf(d) < 0) {
        d.shr();
        --k;
      }
      r.subtract(d);
      q._unit.set(k / 32, q._unit.get(k / 32) | (1u << (k % 32)));
    }
  }
  remainder.swap(r);
  swap(q);
}

// ---- ZxLong ----

ZxLong::ZxLong(std::uint32_t w) {
  _value.init(w);
}

ZxLong::ZxLong(const ZxLong& o) : _sign(o._sign) {
  _value.copy(o._value);
}

ZxLong::ZxLong(ZxLong&& o) noexcept : _sign(o._sign) {
  _value.swap(o._value);
}

ZxLong& ZxLong::operator=(const ZxLong& o) {
  _value.copy(o._value);
  _sign = o._sign;
  return *this;
}

// Swapping hands this number's old magnitude to the source, which keeps its own sign. A moved-from
// number is therefore not zero and needs a new value before it is used again.
ZxLong& ZxLong::operator=(ZxLong&& o) noexcept {
  _value.swap(o._value);
  _sign = o._sign;
  return *this;
}

void ZxLong::hex(const ZxString& text) {
  ZxUnit& u = _value.unit();
  u.clear();
  _sign = 0;
  int digits = 0;
  for (int i = 0; i < text.length(); ++i) digits += std::isxdigit(text.get(i) & 0xff) ? 1 : 0;
  // One word per eight digits, reserved up front so that the array need not grow digit by digit.
  u.reserve((digits + 7) / 8);
  // Nibble p counts from the least significant end, so walk the text backwards.
  std::uint32_t p = 0;
  for (int i = text.length(); i-- > 0;) {
    int c = text.get(i) & 0xff;
    std::uint32_t d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      continue;
    }
    // Eight digits fill a word: the ninth from the right has p = 8 and lands in the lowest four
    // bits of word 1.
    u.set(p / 8, u.get(p / 8) | (d << (4 * (p % 8))));
    ++p;
  }
}

void ZxLong::decimal(const ZxString& text) {
  _value.unit().clear();
  _sign = 0;
  ZxLongValue ten, digit, product;
  ten.init(10);
  for (int i = 0; i < text.length(); ++i) {
    // Each step multiplies by ten and adds the next digit: "12" goes 0, 1, 12.
    product.mul(_value, ten);
    digit.init(static_cast<std::uint32_t>((text.get(i) & 0xff) - '0'));
    product.add(digit);
    _value.swap(product);
  }
}

ZxString ZxLong::stringvalue() const {
  ZxString s;
  s.secure(1);
  if (_sign) s += '-';
  const ZxUnit& u = _value.unit();
  if (u.length() == 0) {
    s += '0';
    return s;
  }
  char buf[9];
  for (std::uint32_t i = u.length(); i-- > 0;) {
    // Every word is padded to 8 digits, the top one too, so 255 prints as "000000ff".
    std::snprintf(buf, sizeof buf, "%.8x", u.get(i));
    s.append(buf, 8);
  }
  explicit_bzero(buf, sizeof buf);
  return s;
}

void ZxLong::display() const {
  ZxString s = stringvalue();
  std::fwrite(s.value(), 1, static_cast<size_t>(s.length()), stdout);
  std::fputc('\n', stdout);
}

int ZxLong::cf(const ZxLong& o) const {
  // A zero with the negative sign counts as non-negative.
  bool na = _sign && !is_zero();
  bool nb = o._sign && !o.is_zero();
  if (na != nb) return na ? -1 : 1;
  // Between two negatives the larger magnitude is the smaller number, so the result is negated: -5
  // against -3 gives 1, then -1.
  int c = _value.cf(o._value);
  return na ? -c : c;
}

// Unlike signs subtract the smaller magnitude from the larger, as subtract() requires. If this one
// is smaller the operands trade places: 3 + (-5) is redone as -5 + 3, giving -2. An exact
// cancellation keeps the sign, so -5 + 5 is a zero with the negative sign.
ZxLong& ZxLong::operator+=(const ZxLong& o) {
  if (this == &o) return *this += ZxLong(o);
  if (_sign == o._sign) {
    _value.add(o._value);
  } else if (_value.cf(o._value) < 0) {
    ZxLong old(std::move(*this));
    *this = o;
    *this += old;
  } else {
    _value.subtract(o._value);
  }
  return *this;
}

ZxLong& ZxLong::operator-=(const ZxLong& o) {
  if (this == &o) return *this -= ZxLong(o);
  if (_sign != o._sign) {
    _value.add(o._value);
  } else if (_value.cf(o._value) < 0) {
    ZxLong old(std::move(*this));
    *this = o;
    *this -= old;
    // The swapped call computed o - old, so the sign is turned round: 3 - 5 is worked out as 5 - 3
    // = 2, then becomes -2.
    _sign ^= 1;
  } else {
    _value.subtract(o._value);
  }
  return *this;
}

ZxLong& ZxLong::operator*=(const ZxLong& o) {
  *this = *this * o;
  return *this;
}

ZxLong& ZxLong::operator/=(const ZxLong& o) {
  *this = *this / o;
  return *this;
}

ZxLong operator+(const ZxLong& a, const ZxLong& b) {
  ZxLong r(a);
  r += b;
  return r;
}

ZxLong operator-(const ZxLong& a, const ZxLong& b) {
  ZxLong r(a);
  r -= b;
  return r;
}

ZxLong operator*(const ZxLong& a, const ZxLong& b) {
  ZxLong r;
  r.value().mul(a.value(), b.value());
  r.sign(a.sign() ^ b.sign());
  return r;
}

ZxLong operator/(const ZxLong& a, const ZxLong& b) {
  ZxLong q, r;
  q.value().divide(a.value(), b.value(), r.value());
  q.sign(a.sign() ^ b.sign());
  return q;
}

// The remainder takes the sign of a, matching a quotient cut towards zero: -7 / 3 is -2 and -7 % 3
// is -1.
ZxLong operator%(const ZxLong& a, const ZxLong& b) {
  ZxLong q, r;
  q.value().divide(a.value(), b.value(), r.value());
  r.sign(a.sign());
  return r;
}

ZxLong gcd(const ZxLong& a, const ZxLong& b) {
  ZxLong x(a), y(b);
  // Stop as soon as either side reaches zero: the next remainder would divide by it.
  while (!x.is_zero() && !y.is_zero()) {
    x = x % y;
    if (x.is_zero()) break;
    y = y % x;
  }
  return x.is_zero() ? y : x;
}

// Extended Euclid, keeping only the coefficient of a: each r equals its t times a, modulo m. For a
// = 3 and m = 7, r runs 7, 3, 1, 0 and t runs 0, 1, -2, 7; the t beside remainder 1 is -2, and
// adding m gives 5, as 3 * 5 = 15 = 2 * 7 + 1.
ZxLong modinv(const ZxLong& a, const ZxLong& m) {
  ZxLong r0(m), r1(a), t0(0u), t1(1u);
  while (!r1.is_zero()) {
    ZxLong q = r0 / r1;
    ZxLong r2 = r0 - q * r1;
    r0 = std::move(r1);
    r1 = std::move(r2);
    ZxLong t2 = t0 - q * t1;
    t0 = std::move(t1);
    t1 = std::move(t2);
  }
  if (t0 < ZxLong(0u)) t0 += m;
  return t0;
}

ZxLong modexp(const ZxLong& x, const ZxLong& e, const ZxLong& m) {
  ZxLong mod(m);
  mod.sign(0);
  if (mod.bits() <= 1) return ZxLong(0u);
  ZxLong base = x % mod;
  // A negative x leaves a negative remainder; adding mod brings it into the range monty::mul()
  // needs, so -1 modulo 7 becomes 6.
  if (base.sign() && !base.is_zero()) base += mod;
  base.sign(0);
  if (mod.test(0)) {
    monty ctx(mod);
    return ctx.exp(base, e);
  }
  // Montgomery reduction needs an odd modulus; square and multiply serves the rest.
  ZxLong r(1u);
  // Walks the exponent from its top bit: for e = 5 (binary 101), r becomes x, x^2, then x^4 * x.
  for (std::uint32_t i = e.bits(); i-- > 0;) {
    r = r * r % mod;
    if (e.test(i)) r = r * base % mod;
  }
  return r;
}

// ---- monty ----

monty::monty(const ZxLong& modulus) : R(1u), m(modulus) {
  // For m = 7, R goes 1, 2, 4, 8 and N ends at 3.
  while (R < m) {
    R += ZxLong(R);
    ++N;
  }
  // R - m equals R modulo m, so R1 is the inverse of R. mp is the negated inverse of m modulo R,
  // which exists only because m is odd; for m = 7 and R = 8 it is 1.
  R1 = modinv(R - m, m);
  mp = R - modinv(m, R);
}

// Adding k * m makes T a multiple of R, so the shift divides exactly. For m = 7, x = 5, y = 6: T =
// 30, k = 30 mod 8 = 6, 30 + 42 = 72, 72 / 8 = 9, and 9 - 7 = 2. With x and y below m the shifted
// sum is below 2m, so one subtraction is enough. T is complete before x is overwritten, which lets
// exp() pass B as both arguments.
void monty::mul(ZxLong& x, const ZxLong& y) {
  std::uint32_t n = static_cast<std::uint32_t>(N);
  T.value().unit().fast_mul(x.value().unit(), y.value().unit(), 2 * n);
  k.value().unit().fast_mul(T.value().unit(), mp.value().unit(), n);
  x.value().unit().fast_mul(k.value().unit(), m.value().unit(), 2 * n);
  x.value().add(T.value());
  x.value().shr(n);
  if (x.value().cf(m.value()) >= 0) x.value().subtract(m.value());
}

ZxLong monty::exp(const ZxLong& x, const ZxLong& e) {
  ZxLong A = R - m;  // Montgomery form of 1, as m < R < 2m
  ZxLong B = x * R % m;
  std::uint32_t nb = e.bits();
  // Goes from the lowest bit up, with B holding x^(2^i) in Montgomery form. For e = 5, A takes in
  // x and x^4. A zero exponent skips the loop and yields 1.
  for (std::uint32_t i = 0; i < nb; ++i) {
    if (e.test(i)) mul(A, B);
    if (i + 1 == nb) break;
    mul(B, B);
  }
  // Multiplying by the inverse of R leaves Montgomery form.
  return A * R1 % m;
}
