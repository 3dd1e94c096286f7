#include "ZxExpression.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "ZxReference.h"
#include "ZxStringHash.h"

namespace {

using sv = std::string_view;

sv view(const ZxString& s) {
  return sv(s.value(), static_cast<size_t>(s.length()));
}

bool isws(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void put(ZxStringList& list, ZxString* item) {
  if (!list.append(item)) delete item;
}

void put(ZxStringList& list, const char* s, int n) {
  put(list, new ZxString(s, n));
}

void release(ZxReference* r) {
  if (!r) return;
  r->decrement();
  if (r->count() <= 0) delete r;
}

// A quoted text starting at the quote at pos: the bytes up to the next quote of the same kind,
// a backslash making the byte after it ordinary (a final backslash stays). Returns the position
// after the closing quote, or the end when the quote is never closed.
int readQuoted(const char* s, int n, int pos, ZxString& out) {
  const char q = s[pos++];
  while (pos < n) {
    int run = pos;
    while (run < n && s[run] != q && s[run] != '\\') ++run;
    out.append(s + pos, run - pos);
    if (run >= n) return n;
    if (s[run] == q) return run + 1;
    if (run + 1 < n) {
      out.append(s[run + 1]);
      pos = run + 2;
    } else {
      out.append('\\');
      return n;
    }
  }
  return pos;
}

// How a tokenizer cuts a text. Whitespace only separates tokens. A quoted text is one token
// without its quotes, a braced group one token without its outer braces, a byte of `alone` a
// token of its own; with `operators` a comparison or logic sign takes its second byte along
// ("<=", "!=", "&&"). Any other byte starts a word that runs to whitespace or a byte of `stops`.
struct Cut {
  sv alone;
  sv stops;
  bool quotes = false;
  bool braces = false;
  bool operators = false;

  bool endsWord(char c) const { return isws(c) || stops.find(c) != sv::npos; }
};

// The expression language's operators and groups, with words ending at any of their bytes.
constexpr Cut kExpressionCut{
    .alone = "()*+-/:?", .stops = "!\"&'()*+-/:<=>?|", .quotes = true, .operators = true};
// Callback conditions: words and quoted names, grouped by parentheses.
constexpr Cut kCallbackCut{.alone = "()", .stops = "\"'()", .quotes = true};
// Values: as callback conditions, with commas between items and braces around whole texts.
constexpr Cut kValueCut{.alone = ",()", .stops = "\"'()", .quotes = true, .braces = true};
// Frame ranges: words around bracketed steps; quotes are ordinary bytes.
constexpr Cut kRangeCut{.alone = "[]", .stops = "[]"};

// The length of the operator sign at pos, 0 when the byte starts none.
int operatorLength(const char* s, int n, int pos) {
  const char c = s[pos];
  const char d = pos + 1 < n ? s[pos + 1] : 0;
  switch (c) {
    case '<':
    case '=':
    case '>':
      return d == '<' || d == '=' || d == '>' ? 2 : 1;
    case '!':
      return d == '=' ? 2 : 1;
    case '&':
    case '|':
      return d == c ? 2 : 1;
    default:
      return 0;
  }
}

// A braced group starting at the brace at pos: the bytes up to the brace that closes it, inner
// groups included. Returns the position after the closing brace, or the end when it is never
// closed.
int readBraced(const char* s, int n, int pos, ZxStringList& tokens) {
  int depth = 1;
  int end = pos + 1;
  for (; end < n; ++end) {
    if (s[end] == '{') ++depth;
    if (s[end] == '}' && --depth == 0) break;
  }
  put(tokens, s + pos + 1, end - pos - 1);
  return end < n ? end + 1 : n;
}

void cut(const ZxString& text, const Cut& how, ZxStringList& tokens) {
  const char* s = text.value();
  const int n = text.length();
  int pos = 0;
  while (pos < n) {
    const char c = s[pos];
    if (isws(c)) {
      ++pos;
    } else if (how.quotes && (c == '"' || c == '\'')) {
      auto* token = new ZxString;
      pos = readQuoted(s, n, pos, *token);
      put(tokens, token);
    } else if (how.braces && c == '{') {
      pos = readBraced(s, n, pos, tokens);
    } else {
      int len = how.operators ? operatorLength(s, n, pos) : 0;
      if (len == 0 && how.alone.find(c) != sv::npos) len = 1;
      if (len == 0) {
        len = 1;
        while (pos + len < n && !how.endsWord(s[pos + len])) ++len;
      }
      put(tokens, s + pos, len);
      pos += len;
    }
  }
}

constexpr sv kOperators[] = {"+",   "add", "-",  "sub", "*",   "mul", "/",   "div", "%",
                             "mod", "&",   "|",  "^",   "xor", "<<",  "ls",  ">>",  "rs",
                             "=",   "==",  "eq", "!=",  "ne",  "<>",  "<",   "lt",  ">",
                             "gt",  "<=",  "le", ">=",  "ge",  "=~",  "in",  "has", "&&",
                             "and", "||",  "or", "!",   "not", "min", "max", ";",   ":"};
static_assert(std::size(kOperators) == 45);

bool among(sv t, std::initializer_list<sv> set) {
  for (sv s : set)
    if (s == t) return true;
  return false;
}

enum class Notation { kInfix, kPrefix, kPostfix };

}  // namespace

// Holds the trees of a parse in progress with their depths, and hands the finished tree to
// the root.
class ZxExpression::Builder {
 public:
  Builder(const ZxExpression& root, Notation notation) : _root(root), _notation(notation) {}
  ~Builder() {
    for (ZxExpression* t : _trees) delete t;
  }

