#pragma once

// Hand-written pieces of the binary pack layout: a field header and its value, big-endian. Tests
// build expected bytes from these, never from the encoder under test.

#include <initializer_list>
#include <string>

#include "ZxPack.h"

namespace zxtest {

inline std::string be16(int v) {
  return {static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
}

inline std::string be32(long long v) {
  unsigned u = static_cast<unsigned>(v);
  return {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
          static_cast<char>(u)};
}

inline const std::string kVersion = be32(1);

// Tag and type code 1, then the value.
inline std::string i32(int tag, long long v) {
  return be16(tag) + be16(1) + be32(v);
}
// Tag and type code 6, then the byte.
inline std::string u8(int tag, unsigned char v) {
  return be16(tag) + be16(6) + std::string(1, static_cast<char>(v));
}
// Tag and type code 3, then the length and the bytes.
inline std::string str(int tag, const std::string& s) {
  return be16(tag) + be16(3) + be32(static_cast<long long>(s.size())) + s;
}
// Tag and type code 4, then the nested record's type id, its length and its fields.
inline std::string rec(int tag, int typeId, const std::string& body) {
  return be16(tag) + be16(4) + be32(typeId) + be32(static_cast<long long>(body.size())) + body;
}

inline std::string packed(ZxPack& p) {
  p.pack();
  return std::string(p.packContents(), static_cast<size_t>(p.packSize()));
}

// Decodes the bytes into a fresh record.
template <class T>
T unpacked(const std::string& bytes) {
  T out;
  out.unpack(bytes.data(), static_cast<int>(bytes.size()));
  return out;
}

template <class T>
T roundTrip(T& in) {
  return unpacked<T>(packed(in));
}

}  // namespace zxtest
