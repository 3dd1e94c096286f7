/*
 * Joins hand-made fields into the bytes of a record and passes such bytes to and from a ZxPack.
 * The field helpers put a four-byte header before each value but no version word, so a whole
 * record needs kVersion in front. fieldTags goes the other way, stepping from header to header.
 */
#pragma once

// Field bytes written by hand, as the binary pack encoding lays them out: a big-endian tag and
// type code, then the value.
#include <string>
#include <vector>

#include "ZxPack.h"

namespace zxbytes {

using Bytes = std::vector<unsigned char>;

// Bytes is a std::vector, so code outside this namespace must bring this operator in by a using.
inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes be32(int v) {
  // Unsigned shifts keep the two's complement bits: -2 gives FF FF FF FE.
  unsigned u = static_cast<unsigned>(v);
  return {static_cast<unsigned char>(u >> 24), static_cast<unsigned char>(u >> 16),
          static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)};
}

inline Bytes head(int tag, int code) {
  return {static_cast<unsigned char>(tag >> 8), static_cast<unsigned char>(tag), 0,
          static_cast<unsigned char>(code)};
}

inline Bytes i32(int tag, int v) {
  return head(tag, 1) + be32(v);
}

inline Bytes str(int tag, const std::string& s) {
  return head(tag, 3) + be32(static_cast<int>(s.size())) + Bytes(s.begin(), s.end());
}

// The size counts only the bytes of fields, not the type and size words.
inline Bytes nested(int tag, int type, const Bytes& fields) {
  return head(tag, 4) + be32(type) + be32(static_cast<int>(fields.size())) + fields;
}

inline const Bytes kVersion = {0, 0, 0, 1};

inline Bytes packed(ZxPack& r) {
  if (!r.pack()) return {};
  const unsigned char* p = reinterpret_cast<const unsigned char*>(r.packContents());
  return Bytes(p, p + r.packSize());
}

inline int unpack(ZxPack& r, const Bytes& b) {
  return r.unpack(reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()));
}

// The tags of a record's fields in the order they were written, read from its packed bytes.
inline std::vector<int> fieldTags(const Bytes& b, std::vector<int>* codes = nullptr) {
  std::vector<int> tags;
  // Skips the version word.
  size_t i = 4;
  while (i + 4 <= b.size()) {
    int tag = (b[i] << 8) | b[i + 1];
    int code = (b[i + 2] << 8) | b[i + 3];
    tags.push_back(tag);
    if (codes) codes->push_back(code);
    i += 4;
    auto word = [&](size_t at) {
      return static_cast<int>((unsigned(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) |
                              b[at + 3]);
    };
    switch (code) {
      case 1:
        i += 4;
        break;
      case 3:
        // A string "ab" has length word 2, so this skips 6 bytes.
        i += 4 + word(i);
        break;
      case 4:
        // Steps over the whole nested record, so its inner tags are not listed.
        i += 8 + word(i + 4);
        break;
      case 2:
      case 6:
        i += 1;
        break;
      case 7:
        i += 8;
        break;
      default:
        // Without a known value size the next header can't be found; this tag is already listed.
        return tags;
    }
  }
  return tags;
}

}  // namespace zxbytes