  void leaf(const ZxString& name) {
    ZxExpression* e = _root._spawn();
    e->_name = name;
    push(e, 1);
  }

  void combine(const ZxString& op) {
    ZxExpression* e = _root._spawn();
    e->_op = op;
    int d1 = 0, d2 = 0;
    if (isunary(op)) {
      e->_b = pop(d1);
    } else {
      ZxExpression* first = pop(d1);
      ZxExpression* second = pop(d2);
      if (_notation == Notation::kPrefix) {
        e->_a = first, e->_b = second;
      } else {
        e->_b = first, e->_a = second;
      }
      if (_notation != Notation::kInfix && !second) _failed = true;
    }
    push(e, 1 + std::max(d1, d2));
  }

  bool toodeep() const { return _toodeep; }

  bool finish(ZxExpression& root) {
    if (_toodeep || _trees.empty()) return false;
    root._adopt(_trees.front());
    _trees.erase(_trees.begin());
    return _trees.empty() && !_failed;
  }

 private:
  void push(ZxExpression* e, int depth) {
    if (depth > maxDepth) _toodeep = true;
    _trees.push_back(e);
    _depths.push_back(depth);
  }

  ZxExpression* pop(int& depth) {
    if (_trees.empty()) return nullptr;
    ZxExpression* e = _trees.back();
    depth = _depths.back();
    _trees.pop_back();
    _depths.pop_back();
    return e;
  }

