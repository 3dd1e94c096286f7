/*
 * Turns texts into typed values and evaluates expression trees over them. The walk resolves each
 * leaf to a text, which is read as an integer, a float or a plain text; on the way back up, each
 * operator is looked up by its spelling and applied in the wider kind of its two operands. Numbers
 * share one template and texts have a routine of their own, and both give 0 for an operator they
 * do not support. The validity check and the listing of variables walk the same trees without
 * computing values.
 */
#include "ZxScalar.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "ZxExpression.h"
#include "ZxReference.h"
#include "ZxStringList.h"

namespace {
enum class Op {
  Add,
  Sub,
  Mul,
  Div,
  Mod,
  BitAnd,
  BitOr,
  BitXor,
  Shl,
  Shr,
  And,
  Or,
  Eq,
  Ne,
  Lt,
  Gt,
  Le,
  Ge,
  In,
  Has,
  Max,
  Min,
  Unknown
};

struct OpName {
  const char* text;
  Op op;
};

// Several spellings may share one operator. Matching is exact and case-sensitive, so "AND" ends as
// Op::Unknown.
constexpr OpName kOps[] = {
    {"+", Op::Add},    {"add", Op::Add}, {"-", Op::Sub},    {"sub", Op::Sub},    {"*", Op::Mul},
    {"mul", Op::Mul},  {"/", Op::Div},   {"div", Op::Div},  {"%", Op::Mod},      {"mod", Op::Mod},
    {"&", Op::BitAnd}, {"|", Op::BitOr}, {"^", Op::BitXor}, {"xor", Op::BitXor}, {"<<", Op::Shl},
    {"ls", Op::Shl},   {">>", Op::Shr},  {"rs", Op::Shr},   {"&&", Op::And},     {"and", Op::And},
    {"||", Op::Or},    {"or", Op::Or},   {"=", Op::Eq},     {"==", Op::Eq},      {"eq", Op::Eq},
    {"!=", Op::Ne},    {"ne", Op::Ne},   {"<>", Op::Ne},    {"<", Op::Lt},       {"lt", Op::Lt},
    {">", Op::Gt},     {"gt", Op::Gt},   {"<=", Op::Le},    {"le", Op::Le},      {">=", Op::Ge},
    {"ge", Op::Ge},    {"in", Op::In},   {"has", Op::Has},  {"max", Op::Max},    {"min", Op::Min},
};

bool is(const ZxString& op, const char* text) {
  size_t n = std::strlen(text);
  return static_cast<size_t>(op.length()) == n && std::memcmp(op.value(), text, n) == 0;
}

Op lookup(const ZxString& op) {
  for (const OpName& o : kOps)
    if (is(op, o.text)) return o.op;
  return Op::Unknown;
}

// Integer arithmetic wraps instead of overflowing.
int wrap(long long v) {
  return static_cast<int>(static_cast<unsigned>(v));
}

// One binary operator on two numbers of one kind; integers are worked wide, then wrapped.
// Remainder, bit operators and shifts are integer only (0 on floats); division by zero divides
// by one.
template <class T>
T numberOp(Op op, T x, T y) {
  constexpr bool whole = std::is_integral_v<T>;
  using Wide = std::conditional_t<whole, long long, T>;
  const auto fit = [](Wide v) -> T {
    if constexpr (whole)
      return wrap(v);
    else
      return v;
  };
  const Wide wx = x, wy = y;
  switch (op) {
    case Op::Add:
      return fit(wx + wy);
    case Op::Sub:
      return fit(wx - wy);
    case Op::Mul:
      return fit(wx * wy);
    case Op::Div:
      // Working wide also covers -2147483648 / -1, whose quotient does not fit an int; it wraps
      // back to -2147483648.
      return fit(wx / (wy == 0 ? 1 : wy));
    case Op::And:
      return x != 0 && y != 0;
    case Op::Or:
      return x != 0 || y != 0;
    case Op::Eq:
    // A list of one number is itself held as a number, so membership in it comes down to equality.
    case Op::In:
    case Op::Has:
      return x == y;
    case Op::Ne:
      return x != y;
    case Op::Lt:
      return x < y;
    case Op::Gt:
      return x > y;
    case Op::Le:
      return x <= y;
    case Op::Ge:
      return x >= y;
    case Op::Max:
      return x > y ? x : y;
    case Op::Min:
      return x < y ? x : y;
    default:
      break;
  }
  // Bit operators and remainder do not compile for float, so this part must be dropped at compile
  // time; floats fall through to the 0 below.
  if constexpr (whole) {
    switch (op) {
      case Op::Mod:
        return fit(wx % (wy == 0 ? 1 : wy));
      case Op::BitAnd:
        return x & y;
      case Op::BitOr:
        return x | y;
      case Op::BitXor:
        return x ^ y;
      case Op::Shl:
        // The count is taken modulo 32, so 1 << 33 gives 2. Shifting as unsigned keeps bits pushed
        // out of the top from being undefined behaviour.
        return wrap(static_cast<long long>(static_cast<unsigned>(x) << (y & 31)));
      case Op::Shr:
        return x >> (y & 31);
      default:
        break;
    }
  }
  return 0;
}

// Whether `item` is one of the comma items of `list`.
bool member(const ZxString& item, const ZxString& list) {
  ZxStringList items;
  ZxExpression::split(list, items);
  return items.find(item) >= 0;
}

// Used as soon as one operand is a text. The operands are not const because stringvalue() writes a
// number's digits into its text field before the comparison. "b" in "a,b" gives 1, and "a,b" has
// "b" is the same test with the sides swapped.
int stringOp(Op op, ZxScalar& a, ZxScalar& b) {
  switch (op) {
    case Op::And:
      return a.integervalue() != 0 && b.integervalue() != 0;
    case Op::Or:
      return a.integervalue() != 0 || b.integervalue() != 0;
    case Op::Eq:
      return a.stringvalue() == b.stringvalue();
    case Op::Ne:
      return a.stringvalue() != b.stringvalue();
    case Op::In:
      return member(a.stringvalue(), b.stringvalue());
    case Op::Has:
      return member(b.stringvalue(), a.stringvalue());
    default:
      break;  // texts have no arithmetic and no ordering
  }
  return 0;
}
}  // namespace

