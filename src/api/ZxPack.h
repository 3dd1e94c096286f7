#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "ZxBase.h"
#include "ZxBlocks.h"
#include "ZxString.h"

class ZxPackObj;

// Big-endian readers of the binary pack encoding. Inline: decoding calls them for every field.
inline short _rc_int16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<short>((u[0] << 8) | u[1]);
}

inline int _rc_int32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<int>((uint32_t{u[0]} << 24) | (uint32_t{u[1]} << 16) | (uint32_t{u[2]} << 8) |
                          uint32_t{u[3]});
}

inline long long _rc_int64(const char* p) {
  uint64_t hi = static_cast<uint32_t>(_rc_int32(p));
  uint64_t lo = static_cast<uint32_t>(_rc_int32(p + 4));
  return static_cast<long long>((hi << 32) | lo);
}

// Base of every serialisable record: writes itself as a version word followed by tagged, typed
// fields, and reads such bytes back field by field.
//
// A record is mostly at rest, and a decoded list holds records by the hundred thousand: the base
// is a vtable, one pointer and a flag. What encoding and decoding need (the output buffer, the
// read position, the current field) lives in an Io that exists only while a record encodes or
// decodes, or holds the bytes of its last encoding. Nested records encode into their parent's Io
// and decode with one of their own on the stack.
class ZxPack : public ZxBase {
 public:
  // Results of unpack(). Codes 0-3 are the peers'; kPartial says the bytes were cut short or
  // corrupt: the fields before the fault were decoded, the rest was given up.
  enum { kDecoded = 0, kShort = 1, kVersionOnly = 2, kBadVersion = 3, kPartial = 4 };

  ZxPack() = default;
  ZxPack(const ZxPack&) {}
  ZxPack& operator=(const ZxPack&) { return *this; }
  ~ZxPack() override;