  const ZxExpression& _root;
  Notation _notation;
  std::vector<ZxExpression*> _trees;
  std::vector<int> _depths;
  bool _failed = false;
  bool _toodeep = false;
};

ZxExpression::~ZxExpression() {
  release(_ref);
  // Iterative, so that no tree is too deep to free; nodes go in the order a recursive
  // delete of a, then b, would take.
  if (!_a && !_b) return;
  std::vector<ZxExpression*> pending;
  if (_b) pending.push_back(_b);
  if (_a) pending.push_back(_a);
  while (!pending.empty()) {
    ZxExpression* e = pending.back();
    pending.pop_back();
    if (e->_b) pending.push_back(e->_b);
    if (e->_a) pending.push_back(e->_a);
    e->_a = e->_b = nullptr;
    delete e;
  }
}

namespace {

// Visits a node and every node below it, without recursion.
template <class F>
void eachNode(ZxExpression* top, F f) {
  std::vector<ZxExpression*> pending{top};
  while (!pending.empty()) {
    ZxExpression* e = pending.back();
    pending.pop_back();
    f(e);
    if (e->b()) pending.push_back(e->b());
    if (e->a()) pending.push_back(e->a());
  }
}

}  // namespace

void ZxExpression::validreq(ValidCallback f) {
  eachNode(this, [f](ZxExpression* e) { e->_valid = f; });
}

void ZxExpression::valuereq(ValueCallback f) {
  eachNode(this, [f](ZxExpression* e) { e->_valuecb = f; });
}

void ZxExpression::reference(ZxReference* r) {
  eachNode(this, [r](ZxExpression* e) {
    // Count the new holder first, so that handing a node the reference it already holds
    // cannot free it; the one it held before is let go, not leaked.
    if (r) r->increment();
    ZxReference* old = e->_ref;
    e->_ref = r;
    release(old);
  });
}

void ZxExpression::display(int indent) const {
  std::vector<std::pair<const ZxExpression*, int>> pending{{this, indent}};
  ZxString line;
  while (!pending.empty()) {
    auto [e, in] = pending.back();
    pending.pop_back();
    line.clear();
    for (int i = 0; i < in; ++i) line.append(' ');
    line += e->isleaf() ? e->_name : e->_op;
    line.append('\n');
    std::fwrite(line.value(), 1, static_cast<size_t>(line.length()), stdout);
    if (e->isleaf()) continue;
    if (e->_b) pending.emplace_back(e->_b, in + 2);
    if (e->_a) pending.emplace_back(e->_a, in + 2);
  }
  std::fflush(stdout);
}

int ZxExpression::precedence(const ZxString& token) {
  const sv t = view(token);
  if (among(t, {",", ";"})) return 1024;
  if (among(t, {"(", ")"})) return 256;
  if (among(t, {"--", "!", "not"})) return 128;
  if (among(t, {"/", "*", "div", "mul", "%", "mod"})) return 64;
  if (among(t, {"+", "-", "add", "sub"})) return 32;
  if (among(t, {"&", "|", "^", "xor"})) return 16;
  if (among(t, {"=", "==", "eq", "<>", "=~", "!=", "ne", "<", "lt", ">", "gt", "<=", "le",
                ">=", "ge", "in", "has"}))
    return 8;
  if (among(t, {"&&", "and", "||", "or"})) return 4;
  if (among(t, {"<<", ">>", "rs", "ls"})) return 2;
  return 1;
}

bool ZxExpression::isoperator(const ZxString& token) {
  const sv t = view(token);
  if (t.empty() || t.size() > 3) return false;
  for (sv o : kOperators)
    if (o == t) return true;
  return false;
}

bool ZxExpression::isunary(const ZxString& op) {
  return among(view(op), {"not", "!", "--"});
}

ZxExpression* ZxExpression::_spawn() const {
  ZxExpression* e = new ZxExpression;
  e->_valuecb = _valuecb;
  e->_valid = _valid;
  e->_ref = _ref;
  if (_ref) _ref->increment();
  return e;
}

void ZxExpression::_adopt(ZxExpression* bottom) {
  // A root parsed a second time gives up its earlier operands rather than leaking them.
  ZxExpression* olda = _a;
  ZxExpression* oldb = _b;
  _a = _b = nullptr;
  delete olda;
  delete oldb;
  _op = bottom->_op;
  _value = bottom->_value;
  _name = bottom->_name;
  _a = bottom->_a;
  _b = bottom->_b;
  bottom->_a = bottom->_b = nullptr;
  delete bottom;
}

bool ZxExpression::parse(const ZxString& text, int kind) {
  ZxStringList tokens;
  tokenize(text, tokens);
  return _parse(tokens, kind);
}

bool ZxExpression::_parse(ZxStringList& tokens, int kind) {
  if (kind == 1) return _parsePostFix(tokens);
  if (kind == 2) return _parsePreFix(tokens);
  return _parseInFix(tokens);
}

bool ZxExpression::_parseInFix(ZxStringList& tokens) {
  Builder trees(*this, Notation::kInfix);
  std::vector<const ZxString*> ops;
  bool expectOperand = true;
  for (int i = 0; i < tokens.length() && !trees.toodeep(); ++i) {
    ZxString* token = tokens.get(i);
    const sv t = view(*token);
    if (t == "(") {
      ops.push_back(token);
      expectOperand = true;
      continue;
    }
    if (t == ")") {
      while (!ops.empty()) {
        const ZxString* top = ops.back();
        ops.pop_back();
        if (view(*top) == "(") break;
        trees.combine(*top);
      }
      expectOperand = false;
      continue;
    }
    if (!isoperator(*token)) {
      trees.leaf(*token);
      expectOperand = false;
      continue;
    }
    if (expectOperand) {
      if (t == "-") {
        *token = "--";
      } else if (t != "not" && t != "!") {
        trees.leaf(*token);
        expectOperand = false;
        continue;
      }
    }
    if (ops.empty() || view(*ops.back()) != "(") {
      const int p = precedence(*token);
      while (!ops.empty() && view(*ops.back()) != "(" && precedence(*ops.back()) > p) {
        trees.combine(*ops.back());
        ops.pop_back();
      }
    }
    ops.push_back(token);
    expectOperand = true;
  }
  while (!ops.empty() && !trees.toodeep()) {
    trees.combine(*ops.back());
    ops.pop_back();
  }
  return trees.finish(*this);
}

bool ZxExpression::_parsePreFix(ZxStringList& tokens) {
  Builder trees(*this, Notation::kPrefix);
  for (int i = tokens.length() - 1; i >= 0 && !trees.toodeep(); --i) {
    const ZxString& token = *tokens.get(i);
    if (isoperator(token))
      trees.combine(token);
    else
      trees.leaf(token);
  }
  return trees.finish(*this);
}

bool ZxExpression::_parsePostFix(ZxStringList& tokens) {
  Builder trees(*this, Notation::kPostfix);
  for (int i = 0; i < tokens.length() && !trees.toodeep(); ++i) {
    const ZxString& token = *tokens.get(i);
    if (isoperator(token))
      trees.combine(token);
    else
      trees.leaf(token);
  }
  return trees.finish(*this);
}

void ZxExpression::callbackparse(const ZxString& text) {
  ZxStringList tokens;
  callbacktokenize(text, tokens);
  _parseInFix(tokens);
}

void ZxExpression::valueparse(const ZxString& text) {
  ZxStringList tokens;
  valuetokenize(text, tokens);
  _parseInFix(tokens);
}

// ---- tokenizers

void ZxExpression::tokenize(const ZxString& text, ZxStringList& tokens) {
  cut(text, kExpressionCut, tokens);
}

void ZxExpression::callbacktokenize(const ZxString& text, ZxStringList& tokens) {
  cut(text, kCallbackCut, tokens);
}

void ZxExpression::valuetokenize(const ZxString& text, ZxStringList& tokens) {
  cut(text, kValueCut, tokens);
}

// ---- splitters

void ZxExpression::split(const ZxString& text, ZxStringList& items) {
  const char* s = text.value();
  const int n = text.length();
  int pos = 0;
  while (pos < n) {
    ZxString item;
    for (;;) {
      if (pos < n && s[pos] == '{') {
        int depth = 0;
        int end = pos;
        for (; end < n; ++end) {
          if (s[end] == '{') ++depth;
          if (s[end] == '}' && --depth == 0) break;
        }
        if (end < n) {
          item.append(s + pos, end + 1 - pos);
          pos = end + 1;
        } else {
          item.append(s + pos, n - pos);
          item.append('}');
          pos = n;
        }
      } else if (pos < n && (s[pos] == '"' || s[pos] == '\'')) {
        const char q = s[pos];
        int end = pos + 1;
        while (end < n && s[end] != q) end += s[end] == '\\' ? 2 : 1;
        if (end < n) {
          item.append(s + pos, end + 1 - pos);
          pos = end + 1;
        } else {
          item.append(s + pos, n - pos);
          item.append(q);
          pos = n;
        }
      }
      int end = pos;
      while (end < n && s[end] != ',' && s[end] != '"' && s[end] != '\'' && s[end] != '{') ++end;
      item.append(s + pos, end - pos);
      pos = end;
      if (pos >= n || s[pos] == ',') break;
    }
    int first = 0, last = item.length();
    while (first < last && isws(item.get(first))) ++first;
    while (last > first && isws(item.get(last - 1))) --last;
    put(items, item.value() + first, last - first);
    if (pos < n) ++pos;  // past the comma; a final comma adds no empty item
  }
}

void ZxExpression::split(const ZxString& text, ZxStringHash& hash) {
  ZxStringList items;
  split(text, items);
  for (int i = 0; i < items.length(); ++i) {
    const ZxString& item = *items.get(i);
    auto* value = new ZxString(item);
    if (!hash.set(value, item)) delete value;
  }
}

ZxStringList ZxExpression::split(const ZxString& text) {
  ZxStringList items;
  split(text, items);
  return items;
}

void ZxExpression::splitperiod(const ZxString& text, ZxString& left, ZxString& right) {
  const sv t = view(text);
  const size_t dot = t.find('.');
  if (dot == sv::npos) {
    left.append(t.data(), static_cast<int>(t.size()));
    return;
  }
  left.append(t.data(), static_cast<int>(dot));
  right.append(t.data() + dot + 1, static_cast<int>(t.size() - dot - 1));
}

bool ZxExpression::splitequal(const ZxString& text, ZxString& key, ZxString& value) {
  const char* s = text.value();
  const int n = text.length();
  int pos = 0;
  for (; pos < n && s[pos] != '='; ++pos)
    if (!isws(s[pos])) key.append(s[pos]);
  if (pos >= n) return false;
  ++pos;
  while (pos < n && isws(s[pos])) ++pos;
  value.append(s + pos, n - pos);
  return true;
}

bool ZxExpression::splitbecomes(const ZxString& text, ZxString& left, ZxString& right) {
  const char* s = text.value();
  const int n = text.length();
  int pos = 0;
  for (; pos < n && s[pos] != ':' && s[pos] != '='; ++pos)
    if (!isws(s[pos])) left.append(s[pos]);
  if (pos >= n || s[pos] == '=') return false;
  ++pos;
  while (pos < n && isws(s[pos])) ++pos;
  right.append(s + pos, n - pos);
  return true;
}

void ZxExpression::splitchar(const ZxString& text, char separator, ZxStringList& items) {
  const char* s = text.value();
  const int n = text.length();
  int start = 0;
  for (int pos = 0; pos < n; ++pos) {
    if (s[pos] != separator) continue;
    put(items, s + start, pos - start);
    start = pos + 1;
  }
  if (start < n) put(items, s + start, n - start);
}

void ZxExpression::splitslash(const ZxString& text, ZxStringList& items) {
  splitchar(text, '/', items);
}

void ZxExpression::splittab(const ZxString& text, ZxStringList& items) {
  splitchar(text, '\t', items);
}

void ZxExpression::splitspace(const ZxString& text, ZxStringList& items) {
  const char* s = text.value();
  const int n = text.length();
  int pos = 0;
  while (pos < n) {
    while (pos < n && isws(s[pos])) ++pos;
    int end = pos;
    while (end < n && !isws(s[end])) ++end;
    if (end > pos) put(items, s + pos, end - pos);
    pos = end;
  }
}

void ZxExpression::splitcomma(const ZxString& text, ZxStringList& items) {
  const char* s = text.value();
  const int n = text.length();
  ZxString item;
  int pos = 0;
  // An ordinary byte: whitespace is dropped, a comma completes the item.
  auto plain = [&](char c) {
    if (isws(c)) return;
    if (c == ',') {
      put(items, new ZxString(item));
      item.clear();
    } else {
      item.append(c);
    }
  };
  while (pos < n) {
    if (s[pos] != '[') {
      plain(s[pos++]);
      continue;
    }
    int end = pos + 1;
    while (end < n && s[end] != ']') ++end;
    end = end < n ? end + 1 : n;
    item.append(s + pos, end - pos);
    pos = end;
    // The byte right after a bracketed part is always ordinary, even a "[".
    if (pos < n) plain(s[pos++]);
  }
  if (item.length() > 0) put(items, new ZxString(item));
}

void ZxExpression::rangetokenize(const ZxString& text, ZxStringList& tokens) {
  cut(text, kRangeCut, tokens);
}

void ZxExpression::commandtokenize(const ZxString& text, ZxStringList& tokens) {
  const char* s = text.value();
  const int n = text.length();
  auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  int pos = 0;
  while (pos < n) {
    const char c = s[pos];
    int end = pos + 1;
    if (c == '(' || c == ')') {
      // one byte
    } else if (c == '"' || c == '\'') {
      while (end < n && !(s[end] == c && s[end - 1] != '\\')) ++end;
      if (end < n) ++end;
    } else if (upper(c) || c == '_') {
      while (end < n && (upper(s[end]) || s[end] == '_')) ++end;
    } else {
      while (end < n && s[end] != '(' && s[end] != ')' && !upper(s[end])) ++end;
    }
    put(tokens, s + pos, end - pos);
    pos = end;
  }
}
