#pragma once

#include "ZxBase.h"
#include "ZxString.h"
#include "ZxTypes.h"

// The value of an evaluated expression: an integer, a float or a text. A text that reads as a
// number becomes that number.
class ZxScalar : public ZxBase {
 public:
  static constexpr int kInteger = 0;
  static constexpr int kFloat = 1;
  static constexpr int kString = 2;

  ZxScalar() = default;
  explicit ZxScalar(const ZxString& text);
  explicit ZxScalar(int value) : _integer(value) {}
  explicit ZxScalar(float value) : _kind(kFloat), _float(value) {}

  int type() const override { return zxtype::ZxScalar; }

  void copy(const ZxScalar& other) { *this = other; }

  int kind() const { return _kind; }
  void value(const ZxString& text);
  int integervalue() const;
  float floatvalue() const;
  // The text field; a number is first written into it ("%d" or "%f").
  ZxString& stringvalue();

  // Binary operator: a is the left operand, b the right one. May rewrite the operands' texts.
  static void eval(const ZxString& op, ZxScalar& a, ZxScalar& b, ZxScalar& result);
  // Unary operator.
  static void eval(const ZxString& op, ZxScalar& a, ZxScalar& result);

 private:
  void setInteger(int value) {
    _kind = kInteger;
    _integer = value;
  }
  void setFloat(float value) {
    _kind = kFloat;
    _float = value;
  }

  int _kind = kInteger;
  int _integer = 0;
  float _float = 0.0f;
  ZxString _text;
};
