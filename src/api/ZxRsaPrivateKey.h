#pragma once

#include <cstdint>

#include "ZxLong.h"
#include "ZxString.h"

// The supervisor's half of the password cipher: key creation from two seed texts and
// decryption. The client never calls it; it pins down the scheme that encryption must match.
class ZxRsaPrivateKey {
 public:
  ZxRsaPrivateKey() = default;

  // p and q are the next probable primes from the two seeds (p <= q); the exponent is the
  // first odd number from 50001 up that is prime to p - 1 and q - 1.
  void create(const ZxString& seed1, const ZxString& seed2);
  ZxLong decrypt(const ZxLong& x) const;
  // The plain text of a cipher text, without its zero bytes. Marked for wiping.
  ZxString decrypt(const ZxString& text) const;

  ZxLong modulus;
  ZxLong exponent;
  ZxLong p;
  ZxLong q;

 private:
  static ZxLong from_str(const ZxString& text);
};

// Probable-prime search, sieving windows of candidates by the first 200 primes.
class prime_factory {
 public:
  prime_factory();
  prime_factory(const prime_factory&) = delete;
  prime_factory& operator=(const prime_factory&) = delete;
  ~prime_factory();

  // Advances x to the first probable prime at or above it (Fermat, bases 2, 3, 5 and 7) and
  // returns a copy. The table primes themselves are never found.
  ZxLong find_prime(ZxLong& x) const;
  int count() const { return _count; }
  std::uint32_t prime(int i) const { return i >= 0 && i < _count ? _primes[i] : 0; }

 private:
  int _count = 0;
  std::uint32_t* _primes = nullptr;
};
