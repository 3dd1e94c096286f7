#pragma once

// Field bytes of the binary pack encoding, typed by hand from the record layouts: each helper
// writes one field header (big-endian tag and type code) and its value.

#include <string>

#include "ZxPack.h"

namespace zxbytes {

inline std::string be16(unsigned v) {
  return {static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline std::string be32(unsigned v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

inline std::string head(unsigned tag, unsigned code) {
  return be16(tag) + be16(code);
}

inline std::string i32(unsigned tag, int v) {
  return head(tag, 1) + be32(static_cast<unsigned>(v));
}

inline std::string str(unsigned tag, const std::string& s) {
  return head(tag, 3) + be32(static_cast<unsigned>(s.size())) + s;
}

inline std::string u8(unsigned tag, unsigned char v) {
  return head(tag, 6) + std::string(1, static_cast<char>(v));
}

inline std::string nested(unsigned tag, unsigned id, const std::string& body) {
  return head(tag, 4) + be32(id) + be32(static_cast<unsigned>(body.size())) + body;
}

// A list of the given items (each already a tag-10 field).
inline std::string list(unsigned tag, unsigned id, int count, const std::string& items = "") {
  return nested(tag, id, i32(1, count) + items);
}

inline const std::string kVersion = be32(1);

// The record's packed bytes, version word included.
inline std::string packed(ZxPack& p) {
  p.pack();
  return std::string(p.packContents(), static_cast<size_t>(p.packSize()));
}

inline int unpack(ZxPack& p, const std::string& bytes) {
  return p.unpack(bytes.data(), static_cast<int>(bytes.size()));
}

inline std::string xml(ZxPack& p) {
  p.packXML();
  return std::string(p.packContents(), static_cast<size_t>(p.packSize()));
}

// Reads the text packXML() gave, wrapped in the one more element that record files add.
inline int unpackXML(ZxPack& p, const std::string& text) {
  std::string w = "<zx>" + text + "</zx>";
  return p.unpackXML(w.data(), static_cast<int>(w.size()));
}

inline std::string text(const ZxString& s) {
  return std::string(s.value(), static_cast<size_t>(s.length()));
}

}  // namespace zxbytes
