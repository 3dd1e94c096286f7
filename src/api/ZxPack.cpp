#include "ZxPack.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

short _rc_int16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<short>((u[0] << 8) | u[1]);
}

int _rc_int32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<int>((uint32_t{u[0]} << 24) | (uint32_t{u[1]} << 16) | (uint32_t{u[2]} << 8) |
                          uint32_t{u[3]});
}

long long _rc_int64(const char* p) {
  uint64_t hi = static_cast<uint32_t>(_rc_int32(p));
  uint64_t lo = static_cast<uint32_t>(_rc_int32(p + 4));
  return static_cast<long long>((hi << 32) | lo);
}

namespace {
void be32(char* out, uint32_t v) {
  out[0] = static_cast<char>(v >> 24);
  out[1] = static_cast<char>(v >> 16);
  out[2] = static_cast<char>(v >> 8);
  out[3] = static_cast<char>(v);
}
}  // namespace

ZxPack::~ZxPack() {
  delete[] _buf;
}

bool ZxPack::_room(int k) {
  if (_fault) return false;
  long long need = static_cast<long long>(_len) + k;
  if (need <= _cap) return true;
  long long want = 4 * need + 16;
  if (want > INT_MAX) want = need;
  if (want > INT_MAX) {
    _fault = true;  // refuse rather than wrap the 32-bit lengths
    return false;
  }
  char* fresh = new char[want];
  if (_len > 0) std::memcpy(fresh, _buf, _len);
  delete[] _buf;
  _buf = fresh;
  _cap = static_cast<int>(want);
  return true;
}

void ZxPack::_put(const void* bytes, int n) {
  if (!_room(n)) return;
  std::memcpy(_buf + _len, bytes, n);
  _len += n;
}

bool ZxPack::pack() {
  _len = 0;
  _fault = false;
  if (_cap < 4) {
    delete[] _buf;
    _buf = new char[32];
    _cap = 32;
  }
  char version[4];
  be32(version, 1);
  _put(version, 4);
  encode();
  return !_fault;
}

void ZxPack::_package() {
  _len = 0;
  _fault = false;
  encode();
}

void ZxPack::_tag(short tag, short type) {
  char h[4] = {static_cast<char>(tag >> 8), static_cast<char>(tag), static_cast<char>(type >> 8),
               static_cast<char>(type)};
  _put(h, 4);
}

void ZxPack::store(short tag, int v) {
  char b[8];
  b[0] = static_cast<char>(tag >> 8), b[1] = static_cast<char>(tag), b[2] = 0, b[3] = 1;
  be32(b + 4, static_cast<uint32_t>(v));
  _put(b, 8);
}

void ZxPack::store(short tag, char v) {
  char b[5] = {static_cast<char>(tag >> 8), static_cast<char>(tag), 0, 2, v};
  _put(b, 5);
}

void ZxPack::store(short tag, const ZxString& v) {
  char b[8];
  b[0] = static_cast<char>(tag >> 8), b[1] = static_cast<char>(tag), b[2] = 0, b[3] = 3;
  be32(b + 4, static_cast<uint32_t>(v.length()));
  if (!_room(8 + v.length())) return;
  _put(b, 8);
  _put(v.value(), v.length());
}

void ZxPack::store(short tag, const char* v) {
  int n = v ? static_cast<int>(strnlen(v, ZxString::maxLength)) : 0;
  char b[8];
  b[0] = static_cast<char>(tag >> 8), b[1] = static_cast<char>(tag), b[2] = 0, b[3] = 3;
  be32(b + 4, static_cast<uint32_t>(n));
  if (!_room(8 + n)) return;
  _put(b, 8);
  if (n) _put(v, n);
}

void ZxPack::store(short tag, ZxPack& nested) {
  _tag(tag, 4);
  if (!_room(8)) return;
  char head[8];
  be32(head, static_cast<uint32_t>(nested.type()));
  _put(head, 8);
  int start = _len;
  // The nested record writes straight into our buffer: same bytes as encoding it apart and
  // copying, without the copy.
  nested._clear();
  nested._buf = _buf, nested._len = _len, nested._cap = _cap, nested._fault = _fault;
  nested.encode();
  _buf = nested._buf, _len = nested._len, _cap = nested._cap, _fault = nested._fault;
  nested._buf = nullptr, nested._len = nested._cap = 0, nested._fault = false;
  if (!_fault) be32(_buf + start - 4, static_cast<uint32_t>(_len - start));
}

void ZxPack::store(short tag, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  char b[8];
  b[0] = static_cast<char>(tag >> 8), b[1] = static_cast<char>(tag), b[2] = 0, b[3] = 5;
  be32(b + 4, bits);
  _put(b, 8);
}

void ZxPack::store(short tag, unsigned char v) {
  char b[5] = {static_cast<char>(tag >> 8), static_cast<char>(tag), 0, 6, static_cast<char>(v)};
  _put(b, 5);
}

void ZxPack::store(short tag, long long v) {
  char b[12];
  b[0] = static_cast<char>(tag >> 8), b[1] = static_cast<char>(tag), b[2] = 0, b[3] = 7;
  be32(b + 4, static_cast<uint32_t>(static_cast<unsigned long long>(v) >> 32));
  be32(b + 8, static_cast<uint32_t>(v));
  _put(b, 12);
}

