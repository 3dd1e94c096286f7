/*
 * Keeps a tree of named values, writes it as compact text such as "(a=1(b=2))" and reads that text
 * back. Writing walks the tree depth first and escapes names and values. Reading moves one shared
 * position forward through the text, name first, then value, then children, and builds a scratch
 * tree that is merged into the node only once it is complete. Each node owns its children, so the
 * editing methods also decide which node gets deleted.
 */
#include "ZxPackage.h"

#include <cstdio>

#include "ZxStringList.h"

namespace {
bool special(char c) {
  return c == '(' || c == ')' || c == '=' || c == '\\';
}

// Plain bytes are copied in runs and each special byte gets a backslash in front, so "a=b" becomes
// "a\=b".
void escapeInto(const ZxString& text, ZxString& out) {
  const char* s = text.value();
  int n = text.length();
  int run = 0;  // start of the bytes not yet written
  for (int i = 0; i < n; ++i) {
    if (!special(s[i])) continue;
    out.append(s + run, i - run);
    out.append('\\');
    out.append(s[i]);
    run = i + 1;
  }
  out.append(s + run, n - run);
}

// Appends bytes from position up to the first unescaped stop byte (or the end); a backslash
// takes the next byte literally and is dropped.
template <class Stop>
void readEscaped(const ZxString& text, int& position, ZxString& out, Stop stop) {
  const char* s = text.value();
  int n = text.length();
  int p = position;
  // Each pass copies one plain run and then at most one escaped byte. For the text a\=b= the
  // passes append "a", "=" and "b", and the unescaped "=" at position 4 ends the loop.
  while (p < n && !stop(s[p])) {
    int run = p;
    while (p < n && s[p] != '\\' && !stop(s[p])) ++p;
    out.append(s + run, p - run);
    if (p < n && s[p] == '\\') {
      if (p + 1 < n) out.append(s[p + 1]);
      p += 2;
    }
  }
  // A backslash as the last byte moves p to n + 1, so the position is brought back to the end of
  // the text.
  position = p < n ? p : n;
}

// Writes by length, so a zero byte inside the text does not cut it short.
void writeBytes(const ZxString& s) {
  std::fwrite(s.value(), 1, s.length(), stdout);
}

void endLine() {
  std::fputc('\n', stdout);
  std::fflush(stdout);
}
}  // namespace

ZxPackage::ZxPackage(const ZxString& value) : _value(value) {}

ZxPackage::ZxPackage(const ZxString& name, const ZxString& value) : _name(name), _value(value) {}

ZxPackage::ZxPackage(const ZxPackage& other) : ZxBase() {
  copy(other);
}

ZxPackage& ZxPackage::operator=(const ZxPackage& other) {
  copy(other);
  return *this;
}

void ZxPackage::copy(const ZxPackage& other) {
  if (&other == this) return;
  // Copy first: other may be a node of this very subtree.
  ZxString name = other._name;
  ZxString value = other._value;
  ZxPackageList children;
  children.copy(other._children);
  _name = name;
  _value = value;
  // The old children have to stay alive until this point, because other may be one of them.
  _children.steal(children);
}

void ZxPackage::push(const ZxString& value) {
  push(new ZxPackage(value));
}

void ZxPackage::push(ZxPackage* node) {
  // Ownership passes with the call: a node that the list does not take is deleted here.
  if (node && !_children.append(node)) delete node;
}

void ZxPackage::set(const ZxString& name, const ZxString& value) {
  set(new ZxPackage(name, value));
}

void ZxPackage::set(ZxPackage* node) {
  if (!node) return;
  // The first child with the same name is replaced in its place, which keeps the order. Children
  // added through push() can share a name, and later ones stay untouched.
  for (int i = 0; i < _children.length(); ++i) {
    if (_children.get(i)->_name == node->_name) {
      set(i, node);
      return;
    }
  }
  push(node);
}

void ZxPackage::set(const ZxString& name, ZxPackage* node) {
  if (!node) return;
  node->_name = name;
  set(node);
}

void ZxPackage::set(int index, ZxPackage* node) {
  ZxPackage* old = _children.get(index);
  if (!old || !node) return;
  _children.set(index, node);
  // Putting back the node that already sits at this index must not delete it.
  if (old != node) delete old;
}

// The first child alone decides between hash and array; the names of later children are not looked
// at.
int ZxPackage::objtype() const {
  if (_children.length() == 0) return kScalar;
  return _children.get(0)->_name.length() > 0 ? kHash : kArray;
}

