#pragma once

#include <iosfwd>
#include <string>

#include "ZxBase.h"
#include "ZxTypes.h"

// The library's counted byte string. Keeps a terminating zero after its bytes, tells an
// undefined string (no buffer) from a defined empty one, and can be marked for wiping so that
// every buffer it gives up is zeroed first (passwords, key material).
class ZxString : public ZxBase {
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
  ~ZxString() override;

  int type() const override { return zxtype::ZxString; }

  // Replacing the contents.
  void copy(const char* s, int n);
  void copy(const char* s);
  virtual void copy(const ZxString& o);
  virtual void copy(const std::string& s);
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
  const char* value() const { return _data ? _data : &_empty; }
  int length() const { return _length; }
  int capacity() const { return _capacity; }
  bool isundef() const { return _data == nullptr; }
  char get(int i) const { return (i < 0 || i >= _length) ? 0 : _data[i]; }
  void set(int i, char c) {
    if (i >= 0 && i < _length) _data[i] = c;
  }
  char* copyvalue() const;
  unsigned char secure() const { return _wipe; }
  void secure(unsigned char f) { _wipe = f; }
  void wipe() const;
  void _init();
  void _resize(int n);
  // Sets the length after a caller wrote into the buffer obtained with _resize().
  void _setlength(int n);
  char* _buffer() { return _data; }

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
  void _release();
  void _assign(const char* s, int n);

  char* _data = nullptr;
  int _length = 0;
  char _empty = 0;
  int _capacity = 0;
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
