#include "ZxPack.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ZxNumberText.h"
#include "ZxPackObj.h"

namespace {
void be32(char* out, uint32_t v) {
  out[0] = static_cast<char>(v >> 24);
  out[1] = static_cast<char>(v >> 16);
  out[2] = static_cast<char>(v >> 8);
  out[3] = static_cast<char>(v);
}
}  // namespace

static_assert(sizeof(ZxPack) == 24, "every record and container carries one");

ZxPack::~ZxPack() {
  _clear();
}

void* ZxPack::operator new(std::size_t size) {
  char* slot = static_cast<char*>(::operator new(ZxBlocks::kSlotHeader + size));
  std::memset(slot, 0, ZxBlocks::kSlotHeader);  // no block: on the heap
  return slot + ZxBlocks::kSlotHeader;
}

void ZxPack::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (ZxBlocks::blockOf(p))
    ZxBlocks::release(p, size);
  else
    ::operator delete(static_cast<char*>(p) - ZxBlocks::kSlotHeader);
}

// A buffer that held a secret is zeroed before the allocator gets it back.
void ZxPack::_release(char* buf, int cap) const {
  if (!buf) return;
  if (_io->wipe) std::memset(buf, 0, static_cast<size_t>(cap));
  delete[] buf;
}

ZxPack::Io& ZxPack::_out() {
  if (!_io) _io = new Io;
  return *_io;
}

bool ZxPack::_done() {
  _fault = _io->fault;
  return !_fault;
}

// Encoding starts over in the same buffer: a secret of the last encoding must not stay behind
// the new, maybe shorter, bytes.
void ZxPack::_restart() {
  Io& o = _out();
  if (o.wipe && o.buf) std::memset(o.buf, 0, static_cast<size_t>(o.len));
  o.wipe = false;
  o.len = 0;
  o.fault = false;
  _fault = false;
}

bool ZxPack::_room(int k) {
  Io& o = _out();
  if (o.fault) return false;
  long long need = static_cast<long long>(o.len) + k;
  if (need <= o.cap) return true;
  long long want = 4 * need + 16;
  if (want > INT_MAX) want = need;
  if (want > INT_MAX) {
    o.fault = true;  // refuse rather than wrap the 32-bit lengths
    return false;
  }
  char* fresh = new char[want];
  if (o.len > 0) std::memcpy(fresh, o.buf, o.len);
  _release(o.buf, o.cap);
  o.buf = fresh;
  o.cap = static_cast<int>(want);
  return true;
}

void ZxPack::_put(const void* bytes, int n) {
  if (!_room(n)) return;
  std::memcpy(_io->buf + _io->len, bytes, n);
  _io->len += n;
}

bool ZxPack::pack() {
  _restart();
  Io& o = *_io;
  if (o.cap < 4) {
    _release(o.buf, o.cap);
    o.buf = new char[32];
    o.cap = 32;
  }
  char version[4];
  be32(version, 1);
  _put(version, 4);
  encode();
  return _done();
}

void ZxPack::_package() {
  _restart();
  encode();
  _done();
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
  if (v.secure() && v.length()) _out().wipe = true;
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
  Io& o = *_io;
  int start = o.len;
  // The nested record writes straight into our buffer: same bytes as encoding it apart and
  // copying, without the copy.
  nested._clear();
  nested._io = &o;
  nested.encode();
  nested._io = nullptr;
  nested._fault = false;
  if (!o.fault) be32(o.buf + start - 4, static_cast<uint32_t>(o.len - start));
}

void ZxPack::_storeNested(short tag, int type, const char* body, int n) {
  _tag(tag, 4);
  if (!_room(8 + n)) return;
  char head[8];
  be32(head, static_cast<uint32_t>(type));
  be32(head + 4, static_cast<uint32_t>(n));
  _put(head, 8);
  if (n > 0) _put(body, n);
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
  if (!_io) return;  // mostly none when decoding: spares the rest
  _release(_io->buf, _io->cap);
  delete _io;
  _io = nullptr;
}

void ZxPack::_debug_print() const {
  for (int i = 0; i < packSize(); ++i)
    std::printf("%d ", static_cast<int>(static_cast<signed char>(_io->buf[i])));
  std::printf("\n");
}

// ---- decoding ----

void ZxPack::_giveup() {
  Io& c = *_io;
  c.rd += c.left;
  c.left = 0;
  _fault = true;
}