ZxString ZxPackage::compact() const {
  ZxString out;
  _compact(out);
  return out;
}

void ZxPackage::_compact(ZxString& out) const {
  out.append('(');
  escapeInto(_name, out);
  out.append('=');
  escapeInto(_value, out);
  for (int i = 0; i < _children.length(); ++i) _children.get(i)->_compact(out);
  out.append(')');
}

ZxString ZxPackage::_filter(const ZxString& text) const {
  ZxString out;
  escapeInto(text, out);
  return out;
}

bool ZxPackage::expand(const ZxString& text) {
  int position = 0;
  return _expand(text, position);
}

bool ZxPackage::_expand(const ZxString& text, int& position) {
  // Read into a scratch node so that refused input leaves this one as it was.
  ZxPackage read;
  // The caller's position moves only after a successful read.
  int p = position;
  if (_read(text, p, read, 0) <= 0) return false;
  // Name and value are added to what the node already holds: a node named "a" that reads "(b=1)"
  // ends up named "ab".
  _name += read._name;
  _value += read._value;
  for (int i = 0; i < read._children.length(); ++i) push(read._children.get(i));
  // These children now belong to this node, so the scratch node has to let go of them before it is
  // destroyed.
  read._children.release();
  position = p;
  return true;
}

// 1 when a node was read, 0 when there is no "(" at position (nothing consumed), -1 when the
// nesting is too deep.
int ZxPackage::_read(const ZxString& text, int& position, ZxPackage& node, int depth) {
  int n = text.length();
  if (position < 0 || position >= n || text.get(position) != '(') return 0;
  // The outermost node has depth 0, so depths 0 to 999 are read and a node at depth 1000 is
  // refused.
  if (depth >= maxDepth) return -1;
  node._expand_name(text, position);
  if (position < n) ++position;  // the "="
  node._expand_value(text, position);
  while (position < n && text.get(position) != ')') {
    if (text.get(position) != '(') {
      ++position;  // white space or stray bytes between children
      continue;
    }
    ZxPackage* child = new ZxPackage;
    // The "(" was just seen, so the result is 1 or -1. On -1 every level deletes its own
    // unfinished child, and the scratch node in _expand() frees the rest.
    if (_read(text, position, *child, depth + 1) < 0) {
      delete child;
      return -1;
    }
    node.push(child);
  }
  // The end of the text closes all open nodes, so "(a=1(b=2" reads the same as "(a=1(b=2))".
  if (position < n) ++position;  // the ")"
  return 1;
}

void ZxPackage::_expand_name(const ZxString& text, int& position) {
  if (position < 0 || position >= text.length()) return;
  ++position;  // the "("
  // Only an unescaped "=" ends a name; parentheses in front of it become part of the name.
  readEscaped(text, position, _name, [](char c) { return c == '='; });
}

void ZxPackage::_expand_value(const ZxString& text, int& position) {
  if (position < 0 || position >= text.length()) return;
  readEscaped(text, position, _value, [](char c) { return c == '(' || c == ')'; });
}

// Lists texts in document order, a node's name and value before those of its children, and leaves
// out empty ones.
void ZxPackage::_collect(ZxStringList& list) const {
  if (_name.length() > 0) list.append(new ZxString(_name));
  if (_value.length() > 0) list.append(new ZxString(_value));
  for (int i = 0; i < _children.length(); ++i) _children.get(i)->_collect(list);
}

// A node's name and value stand one column to the right of its own brackets, and each level of
// children moves one more column.
void ZxPackage::_display(int depth) const {
  if (_name.length() > 0) {
    _zx_space(depth + 1);
    writeBytes(_name);
    std::fputs(" => ", stdout);
    endLine();
  }
  if (_value.length() > 0) {
    _zx_space(depth + 1);
    writeBytes(_value);
    endLine();
  }
  if (_children.length() == 0) return;
  bool hash = objtype() == kHash;
  _zx_space(depth);
  std::fputc(hash ? '{' : '(', stdout);
  endLine();
  for (int i = 0; i < _children.length(); ++i) _children.get(i)->_display(depth + 1);
  _zx_space(depth);
  std::fputc(hash ? '}' : ')', stdout);
  endLine();
}

void _zx_space(int count) {
  for (int i = 0; i < count; ++i) std::fputc(' ', stdout);
}
