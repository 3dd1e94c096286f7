#pragma once

#include "ZxPack.h"
#include "ZxStringList.h"
#include "ZxTypes.h"

class ZxReference;
class ZxScalar;
class ZxStringHash;

// One node of an expression tree and the whole tree below it. A leaf carries a name (a
// variable, a number or a literal text); a unary node ("not", "!", "--") its operand in b; a
// binary node its operands in a (left) and b (right). The class also holds the library's
// tokenizers and text splitters, which need no node.
//
// A tree travels as an empty record: only its type id is packed.
class ZxExpression : public ZxPack {
 public:
  using ValueCallback = void (*)(const ZxString& name, ZxString& out);
  using ValidCallback = unsigned char (*)(const ZxString& name);

  // Trees made by the parsers never nest deeper than this: a text that would is refused, so
  // that the walks over a tree, which recurse, stay within the stack.
  static constexpr int maxDepth = 1000;

  ZxExpression() = default;
  ZxExpression(const ZxExpression&) = delete;
  ZxExpression& operator=(const ZxExpression&) = delete;
  ~ZxExpression() override;

  int type() const override { return zxtype::ZxExpression; }
  ZxString typeXML() const override { return "expression"; }

  const ZxString& op() const { return _op; }
  const ZxString& value() const { return _value; }
  const ZxString& name() const { return _name; }
  void op(const ZxString& s) { _op = s; }
  void value(const ZxString& s) { _value = s; }
  void name(const ZxString& s) { _name = s; }
  ZxExpression* a() const { return _a; }
  ZxExpression* b() const { return _b; }
  // Store the operand without deleting the one held before.
  void a(ZxExpression* e) { _a = e; }
  void b(ZxExpression* e) { _b = e; }

  bool isleaf() const { return _name.length() > 0; }
  bool isempty() const { return _name.length() == 0 && _b == nullptr; }

  // Set on this node and every node below it.
  void validreq(ValidCallback f);
  void valuereq(ValueCallback f);
  void reference(ZxReference* r);
  ValidCallback validcallback() const { return _valid; }
  ValueCallback valuecallback() const { return _valuecb; }
  ZxReference* reference() const { return _ref; }

  void display(int indent) const;

  // Evaluation, validity and variable names (defined with ZxScalar).
  void eval(ZxScalar& result) const;
  bool isvalid() const;
  void variables(ZxStringList& names) const;

  static int precedence(const ZxString& token);
  static bool isoperator(const ZxString& token);
  static bool isunary(const ZxString& op);

  // kind 1 postfix, 2 prefix, anything else infix. False when the text does not form exactly
  // one tree (the root then holds the first tree formed) or forms none (the root is unchanged).
  bool parse(const ZxString& text, int kind);
  bool _parse(ZxStringList& tokens, int kind);
  bool _parseInFix(ZxStringList& tokens);
  bool _parsePreFix(ZxStringList& tokens);
  bool _parsePostFix(ZxStringList& tokens);
  void callbackparse(const ZxString& text);
  void valueparse(const ZxString& text);

  // Tokenizers: append the tokens of a text to the list.
  static void tokenize(const ZxString& text, ZxStringList& tokens);
  static void callbacktokenize(const ZxString& text, ZxStringList& tokens);
  static void valuetokenize(const ZxString& text, ZxStringList& tokens);

  // Splitters: append to the given list or strings, never clearing them first.
  static void split(const ZxString& text, ZxStringList& items);
  // Each item as key with a copy of itself as value; a repeated item replaces its entry.
  static void split(const ZxString& text, ZxStringHash& hash);
  static ZxStringList split(const ZxString& text);
  static void splitperiod(const ZxString& text, ZxString& left, ZxString& right);
  static bool splitequal(const ZxString& text, ZxString& key, ZxString& value);
  static bool splitbecomes(const ZxString& text, ZxString& left, ZxString& right);
  static void splitslash(const ZxString& text, ZxStringList& items);
  static void splittab(const ZxString& text, ZxStringList& items);
  static void splitchar(const ZxString& text, char separator, ZxStringList& items);
  static void splitspace(const ZxString& text, ZxStringList& items);
  static void splitcomma(const ZxString& text, ZxStringList& items);
  static void rangetokenize(const ZxString& text, ZxStringList& tokens);
  static void commandtokenize(const ZxString& text, ZxStringList& tokens);

 private:
  class Builder;

  // A new node carrying this root's callbacks and reference.
  ZxExpression* _spawn() const;
  void _adopt(ZxExpression* bottom);

  ZxString _op;
  ZxExpression* _a = nullptr;
  ZxExpression* _b = nullptr;
  ZxString _value;
  ZxString _name;
  ValueCallback _valuecb = nullptr;
  ValidCallback _valid = nullptr;
  ZxReference* _ref = nullptr;
};
