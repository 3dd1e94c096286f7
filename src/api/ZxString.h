#pragma once

#include <iosfwd>
#include <string>

#include "ZxTypes.h"

// The library's counted byte string. Keeps a terminating zero after its bytes, tells an
// undefined string (no buffer) from a defined empty one, and can be marked for wiping so that
// every buffer it gives up is zeroed first (passwords, key material).
//
// Records hold dozens of strings, mostly short or undefined, and decode them by the million: a
// string is 24 bytes without a vtable, and a text of up to 15 bytes lives in the string itself
// instead of a heap block. The inline bytes count as its buffer: capacity 16, zeroed like a
// heap buffer when a wiped string gives them up.
class ZxString {
 public:
  // Longest content: 4 * length + 4 must fit a signed 32-bit integer.
  static constexpr int maxLength = 536870910;

  ZxString() = default;
  ZxString(const char* s, int n);
  ZxString(const char* s);  // NOLINT: texts convert implicitly, as everywhere in the library
  ZxString(const ZxString& o);
  ZxString(ZxString&& o) noexcept;
  explicit ZxString(int v);
  explicit ZxString(long long v);
  explicit ZxString(float v);
  ZxString(const std::string& s);  // NOLINT
  ~ZxString() { _release(); }

  int type() const { return zxtype::ZxString; }

  // Replacing the contents.
  void copy(const char* s, int n);
  void copy(const char* s);
  void copy(const ZxString& o);
  void copy(const std::string& s);
  void copy(char c);
  void copy(int v);
  void copy(float v);
  ZxString& operator=(char c);
  ZxString& operator=(int v);
  ZxString& operator=(const char* s);
  ZxString& operator=(const ZxString& o);
  ZxString& operator=(ZxString&& o) noexcept;
  ZxString& operator=(const std::string& s);
  ZxString& operator=(ZxString* p);
  void floatvalue(float v);
  void clear();

  // Appending.
  void append(char c);
  void append(const char* s, int n);
  void append(const char* s);
  ZxString& operator+=(char c);
  ZxString& operator+=(const char* s);
  ZxString& operator+=(const ZxString& o);
  ZxString& operator+=(const ZxString* p);
  ZxString& operator+=(int v);
  ZxString& operator+=(long long v);
  ZxString& operator+=(float v);
  void hexvalue(char c);
  void integervalue(int value, int width);
  void integervalue(int value, int width, char pad);

  // Access.
  const char* value() const { return _form == kHeap ? _u.heap.data : _form ? _u.small : ""; }
  int length() const { return _length; }
  int capacity() const { return _form == kHeap ? _u.heap.capacity : _form ? kInline : 0; }
  bool isundef() const { return _form == kNone; }
  char get(int i) const { return (i < 0 || i >= _length) ? 0 : value()[i]; }
  void set(int i, char c) {
    if (i >= 0 && i < _length) _data()[i] = c;
  }
  char* copyvalue() const;
  unsigned char secure() const { return _wipe; }
  void secure(unsigned char f) { _wipe = f; }
  void wipe() const;
  void _init();
  void _resize(int n);
  // Sets the length after a caller wrote into the buffer obtained with _resize().
  void _setlength(int n);
  char* _buffer() { return _form ? _data() : nullptr; }
  // Replaces the contents with n bytes (n > 0) in a buffer of their size: for decoding, where a
  // text is rarely appended to afterwards.
  void _take(const char* s, int n);

  // Derived strings.
  ZxString substr(int pos, int n) const;
  ZxString tolower() const;
  ZxString toupper() const;
  ZxString removecontrolchars() const;
  ZxString LFtoCRLF() const;
  ZxString replacevalue(const ZxString& find, const ZxString& repl, unsigned char exact) const;

  // Tests.
  bool find(const ZxString& o) const;
  bool haschar(char c) const;
  bool hasspace() const;
  bool multiline() const;
  bool isinteger() const;
  bool isfloat() const;

  // Reading numbers.
  int integervalue() const;
  long long longlongvalue() const;
  float floatvalue() const;
  unsigned int hexvalue() const;
  unsigned char hexchar() const;

  static ZxString padded_int(int value, int width);

  // Comparison.
  bool operator==(const ZxString& o) const;
  bool operator!=(const ZxString& o) const { return !(*this == o); }
  bool operator<(const ZxString& o) const;
  bool operator>=(const ZxString& o) const { return !(*this < o); }
  bool operator>(const ZxString& o) const;
  bool operator<=(const ZxString& o) const { return !(*this > o); }
  int cmp(const ZxString& o) const;
  bool compare(const ZxString& o, int mode) const;

  void _debug_info() const;

 private:
  // Makes room for a content of n bytes; keeps the first `keep` bytes. False when n is out of
  // range, in which case nothing changes.
  bool _reserve(int n, int keep);
  // A buffer of cap bytes (inline when it fits) holding the first `keep` bytes and a zero.
  void _rebuffer(int cap, int keep);
  void _release();
  void _assign(const char* s, int n);
  // Takes over o's contents, leaving o undefined; o's inline bytes are zeroed when it wipes.
  void _steal(ZxString& o);
  char* _data() { return _form == kHeap ? _u.heap.data : _u.small; }
  bool _within(const char* p) const {
    const char* d = value();
    return _form && p >= d && p < d + capacity();
  }

  static constexpr int kInline = 16;
  enum : unsigned char { kNone = 0, kSmall = 1, kHeap = 2 };
  mutable union {
    char small[kInline];
    struct {
      char* data;
      int capacity;
    } heap;
  } _u;
  int _length = 0;
  unsigned char _form = kNone;
  unsigned char _wipe = 0;
};

ZxString operator+(const ZxString& a, const ZxString& b);
ZxString operator+(const ZxString& a, const char* b);
ZxString operator+(const char* a, const ZxString& b);
ZxString operator+(const ZxString& a, int b);
ZxString operator+(int a, const ZxString& b);
ZxString operator+(const ZxString& a, long long b);
ZxString operator+(const ZxString& a, float b);
ZxString operator+(float a, const ZxString& b);
// A character operand is appended as the character itself, as append(char) does.
ZxString operator+(const ZxString& a, char b);
ZxString operator+(char a, const ZxString& b);

std::ostream& operator<<(std::ostream& os, const ZxString& s);