void ZxPack::_store(const char* bytes, int n) {
  if (bytes && n > 0) _put(bytes, n);
}

void ZxPack::_clear() {
  delete[] _buf;
  _buf = nullptr;
  _len = _cap = 0;
}

void ZxPack::_debug_print() const {
  for (int i = 0; i < _len; ++i)
    std::printf("%d ", static_cast<int>(static_cast<signed char>(_buf[i])));
  std::printf("\n");
}

// ---- decoding ----

void ZxPack::_giveup() {
  _rd += _left;
  _left = 0;
  _fault = true;
}

bool ZxPack::_skip(int n) {
  if (n < 0 || n > _left) {
    _giveup();
    return false;
  }
  _rd += n;
  _left -= n;
  return true;
}

void ZxPack::_decodeloop() {
  while (_readtag()) {
    decode();
    _yank();
  }
}

int ZxPack::unpack(const char* data, int n) {
  if (!data || n < 4) return kShort;
  _clear();
  _fault = false;
  if (_rc_int32(data) != 1) return kBadVersion;
  if (n == 4) return kVersionOnly;
  _rd = data + 4;
  _left = n - 4;
  _decodeloop();
  _rd = nullptr;
  _left = 0;
  return _fault ? kPartial : kDecoded;
}

int ZxPack::_unpack(const char* data, int n) {
  _clear();
  _fault = false;
  _rd = data;
  _left = data ? n : 0;
  _decodeloop();
  _rd = nullptr;
  _left = 0;
  return _fault ? kPartial : kDecoded;
}

bool ZxPack::_readtag() {
  if (_left < 4) return false;
  _curtag = _rc_int16(_rd);
  _curtype = _rc_int16(_rd + 2);
  _claimed = false;
  _rd += 4;
  _left -= 4;
  return true;
}

void ZxPack::restore(short tag, int& v) {
  if (_curtag != tag || _curtype != 1) return;
  if (_left < 4) return _giveup();
  v = _rc_int32(_rd);
  _skip(4);
  _claimed = true;
}

void ZxPack::restore(short tag, char& v) {
  if (_curtag != tag || _curtype != 2) return;
  if (_left < 1) return _giveup();
  v = *_rd;
  _skip(1);
  _claimed = true;
}

void ZxPack::restore(short tag, ZxString& v) {
  if (_curtag != tag || _curtype != 3) return;
  if (_left < 4) return _giveup();
  int n = _rc_int32(_rd);
  if (n < 0 || n > _left - 4) return _giveup();
  if (n > 0) v.copy(_rd + 4, n);
  _skip(4 + n);
  _claimed = true;
}

void ZxPack::restore(short tag, ZxPack& nested) {
  if (_curtag != tag || _curtype != 4) return;
  if (_left < 8) return _giveup();
  if (_rc_int32(_rd) != nested.type()) return _giveup();
  int n = _rc_int32(_rd + 4);
  if (n < 0 || n > _left - 8) return _giveup();
  // A fault inside ends only the nested record's decoding, but the whole is still partial.
  if (nested._unpack(_rd + 8, n) != kDecoded) _fault = true;
  _skip(8 + n);
  _claimed = true;
}

void ZxPack::restore(short tag, float& v) {
  if (_curtag != tag || _curtype != 5) return;
  if (_left < 4) return _giveup();
  uint32_t bits = static_cast<uint32_t>(_rc_int32(_rd));
  std::memcpy(&v, &bits, 4);
  _skip(4);
  _claimed = true;
}

void ZxPack::restore(short tag, unsigned char& v) {
  if (_curtag != tag || _curtype != 6) return;
  if (_left < 1) return _giveup();
  v = static_cast<unsigned char>(*_rd);
  _skip(1);
  _claimed = true;
}

void ZxPack::restore(short tag, long long& v) {
  if (_curtag != tag || _curtype != 7) return;
  if (_left < 8) return _giveup();
  v = _rc_int64(_rd);
  _skip(8);
  _claimed = true;
}

int ZxPack::peekType() const {
  if (_curtype != 4 || _left < 8) return -1;
  return _rc_int32(_rd);
}

void ZxPack::trashObj(short tag) {
  if (_curtag != tag || _curtype != 4) return;
  if (_left < 8) return _giveup();
  if (_skip(8) && _skip(_rc_int32(_rd - 4))) _claimed = true;
}

void ZxPack::_yank() {
  if (_claimed) return;
  // A field is passed over once: containers yank their last item, and the decoding loop yanks
  // the current field again after them.
  _claimed = true;
  switch (_curtype) {
    case 1:
    case 5:
      _skip(4);
      break;
    case 2:
    case 6:
      _skip(1);
      break;
    case 7:
      _skip(8);
      break;
    case 3:
      if (_left < 4) return _giveup();
      if (_skip(4)) _skip(_rc_int32(_rd - 4));
      break;
    case 4:
      if (_left < 8) return _giveup();
      if (_skip(8)) _skip(_rc_int32(_rd - 4));
      break;
    default:
      _giveup();
  }
}
