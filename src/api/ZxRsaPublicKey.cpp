/*
 * Encrypts a text block by block into hexadecimal digits, and keeps the process-wide key setting
 * as two texts. The setting does not reach a key object until usepasswordkey() parses it into
 * modulus and exponent, which must happen before encrypting.
 */
#include "ZxRsaPublicKey.h"

namespace {

ZxString& settingModulus() {
  static ZxString s;
  return s;
}

ZxString& settingExponent() {
  static ZxString s;
  return s;
}

constexpr char kDigits[] = "0123456789abcdef";

}  // namespace

ZxLong ZxRsaPublicKey::encrypt(const ZxLong& x) const {
  return modexp(x, exponent, modulus);
}

ZxString ZxRsaPublicKey::encrypt(const ZxString& text) const {
  ZxString out;
  std::uint32_t bits = modulus.bits();
  if (text.length() == 0 || !modulus.test(0) || bits <= 128 || bits > 256) return out;
  // The block text and the numbers made from it spell the password: all of them are wiped.
  ZxString block;
  block.secure(1);
  ZxLong m, c;
  for (int offset = 0; offset < text.length(); offset += 16) {
    block.clear();
    for (int i = offset; i < offset + 16; ++i) {
      // Two digits per byte, high half first: 'A' (0x41) adds "41".
      unsigned char b = i < text.length() ? static_cast<unsigned char>(text.get(i)) : 0;
      block += kDigits[b >> 4];
      block += kDigits[b & 15];
    }
    m.hex(block);
    c = encrypt(m);
    // Writes all eight 32-bit words, highest first and with leading zeros, so each block has
    // exactly 64 digits and the decrypting side can cut the text at fixed offsets.
    for (int w = 7; w >= 0; --w) {
      std::uint32_t word = c.value().unit().get(static_cast<std::uint32_t>(w));
      for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(word >> shift) & 15];
    }
  }
  return out;
}

void ZxRsaPublicKey::passwordkey(const ZxString& modulus, const ZxString& exponent) {
  settingModulus() = modulus;
  settingExponent() = exponent;
}

const ZxString& ZxRsaPublicKey::passwordmodulus() {
  return settingModulus();
}

const ZxString& ZxRsaPublicKey::passwordexponent() {
  return settingExponent();
}

bool ZxRsaPublicKey::usepasswordkey() {
  // Nothing is changed on failure, so the object keeps any key it had.
  if (settingModulus().length() == 0 || settingExponent().length() == 0) return false;
  modulus.hex(settingModulus());
  exponent.hex(settingExponent());
  return true;
}