bool ZxPack::_skip(int n) {
  Io& c = *_io;
  if (n < 0 || n > c.left) {
    _giveup();
    return false;
  }
  c.rd += n;
  c.left -= n;
  return true;
}

void ZxPack::_decodeloop() {
  while (_readtag()) {
    decode();
    _yank();
  }
}

// The record's bytes are read through a cursor on the stack, which lives as long as the decoding.
int ZxPack::_decodeFrom(const char* data, int n) {
  Io cursor;
  cursor.rd = data;
  cursor.left = n;
  struct Restore {
    ZxPack& r;
    ~Restore() { r._io = nullptr; }
  } restore{*this};
  _io = &cursor;
  _decodeloop();
  return _fault ? kPartial : kDecoded;
}

int ZxPack::unpack(const char* data, int n) {
  if (!data || n < 4) return kShort;
  _clear();
  _fault = false;
  if (_rc_int32(data) != 1) return kBadVersion;
  if (n == 4) return kVersionOnly;
  return _decodeFrom(data + 4, n - 4);
}

int ZxPack::_unpack(const char* data, int n) {
  _clear();
  _fault = false;
  return _decodeFrom(data, data ? n : 0);
}

void ZxPack::restore(short tag, ZxPack& nested) {
  const Io& c = *_io;
  if (c.curtag != tag || c.curtype != 4) return;
  if (c.left < 8) return _giveup();
  if (_rc_int32(c.rd) != nested.type()) return _giveup();
  int n = _rc_int32(c.rd + 4);
  if (n < 0 || n > c.left - 8) return _giveup();
  // A fault inside ends only the nested record's decoding, but the whole is still partial.
  if (nested._unpack(c.rd + 8, n) != kDecoded) _fault = true;
  _taken(8 + n);
}

int ZxPack::peekType() const {
  if (!_io || _io->curtype != 4 || _io->left < 8) return -1;
  return _rc_int32(_io->rd);
}

void ZxPack::trashObj(short tag) {
  Io& c = *_io;
  if (c.curtag != tag || c.curtype != 4) return;
  if (c.left < 8) return _giveup();
  if (_skip(8) && _skip(_rc_int32(c.rd - 4))) c.claimed = true;
}

void ZxPack::_pass() {
  // A field is passed over once: containers yank their last item, and the decoding loop yanks
  // the current field again after them.
  Io& c = *_io;
  c.claimed = true;
  switch (c.curtype) {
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
      if (c.left < 4) return _giveup();
      if (_skip(4)) _skip(_rc_int32(c.rd - 4));
      break;
    case 4:
      if (c.left < 8) return _giveup();
      if (_skip(8)) _skip(_rc_int32(c.rd - 4));
      break;
    default:
      _giveup();
  }
}

// ---- XML pack encoding ----

void ZxPack::_xput(const char* bytes, int n) {
  Io& o = _out();
  if (o.fault || n <= 0) return;
  long long need = static_cast<long long>(o.len) + n;
  if (need >= o.cap) {  // one byte more for the terminating zero
    long long want = 4 * need + 20;
    if (want > INT_MAX) want = need + 1;
    if (want > INT_MAX) {
      o.fault = true;
      return;
    }
    char* fresh = new char[want];
    if (o.len > 0) std::memcpy(fresh, o.buf, o.len);
    _release(o.buf, o.cap);
    o.buf = fresh;
    o.cap = static_cast<int>(want);
  }
  std::memcpy(o.buf + o.len, bytes, n);
  o.len += n;
  o.buf[o.len] = 0;
}

void ZxPack::_xindent() {
  static const char tabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
  for (int d = _out().xmldepth; d > 0; d -= 16) _xput(tabs, d < 16 ? d : 16);
}

void ZxPack::_xopen(const ZxString& name) {
  _xindent();
  _xput("<", 1);
  _xput(name.value(), name.length());
  _xput(">", 1);
}

void ZxPack::_xclose(const ZxString& name) {
  _xput("</", 2);
  _xput(name.value(), name.length());
  _xput(">\n", 2);
}

