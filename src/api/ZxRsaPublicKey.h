#pragma once

#include "ZxLong.h"
#include "ZxString.h"

// Encrypts passwords for the supervisor: textbook RSA on 16-byte blocks, without padding. The
// supervisor holds the private half and speaks exactly this scheme with a 256-bit modulus.
class ZxRsaPublicKey {
 public:
  ZxRsaPublicKey() = default;

  ZxLong encrypt(const ZxLong& x) const;
  // 64 lower-case hex digits per 16-byte block (a short last block is padded with zero bytes).
  // Empty for the empty text, and when the modulus cannot carry a block: it must be odd and
  // between 2^128 and 2^256, so that every block is below it and fits 64 digits.
  ZxString encrypt(const ZxString& text) const;

  // The key passwords are encrypted with is a setting of the client, in hexadecimal texts; it
  // must match the supervisor's private key. There is no default.
  static void passwordkey(const ZxString& modulus, const ZxString& exponent);
  static const ZxString& passwordmodulus();
  static const ZxString& passwordexponent();
  // Reads modulus and exponent from the setting; false when either text is empty.
  bool usepasswordkey();

  ZxLong modulus;
  ZxLong exponent;
};