  // A record made with new lives on the heap, or in the blocks of a list (new (blocks, n) T);
  // delete frees either. Every such record starts after ZxBlocks::kSlotHeader bytes naming its
  // block, so that it can move from list to list and be freed wherever it ends up.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, ZxBlocks& blocks, int expected) {
    return blocks.allocate(size, expected);
  }
  static void operator delete(void* p, std::size_t size) noexcept;
  static void operator delete(void* p, ZxBlocks&, int) noexcept { operator delete(p, 0); }

  int type() const override { return zxtype::ZxPack; }
  virtual void encode() {}
  virtual void decode() {}
  virtual ZxString typeXML() const { return "pack"; }
  virtual void encodeXML() {}
  virtual void decodeXML() {}

  // Encoding. pack() returns false when the record did not fit the 32-bit lengths.
  bool pack();
  const char* packContents() const { return _io ? _io->buf : nullptr; }
  int packSize() const { return _io ? _io->len : 0; }
  // True when the packed bytes hold a wiped string (a password): the record zeroes its buffer
  // before it is freed, grown or reused, and copies of the bytes (frames, files) must be
  // zeroed after use too. Set while encoding, for a nested record's parent as well.
  bool wipes() const { return _io && _io->wipe; }
  void _package();
  void _tag(short tag, short type);
  void store(short tag, int v);
  void store(short tag, char v);
  void store(short tag, const ZxString& v);
  void store(short tag, const char* v);
  void store(short tag, ZxPack& nested);
  void store(short tag, float v);
  void store(short tag, unsigned char v);
  void store(short tag, long long v);
  void _store(const char* bytes, int n);
  // A nested record's field from its type id and the bytes of its fields.
  void _storeNested(short tag, int type, const char* body, int n);
  void _clear();
  void _debug_print() const;

  // Record files holding this record alone (ZxPackFile.cpp): the byte count, 0 on failure. mode
  // bounds the written file's permission bits (ZxFile::save).
  int archive(const ZxString& path, int mode = 0666);
  int recover(const ZxString& path);
  int archiveXML(const ZxString& path, int mode = 0666);
  int recoverXML(const ZxString& path);

  // Decoding.
  int unpack(const char* data, int n);
  int _unpack(const char* data, int n);
  // The field readers are inline: a record decodes them once per field.
  // The readers and the field header below are used only while the record decodes.
  bool _readtag() {
    Io& c = *_io;
    if (c.left < 4) return false;
    c.curtag = _rc_int16(c.rd);
    c.curtype = _rc_int16(c.rd + 2);
    c.claimed = false;
    c.rd += 4;
    c.left -= 4;
    return true;
  }
  void restore(short tag, int& v) {
    const Io& c = *_io;
    if (c.curtag != tag || c.curtype != 1) return;
    if (c.left < 4) return _giveup();
    v = _rc_int32(c.rd);
    _taken(4);
  }
  void restore(short tag, char& v) {
    const Io& c = *_io;
    if (c.curtag != tag || c.curtype != 2) return;
    if (c.left < 1) return _giveup();
    v = *c.rd;
    _taken(1);
  }
  void restore(short tag, ZxString& v) {
    const Io& c = *_io;
    if (c.curtag != tag || c.curtype != 3) return;
    if (c.left < 4) return _giveup();
    int n = _rc_int32(c.rd);
    if (n < 0 || n > c.left - 4) return _giveup();
    if (n > 0) v._take(c.rd + 4, n);
    _taken(4 + n);
  }
  void restore(short tag, ZxPack& nested);
  void restore(short tag, float& v) {
    const Io& c = *_io;
    if (c.curtag != tag || c.curtype != 5) return;
    if (c.left < 4) return _giveup();
    uint32_t bits = static_cast<uint32_t>(_rc_int32(c.rd));
    std::memcpy(&v, &bits, 4);
    _taken(4);
  }
  void restore(short tag, unsigned char& v) {
    const Io& c = *_io;
    if (c.curtag != tag || c.curtype != 6) return;
    if (c.left < 1) return _giveup();
    v = static_cast<unsigned char>(*c.rd);
    _taken(1);
  }
  void restore(short tag, long long& v) {
    const Io& c = *_io;
    if (c.curtag != tag || c.curtype != 7) return;
    if (c.left < 8) return _giveup();
    v = _rc_int64(c.rd);
    _taken(8);
  }
  void trashObj(short tag);
  // Passes over the current code-4 field when it holds exactly this type id and these bytes.
  bool _skipNested(int type, const char* body, int n) {
    const Io& c = *_io;
    if (c.left < 8 || _rc_int32(c.rd) != type || _rc_int32(c.rd + 4) != n || n > c.left - 8)
      return false;
    if (n > 0 && std::memcmp(c.rd + 8, body, static_cast<size_t>(n)) != 0) return false;
    _taken(8 + n);
    return true;
  }
  // Passes over the current field unless a reader claimed it.
  void _yank() {
    if (!_io->claimed) _pass();
  }

  // XML pack encoding. packXML() returns false when the text did not fit the 32-bit lengths.
  // Results of unpackXML():
  enum {
    kXmlRead = 0,
    kXmlNoVersion = 1,
    kXmlBadVersion = 3,
    kXmlMalformed = 4,
    kXmlNoDocument = 5
  };
  bool packXML();
  void _packageXML();
  void storeXML(const ZxString& name, const ZxString& v);
  void storeXML(const ZxString& name, const char* v);
  void storeXML(const ZxString& name, int v);
  void storeXML(const ZxString& name, long long v);
  void storeXML(const ZxString& name, float v);
  void storeXML(const ZxString& name, unsigned char v);
  void storeXML(const ZxString& name, char v);
  void storeXML(const ZxString& name, ZxPack& nested);
  void _storeXML(const char* bytes, int n);
  void _tagXML(const ZxString&, short) {}
  void showXML();

  int unpackXML(const char* text, int n);
  int _unpackXML(ZxPackObj* node);
  void restoreXML(const ZxString& name, ZxString& v);
  void restoreXML(const ZxString& name, int& v);
  void restoreXML(const ZxString& name, long long& v);
  void restoreXML(const ZxString& name, float& v);
  void restoreXML(const ZxString& name, unsigned char& v);
  void restoreXML(const ZxString& name, char& v);
  void restoreXML(const ZxString& name, ZxPack& nested);
  // The decoded node read while decodeXML() runs; null otherwise.
  ZxPackObj* xmlNode() const { return _io ? _io->xml : nullptr; }

  // The header of the field being decoded, for records that choose by it.
  short currentTag() const { return _io ? _io->curtag : 0; }
  short currentCode() const { return _io ? _io->curtype : 0; }
  bool claimed() const { return _io && _io->claimed; }
  // Type id of the nested record in the current code-4 field, or -1 when it is not readable.
  int peekType() const;
  // True when the last decode gave up part of its bytes, or the last encode did not fit.
  bool faulted() const { return _fault; }

 protected:
  // Gives up the rest of the bytes being decoded (a record that cannot read its field).
  void _skiprest() { _giveup(); }

 private:
  struct Io {
    // Encoding: the output buffer, shared by the nested records being written into it.
    char* buf = nullptr;
    int len = 0;
    int cap = 0;
    int xmldepth = 0;
    bool wipe = false;   // buf holds a secret
    bool fault = false;  // the encoding did not fit
    // Decoding: the read position in the caller's bytes and the current field.
    bool claimed = false;
    short curtag = 0;
    short curtype = 0;
    int left = 0;
    const char* rd = nullptr;
    ZxPackObj* xml = nullptr;  // the node decodeXML() reads
  };

  // The record's own Io for an encoding, made when missing.
  Io& _out();
  // Ends a top-level encoding: its fault becomes the record's.
  bool _done();
  // Decodes with a cursor of its own over the bytes.
  int _decodeFrom(const char* data, int n);
  bool _room(int k);
  void _release(char* buf, int cap) const;
  void _restart();
  void _put(const void* bytes, int n);
  void _giveup();
  void _decodeloop();
  void _pass();
  bool _skip(int n);
  // Passes over the n bytes of a field just read (n within what is left) and claims it.
  void _taken(int n) {
    Io& c = *_io;
    c.rd += n;
    c.left -= n;
    c.claimed = true;
  }
  void _xput(const char* bytes, int n);
  void _xindent();
  void _xopen(const ZxString& name);
  void _xclose(const ZxString& name);
  void _xescaped(const char* s, int n);
  void _xobject();
  const std::string* _xtext(const ZxString& name) const;

  Io* _io = nullptr;  // own (the last encoding), the parent's (encoding) or a cursor (decoding)
  bool _fault = false;
};