// Escapes &, <, > and " as entities, CR as a character reference (a raw CR would read back as
// LF), and every byte XML cannot carry as the character U+F700 + byte (see ZxPackObj), so that
// any byte string reads back unchanged.
void ZxPack::_xescaped(const char* s, int n) {
  const auto* u = reinterpret_cast<const unsigned char*>(s);
  int run = 0;  // start of the bytes not yet written
  auto flush = [&](int end) {
    if (end > run) _xput(s + run, end - run);
  };
  auto escapeByte = [&](unsigned char b) {
    static const char hex[] = "0123456789ABCDEF";
    unsigned cp = ZxPackObj::kByteEscapeBase + b;
    char ref[] = {
        '&',          '#', 'x', hex[(cp >> 12) & 15], hex[(cp >> 8) & 15], hex[(cp >> 4) & 15],
        hex[cp & 15], ';'};
    _xput(ref, sizeof ref);
  };
  int i = 0;
  while (i < n) {
    unsigned char c = u[i];
    if (c >= 0x20 && c < 0x80) {
      const char* rep = nullptr;
      int len = 0;
      switch (c) {
        case '&':
          rep = "&amp;", len = 5;
          break;
        case '<':
          rep = "&lt;", len = 4;
          break;
        case '>':
          rep = "&gt;", len = 4;
          break;
        case '"':
          rep = "&quot;", len = 6;
          break;
      }
      if (rep) {
        flush(i);
        _xput(rep, len);
        run = i + 1;
      }
      ++i;
      continue;
    }
    if (c == '\t' || c == '\n') {
      ++i;
      continue;
    }
    if (c == '\r') {
      flush(i);
      _xput("&#13;", 5);
      run = ++i;
      continue;
    }
    if (c < 0x80) {
      flush(i);
      escapeByte(c);
      run = ++i;
      continue;
    }
    // A UTF-8 sequence: its length and code point, or 0 when it is not valid UTF-8.
    int len = 0;
    unsigned cp = 0;
    auto cont = [&](int k) { return i + k < n && (u[i + k] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF && cont(1)) {
      len = 2, cp = ((c & 0x1Fu) << 6) | (u[i + 1] & 0x3Fu);
    } else if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2)) {
      cp = ((c & 0x0Fu) << 12) | ((u[i + 1] & 0x3Fu) << 6) | (u[i + 2] & 0x3Fu);
      if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) len = 3;
    } else if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3)) {
      cp = ((c & 0x07u) << 18) | ((u[i + 1] & 0x3Fu) << 12) | ((u[i + 2] & 0x3Fu) << 6) |
           (u[i + 3] & 0x3Fu);
      if (cp >= 0x10000 && cp <= 0x10FFFF) len = 4;
    }
    if (len == 0) {
      flush(i);
      escapeByte(c);
      run = ++i;
      continue;
    }
    // U+FFFE and U+FFFF are not XML characters; the escape range itself must not read back as
    // escaped bytes. Both go byte by byte.
    if (cp == 0xFFFE || cp == 0xFFFF ||
        (cp >= ZxPackObj::kByteEscapeBase && cp <= ZxPackObj::kByteEscapeBase + 0xFF)) {
      flush(i);
      for (int k = 0; k < len; ++k) escapeByte(u[i + k]);
      i += len;
      run = i;
      continue;
    }
    i += len;
  }
  flush(n);
}

void ZxPack::_xobject() {
  ZxString t = typeXML();
  _xindent();
  _xput("<object type = '", 16);
  _xput(t.value(), t.length());
  _xput("'>\n", 3);
  ++_io->xmldepth;
  encodeXML();
  --_io->xmldepth;
  _xindent();
  _xput("</object>\n", 10);
}

bool ZxPack::packXML() {
  _restart();
  _io->xmldepth = 0;
  storeXML("version", 1);
  ZxString t = typeXML();
  _xput("<object type = '", 16);
  _xput(t.value(), t.length());
  _xput("'>\n", 3);
  ++_io->xmldepth;
  encodeXML();
  --_io->xmldepth;
  _xput("</object>", 9);
  return _done();
}

void ZxPack::_packageXML() {
  _restart();
  _xobject();
  _done();
}

void ZxPack::storeXML(const ZxString& name, const ZxString& v) {
  if (v.secure() && v.length()) _out().wipe = true;
  _xopen(name);
  _xescaped(v.value(), v.length());
  _xclose(name);
}

void ZxPack::storeXML(const ZxString& name, const char* v) {
  _xopen(name);
  if (v) _xescaped(v, static_cast<int>(strnlen(v, ZxString::maxLength)));
  _xclose(name);
}