ZxScalar::ZxScalar(const ZxString& text) {
  value(text);
}

void ZxScalar::value(const ZxString& text) {
  // The integer test comes first, so a text that passes it never becomes a float. The empty text
  // stays a text.
  if (text.length() > 0 && text.isinteger()) {
    setInteger(text.integervalue());
  } else if (text.length() > 0 && text.isfloat()) {
    setFloat(text.floatvalue());
  } else {
    _kind = kString;
    _text = text;
  }
}

int ZxScalar::integervalue() const {
  switch (_kind) {
    case kInteger:
      return _integer;
    case kFloat:
      // Out of range (and NaN) would be undefined; saturate instead.
      if (std::isnan(_float)) return 0;
      // A float cannot hold 2147483647, so the limit is the next power of two, which it holds
      // exactly.
      if (_float >= 2147483648.0f) return 2147483647;
      if (_float <= -2147483648.0f) return -2147483647 - 1;
      return static_cast<int>(_float);
    case kString:
      return _text.integervalue();
  }
  return 0;
}

float ZxScalar::floatvalue() const {
  switch (_kind) {
    case kInteger:
      return static_cast<float>(_integer);
    case kFloat:
      return _float;
    case kString:
      return _text.floatvalue();
  }
  return 0.0f;
}

// setInteger() and setFloat() leave the text field stale, so it is rewritten here on every call
// for a number. The reference is to that field, and a later change of this value shows through it.
ZxString& ZxScalar::stringvalue() {
  if (_kind == kInteger)
    _text.copy(_integer);
  else if (_kind == kFloat)
    _text.copy(_float);
  return _text;
}

void ZxScalar::eval(const ZxString& op, ZxScalar& a, ZxScalar& b, ZxScalar& result) {
  Op o = lookup(op);
  // The kinds are numbered from integer over float to text, so the larger one can represent both
  // operands: 1 + 0.5 is computed as floats and gives 1.5. Comparisons of floats also give a
  // float, 1.0 or 0.0, while texts give an integer.
  int mode = a._kind > b._kind ? a._kind : b._kind;
  if (mode == kInteger)
    result.setInteger(numberOp(o, a._integer, b._integer));
  else if (mode == kFloat)
    result.setFloat(numberOp(o, a.floatvalue(), b.floatvalue()));
  else
    result.setInteger(stringOp(o, a, b));
}

// On numbers, an operator that neither negates nor inverts gives 0. Negating -2147483648 is done
// wide and wraps back to the same value.
void ZxScalar::eval(const ZxString& op, ZxScalar& a, ZxScalar& result) {
  bool negate = is(op, "-") || is(op, "--");
  bool invert = is(op, "!") || is(op, "not");
  if (a._kind == kInteger)
    result.setInteger(invert   ? a._integer == 0
                      : negate ? wrap(-static_cast<long long>(a._integer))
                               : 0);
  else if (a._kind == kFloat)
    result.setFloat(invert ? (a._float == 0.0f ? 1.0f : 0.0f) : negate ? -a._float : 0.0f);
  else
    result._kind = kString;
}

// The walks over expression trees. Every occurrence of a name is resolved anew, the right
// operand before the left one, and both are always evaluated.
void ZxExpression::eval(ZxScalar& result) const {
  // The first source present wins: the leaf's own value, the reference, the callback, and at last
  // the name itself as the text. Whatever text comes back is read again by value(), so a resolved
  // "12" takes part as the integer 12.
  if (isleaf()) {
    if (_value.length() > 0) {
      result.value(_value);
    } else if (_ref) {
      ZxString out;
      _ref->value(_name, out);
      result.value(out);
    } else if (_valuecb) {
      ZxString out;
      _valuecb(_name, out);
      result.value(out);
    } else {
      result.value(_name);
    }
    return;
  }
  // A missing operand leaves the result as the caller passed it. For a nested node that is a fresh
  // ZxScalar, so it counts as the integer 0.
  if (!_b) return;
  ZxScalar right;
  _b->eval(right);
  if (isunary(_op)) {
    ZxScalar::eval(_op, right, result);
    return;
  }
  if (!_a) return;
  ZxScalar left;
  _a->eval(left);
  ZxScalar::eval(_op, left, right, result);
}

bool ZxExpression::isvalid() const {
  // Asks the sources in the same order as eval(), so keep the two in step. A leaf with nothing to
  // check it against is valid, and so is a missing operand.
  if (isleaf()) {
    if (_value.length() > 0) return true;
    if (_ref) return _ref->isknown(_name);
    if (_valid) return _valid(_name) != 0;
    return true;
  }
  if (!_b) return true;
  if (!_b->isvalid()) return false;
  if (isunary(_op)) return true;
  return !_a || _a->isvalid();
}

void ZxExpression::variables(ZxStringList& names) const {
  // Each node is tested for itself: without a reference, nothing below it is listed.
  if (!_ref) return;
  if (isleaf() && _ref->isvariable(_name)) {
    names.append(new ZxString(_name));
    return;
  }
  if (_b) _b->variables(names);
  if (_a && !isunary(_op)) _a->variables(names);
}
