#pragma once

#include <cstdint>

#include "ZxString.h"

// Arbitrary-precision integers for the password cipher, in three layers: a growable word array
// (ZxUnit), an unsigned magnitude (ZxLongValue) and a signed number (ZxLong). Numbers here are
// a few hundred bits long, so the algorithms are the plain schoolbook ones. Word arrays are
// zeroed before they are freed: they hold key material and password blocks.

// Growable array of 32-bit words, least significant first. The word at length() - 1 is never 0.
class ZxUnit {
 public:
  ZxUnit() = default;
  ZxUnit(const ZxUnit&) = delete;
  ZxUnit& operator=(const ZxUnit&) = delete;
  ~ZxUnit();

  std::uint32_t get(std::uint32_t i) const { return i < _length ? _words[i] : 0; }
  void set(std::uint32_t i, std::uint32_t w);
  void clear();
  void reserve(int n);
  std::uint32_t length() const { return _length; }
  int capacity() const { return _capacity; }
  // this := (a * b) mod 2^bits; only the words below that bound are ever computed.
  void fast_mul(const ZxUnit& a, const ZxUnit& b, std::uint32_t bits);
  void swap(ZxUnit& o);

 private:
  friend class ZxLongValue;
  void trim();

  std::uint32_t _length = 0;
  std::uint32_t* _words = nullptr;
  int _capacity = 0;
};

// Unsigned magnitude.
class ZxLongValue {
 public:
  ZxLongValue() = default;
  ZxLongValue(const ZxLongValue&) = delete;
  ZxLongValue& operator=(const ZxLongValue&) = delete;

  void init(std::uint32_t w);
  void copy(const ZxLongValue& o);
  explicit operator std::uint32_t() const { return _unit.get(0); }

  bool is_zero() const { return _unit.length() == 0; }
  bool test(std::uint32_t i) const { return (_unit.get(i / 32) >> (i % 32)) & 1; }
  std::uint32_t bits() const;
  int cf(const ZxLongValue& o) const;

  void shl();
  void shr();
  void shr(std::uint32_t n);
  void add(const ZxLongValue& o);
  void subtract(const ZxLongValue& o);  // requires o <= this
  void mul(const ZxLongValue& a, const ZxLongValue& b);
  // this := a / b, remainder := a mod b. A zero divisor gives quotient 0 and remainder a.
  void divide(const ZxLongValue& a, const ZxLongValue& b, ZxLongValue& remainder);

  ZxUnit& unit() { return _unit; }
  const ZxUnit& unit() const { return _unit; }
  void swap(ZxLongValue& o) { _unit.swap(o._unit); }

 private:
  ZxUnit _unit;
};

// Signed integer. A zero may carry the negative sign (it then prints as "-0").
class ZxLong {
 public:
  ZxLong() = default;
  ZxLong(std::uint32_t w);  // NOLINT: small numbers convert implicitly
  ZxLong(const ZxLong& o);
  ZxLong(ZxLong&& o) noexcept;
  ZxLong& operator=(const ZxLong& o);
  ZxLong& operator=(ZxLong&& o) noexcept;
  ~ZxLong() = default;

  // Hexadecimal digits of any case; every other character is skipped.
  void hex(const ZxString& text);
  // Decimal digits; characters are not checked.
  void decimal(const ZxString& text);
  // "-" when negative, then "0" or 8 lower-case hex digits per word. The text is marked for
  // wiping: it may spell a secret.
  ZxString stringvalue() const;
  void display() const;

  bool is_zero() const { return _value.is_zero(); }
  explicit operator std::uint32_t() const { return static_cast<std::uint32_t>(_value); }
  int cf(const ZxLong& o) const;
  bool operator==(const ZxLong& o) const { return cf(o) == 0; }
  bool operator<(const ZxLong& o) const { return cf(o) < 0; }
  bool operator>(const ZxLong& o) const { return cf(o) > 0; }
  bool operator<=(const ZxLong& o) const { return cf(o) <= 0; }
  bool operator>=(const ZxLong& o) const { return cf(o) >= 0; }

  ZxLong& operator+=(const ZxLong& o);
  ZxLong& operator-=(const ZxLong& o);
  ZxLong& operator*=(const ZxLong& o);
  ZxLong& operator/=(const ZxLong& o);

  int sign() const { return _sign; }
  void sign(int s) { _sign = s ? 1 : 0; }
  std::uint32_t bits() const { return _value.bits(); }
  bool test(std::uint32_t i) const { return _value.test(i); }
  ZxLongValue& value() { return _value; }
  const ZxLongValue& value() const { return _value; }

 private:
  ZxLongValue _value;
  int _sign = 0;
};

ZxLong operator+(const ZxLong& a, const ZxLong& b);
ZxLong operator-(const ZxLong& a, const ZxLong& b);
ZxLong operator*(const ZxLong& a, const ZxLong& b);
ZxLong operator/(const ZxLong& a, const ZxLong& b);
ZxLong operator%(const ZxLong& a, const ZxLong& b);

ZxLong gcd(const ZxLong& a, const ZxLong& b);
// Inverse of a modulo m; a and m must be coprime.
ZxLong modinv(const ZxLong& a, const ZxLong& m);
// x^e mod m. Montgomery form for an odd m > 1; square-and-multiply for an even m; 0 for m <= 1.
ZxLong modexp(const ZxLong& x, const ZxLong& e, const ZxLong& m);

// Montgomery context for one odd modulus m > 1, with R = 2^N the smallest power of two >= m.
class monty {
 public:
  explicit monty(const ZxLong& m);
  monty(const monty&) = delete;
  monty& operator=(const monty&) = delete;

  // x := x * y * R^-1 mod m, for x, y < m.
  void mul(ZxLong& x, const ZxLong& y);
  ZxLong exp(const ZxLong& x, const ZxLong& e);

 private:
  ZxLong R, R1, m, mp, T, k;
  int N = 0;
};