void ZxPack::storeXML(const ZxString& name, int v) {
  char b[16];
  _xopen(name);
  _xput(b, std::snprintf(b, sizeof b, "%d", v));
  _xclose(name);
}

void ZxPack::storeXML(const ZxString& name, long long v) {
  char b[24];
  _xopen(name);
  _xput(b, std::snprintf(b, sizeof b, "%lld", v));
  _xclose(name);
}

void ZxPack::storeXML(const ZxString& name, float v) {
  char b[64];
  _xopen(name);
  _xput(b, zx_format_float(b, sizeof b, v));
  _xclose(name);
}

void ZxPack::storeXML(const ZxString& name, unsigned char v) {
  _xopen(name);
  _xput(v ? "1" : "0", 1);
  _xclose(name);
}

// A character goes as its numeric code, which carries every byte value and reads back the same.
void ZxPack::storeXML(const ZxString& name, char v) {
  storeXML(name, static_cast<int>(static_cast<signed char>(v)));
}

void ZxPack::storeXML(const ZxString& name, ZxPack& nested) {
  _xindent();
  _xput("<", 1);
  _xput(name.value(), name.length());
  _xput(">\n", 2);
  Io& o = *_io;
  if (o.fault) return;
  // The nested record writes straight into our buffer: the same text as writing it apart and
  // copying it in, without a copy per level of nesting.
  nested._clear();
  nested._io = &o;
  ++o.xmldepth;
  nested._xobject();
  --o.xmldepth;
  nested._io = nullptr;
  nested._fault = false;
  _xindent();
  _xclose(name);
}

void ZxPack::_storeXML(const char* bytes, int n) {
  if (bytes && n > 0) _xput(bytes, n);
}

void ZxPack::showXML() {
  packXML();
  if (packSize() > 0) std::fwrite(packContents(), 1, packSize(), stdout);
  std::fputc('\n', stdout);
}

int ZxPack::unpackXML(const char* text, int n) {
  std::unique_ptr<ZxPackObj> root;
  int rc = ZxPackObj::parse(text, n, root);
  if (rc == ZxPackObj::kParsed) {
    const std::string* version = root->variable("version");
    if (!version)
      rc = kXmlNoVersion;
    else if (std::atoi(version->c_str()) != 1)
      rc = kXmlBadVersion;
    else
      _unpackXML(root->element("undef_obj"));
  }
  _clear();  // the text may have been our own buffer: released only after reading it
  return rc;
}

// Read with a cursor of its own: the record's Io, when it has one, may hold the very text.
int ZxPack::_unpackXML(ZxPackObj* node) {
  if (!node) return 0;
  Io cursor;
  cursor.xml = node;
  struct Restore {
    ZxPack& r;
    Io* saved;
    ~Restore() { r._io = saved; }
  } restore{*this, _io};
  _io = &cursor;
  decodeXML();
  return 0;
}

const std::string* ZxPack::_xtext(const ZxString& name) const {
  ZxPackObj* node = xmlNode();
  return node ? node->variable(name) : nullptr;
}

// Numbers read as the C library reads them: 0 for no number.
void ZxPack::restoreXML(const ZxString& name, ZxString& v) {
  if (const std::string* t = _xtext(name)) {
    if (t->empty())
      v.clear();
    else
      v.copy(t->data(), static_cast<int>(t->size()));
  }
}

void ZxPack::restoreXML(const ZxString& name, int& v) {
  if (const std::string* t = _xtext(name)) v = std::atoi(t->c_str());
}

void ZxPack::restoreXML(const ZxString& name, long long& v) {
  if (const std::string* t = _xtext(name)) v = std::strtoll(t->c_str(), nullptr, 10);
}

void ZxPack::restoreXML(const ZxString& name, float& v) {
  if (const std::string* t = _xtext(name)) v = static_cast<float>(zx_read_double(t->c_str()));
}

void ZxPack::restoreXML(const ZxString& name, unsigned char& v) {
  if (const std::string* t = _xtext(name)) v = std::atoi(t->c_str()) != 0 ? 1 : 0;
}

void ZxPack::restoreXML(const ZxString& name, char& v) {
  const std::string* t = _xtext(name);
  if (t && !t->empty()) v = static_cast<char>(std::atoi(t->c_str()));
}

void ZxPack::restoreXML(const ZxString& name, ZxPack& nested) {
  if (ZxPackObj* node = xmlNode()) nested._unpackXML(node->element(name));
}
