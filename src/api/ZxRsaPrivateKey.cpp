/*
 * Makes an RSA key pair from two seed texts and decrypts with it. Each seed is read as a large
 * number, the prime search climbs from there, and the two primes found give the modulus and a
 * matching exponent. Decryption works modulo each prime and joins the halves, so p, q and the
 * exponent must be set first.
 */
#include "ZxRsaPrivateKey.h"

#include <utility>

namespace {

constexpr int kTablePrimes = 200;
// The 200th prime is 1223, so the table fills before the range runs out.
constexpr int kSieveRange = 1600;  // holds the first 200 primes
constexpr int kWindow = 1600;

int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

// ---- prime_factory ----

prime_factory::prime_factory() : _primes(new std::uint32_t[kTablePrimes]) {
  bool composite[kSieveRange] = {};
  for (int i = 2; i < kSieveRange && _count < kTablePrimes; ++i) {
    if (composite[i]) continue;
    _primes[_count++] = static_cast<std::uint32_t>(i);
    // Smaller multiples of i have a smaller prime factor and are already struck.
    for (int j = i * i; j < kSieveRange; j += i) composite[j] = true;
  }
}

prime_factory::~prime_factory() {
  delete[] _primes;
}

ZxLong prime_factory::find_prime(ZxLong& x) const {
  const ZxLong one(1u);
  const std::uint32_t bases[] = {2, 3, 5, 7};
  for (;;) {
    bool struck[kWindow] = {};
    for (int i = 0; i < _count; ++i) {
      std::uint32_t g = _primes[i];
      // The first offset whose candidate g divides: for x = 100 and g = 7, r is 2 and o starts at
      // 5, striking 105, 112 and so on.
      std::uint32_t r = static_cast<std::uint32_t>(x % ZxLong(g));
      for (std::uint32_t o = r == 0 ? 0 : g - r; o < kWindow; o += g) struck[o] = true;
    }
    for (std::uint32_t o = 0; o < kWindow; ++o) {
      if (struck[o]) continue;
      ZxLong c = x + ZxLong(o);
      ZxLong power = c - one;
      bool pass = true;
      for (std::uint32_t b : bases) {
        if (!(modexp(ZxLong(b), power, c) == one)) {
          pass = false;
          break;
        }
      }
      if (pass) {
        x = c;
        return c;
      }
    }
    x += ZxLong(static_cast<std::uint32_t>(kWindow));
  }
}

// ---- ZxRsaPrivateKey ----

ZxLong ZxRsaPrivateKey::from_str(const ZxString& text) {
  ZxLong value;
  const ZxLong base(256u);
  for (int i = 0; i < text.length(); ++i) {
    // The byte is taken as signed and widened, so bytes from 0x80 add 2^32 - 256 on top.
    auto c = static_cast<std::uint32_t>(
        static_cast<std::int32_t>(static_cast<signed char>(text.get(i))));
    // The first byte is the most significant: "AB" gives 65 * 256 + 66 = 16706.
    value = value * base + ZxLong(c);
  }
  return value;
}

void ZxRsaPrivateKey::create(const ZxString& seed1, const ZxString& seed2) {
  prime_factory factory;
  ZxLong a = from_str(seed1);
  ZxLong b = from_str(seed2);
  p = factory.find_prime(a);
  q = factory.find_prime(b);
  // decrypt() relies on p <= q when it adds q only once.
  if (p > q) std::swap(p, q);
  modulus = p * q;
  const ZxLong one(1u), two(2u);
  ZxLong p1 = p - one, q1 = q - one;
  // p - 1 and q - 1 are even, so the search steps by two to stay on odd numbers.
  exponent = ZxLong(50001u);
  while (!(gcd(p1, exponent) == one) || !(gcd(q1, exponent) == one)) exponent += two;
}

ZxLong ZxRsaPrivateKey::decrypt(const ZxLong& x) const {
  const ZxLong one(1u);
  ZxLong p1 = p - one, q1 = q - one;
  ZxLong d = modinv(exponent, p1 * q1);
  ZxLong u = modinv(p, q);
  ZxLong dp = d % p1;
  ZxLong dq = d % q1;
  ZxLong a = modexp(x % p, dp, p);
  ZxLong b = modexp(x % q, dq, q);
  // a is below p and so below q, hence one q is enough to keep b - a from going negative. With p =
  // 3, q = 11 and plain number 11, a = 2 and b = 0 becomes 11; u = 4, so 9 * 4 % 11 = 3 and the
  // result is 2 + 3 * 3 = 11.
  if (b < a) b += q;
  return a + p * ((b - a) * u % q);
}

ZxString ZxRsaPrivateKey::decrypt(const ZxString& text) const {
  ZxString digits, out;
  digits.secure(1);
  out.secure(1);
  ZxLong c, m;
  for (int offset = 0; offset < text.length(); offset += 64) {
    c.hex(text.substr(offset, 64));
    m = decrypt(c);
    // A zero block has no bytes to give; its lone "0" would shift every later pair.
    if (m.is_zero()) continue;
    digits += m.stringvalue();
  }
  for (int i = 0; i + 1 < digits.length(); i += 2) {
    char byte = static_cast<char>(16 * hexdigit(digits.get(i)) + hexdigit(digits.get(i + 1)));
    // Encryption pads a short last block with zero bytes, which are dropped here.
    if (byte) out += byte;
  }
  return out;
}
