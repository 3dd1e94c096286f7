/*
 * Builds, reads and writes package trees made of plain C structs, in the compact text and in an
 * indented XML form. The two reader classes turn text into nodes from zx_package_new(), and the
 * two writers append to one shared output string whose buffer is handed to the caller. Names,
 * values and child arrays come from malloc and the nodes from new, so destroy() is the counterpart
 * for a whole subtree. The exported functions check their arguments for null and leave the work to
 * the internal helpers.
 */
#include "ZxPackageApi.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ZxFile.h"

// Trees may nest as deep as their text does: every walk below keeps its own stack instead of
// recursing, so no input can exhaust the call stack.

namespace {

using Node = _zx_package_pack;

// The output text of the last writing call.
std::string g_cache;

// Swapping with a temporary gives the memory back, which clear() need not do. Pointers handed out
// earlier are invalid from here on.
void discard() {
  std::string().swap(g_cache);
}

bool special(char c) {
  return c == '(' || c == ')' || c == '=' || c == '\\';
}

void escapeInto(const char* s, int n, std::string& out) {
  for (int i = 0; i < n; ++i) {
    if (special(s[i])) out += '\\';
    out += s[i];
  }
}

// Replaces *field by a copy of n bytes; an empty text is stored as none.
void assign(char*& field, int& length, const char* s, int n) {
  // The copy is made before the old text is freed. A failed allocation therefore leaves field and
  // length as they were, and s may point into the old text, as when a node's name is set to its
  // own current name.
  char* fresh = nullptr;
  if (n > 0) {
    fresh = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
    if (!fresh) return;
    std::memcpy(fresh, s, static_cast<size_t>(n));
    // The closing zero makes the field usable as a C string; length does not count it.
    fresh[n] = 0;
  }
  std::free(field);
  field = fresh;
  length = n;
}

bool push(Node* node, Node* child) {
  // The array grows to 4, 8, 16 places and so on, so a long run of pushes moves it only rarely.
  if (node->child_count == node->child_capacity) {
    int cap = node->child_capacity < 4 ? 4 : node->child_capacity * 2;
    if (node->child_capacity > (1 << 29)) return false;
    void* grown = std::realloc(node->children, sizeof(Node*) * static_cast<size_t>(cap));
    // When realloc fails, the old array is still valid, and the node keeps the children it had.
    if (!grown) return false;
    node->children = static_cast<Node**>(grown);
    node->child_capacity = cap;
  }
  node->children[node->child_count++] = child;
  return true;
}

void destroy(Node* root) {
  std::vector<Node*> stack{root};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    // The children go on the stack before their array is freed, since the array is the only way to
    // reach them.
    for (int i = 0; i < n->child_count; ++i) stack.push_back(n->children[i]);
    std::free(n->name);
    std::free(n->value);
    std::free(n->children);
    delete n;
  }
}

// Adds child to node, or destroys it when no place can be had.
void adopt(Node* node, Node* child) {
  if (!push(node, child)) destroy(child);
}

// Each stack entry holds a node and the index of its next child. For "(a=1(b=2))", entering a
// writes "(a=1", entering b writes "(b=2", and each pop adds one ")".
void compactInto(const Node* root, std::string& out) {
  std::vector<std::pair<const Node*, int>> stack;
  auto enter = [&](const Node* n) {
    out += '(';
    escapeInto(n->name, n->name_len, out);
    out += '=';
    escapeInto(n->value, n->value_len, out);
    stack.emplace_back(n, 0);
  };
  enter(root);
  while (!stack.empty()) {
    auto& [n, next] = stack.back();
    if (next < n->child_count) {
      // enter() may move the stack's storage and leave n and next dangling. The index is therefore
      // advanced before the call, and the loop fetches both again afterwards.
      enter(n->children[next++]);
      continue;
    }
    out += ')';
    stack.pop_back();
  }
}

// A node without children becomes a scalar with its value. One with children becomes a hash or an
// array, and its own value is not written.
void xmlInto(const Node* root, std::string& out) {
  auto tabs = [&](size_t depth) { out.append(depth, '\t'); };
  auto nameattr = [&](const Node* n) {
    if (n->name_len <= 0) return;
    out += " name = \"";
    escapeInto(n->name, n->name_len, out);
    out += '"';
  };
  // Reads the first child, so it may be called only for nodes that have one.
  auto hash = [](const Node* n) { return n->children[0]->name_len > 0; };
  std::vector<std::pair<const Node*, int>> stack;  // containers being written
  auto enter = [&](const Node* n) {
    // The number of open containers is the depth: the root gets no tab, its children get one.
    tabs(stack.size());
    if (n->child_count == 0) {
      out += "<scalar";
      nameattr(n);
      out += '>';
      escapeInto(n->value, n->value_len, out);
      out += "</scalar>\n";
      return;
    }
    out += hash(n) ? "<hash" : "<array";
    nameattr(n);
    out += ">\n";
    stack.emplace_back(n, 0);
  };
  enter(root);
  while (!stack.empty()) {
    auto& [n, next] = stack.back();
    if (next < n->child_count) {
      enter(n->children[next++]);
      continue;
    }
    // The references into the stack end with the pop, so the node is copied out first. After the
    // pop the stack size gives the same indentation as the start tag had.
    const Node* done = n;
    stack.pop_back();
    tabs(stack.size());
    out += hash(done) ? "</hash>\n" : "</array>\n";
  }
}

// The length up to the first zero byte, or n when there is none.
int textLength(const char* bytes, int n) {
  const void* nul = std::memchr(bytes, 0, static_cast<size_t>(n));
  return nul ? static_cast<int>(static_cast<const char*>(nul) - bytes) : n;
}

// ---- compact text

class CompactReader {
 public:
  CompactReader(const char* s, int n) : _s(s), _n(n) {}

  Node* read() {
    Node* root = zx_package_new();
    // Text that does not start with "(" gives an empty root, not null.
    if (_pos >= _n || _s[_pos] != '(') return root;
    head(root);
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
      // At the end of the text every pass closes one more open node, so unclosed nodes stay in the
      // tree with what was read.
      if (_pos < _n && _s[_pos] != ')') {
        if (_s[_pos] != '(') {
          ++_pos;  // a stray byte between children
          continue;
        }
        Node* child = zx_package_new();
        // The child joins its parent before its text is read, so the root owns it from the start.
        // If there is no room for it, reading stops and the tree built so far is returned.
        if (!push(stack.back(), child)) {
          destroy(child);
          break;
        }
        head(child);
        stack.push_back(child);
        continue;
      }
      if (_pos < _n) ++_pos;  // the ")"
      stack.pop_back();
    }
    return root;
  }

 private:
  // "(", the name, "=" and the value of the node at the read position.
  void head(Node* node) {
    // The caller has already checked that a "(" stands here.
    ++_pos;
    std::string text;
    escaped(text, [](char c) { return c == '='; });
    assign(node->name, node->name_len, text.data(), static_cast<int>(text.size()));
    if (_pos < _n) ++_pos;  // the "="
    text.clear();
    escaped(text, [](char c) { return c == '(' || c == ')'; });
    assign(node->value, node->value_len, text.data(), static_cast<int>(text.size()));
  }

  template <class Stop>
  void escaped(std::string& out, Stop stop) {
    while (_pos < _n && !stop(_s[_pos])) {
      if (_s[_pos] == '\\') {
        if (_pos + 1 < _n) out += _s[_pos + 1];
        _pos += 2;
        continue;
      }
      out += _s[_pos++];
    }
    // A lone backslash at the end steps one past the text; the position is pulled back so that
    // later checks hold.
    if (_pos > _n) _pos = _n;
  }

  const char* _s;
  int _n;
  int _pos = 0;
};

// ---- XML form

class XmlReader {
 public:
  XmlReader(const char* s, int n) : _s(s), _n(n) {}

  // For "<array><scalar>1</scalar></array>", open() reports the root as a container, then the
  // scalar as read, then nothing at "</array>". That marks the root as ending, and end() takes its
  // end tag.
  Node* read() {
    Node* root = zx_package_new();
    // A root that is no container is returned at once with the name and value it received.
    if (open(root) != kContainer) return root;
    struct Frame {
      Node* node;
      bool ending;  // its children are read; its end tag is next
    };
    std::vector<Frame> stack{{root, false}};
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (!top.ending) {
        // A node is made before it is known whether a child follows; open() fills it, and it is
        // destroyed when there was none.
        Node* child = zx_package_new();
        Result r = open(child);
        if (r == kContainer) {
          // An open container is held by the stack alone and joins its parent only after its end
          // tag has been read.
          stack.push_back({child, false});
        } else if (r == kRead) {
          adopt(top.node, child);
        } else {
          destroy(child);
          top.ending = true;
        }
        continue;
      }
      bool closed = end();
      Node* done = top.node;
      stack.pop_back();
      if (stack.empty()) break;  // the root is returned whatever it holds
      if (closed) {
        adopt(stack.back().node, done);
      } else {
        // A container without an end tag is dropped with all its children:
        // "<array><array><scalar>1</scalar>" gives a root array with no children. The parent then
        // looks for its own end tag.
        destroy(done);  // unread: its parent's children end here
        stack.back().ending = true;
      }
    }
    return root;
  }

 private:
  enum Result { kUnread, kRead, kContainer };

  static bool blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
  void blanks() {
    while (_pos < _n && blank(_s[_pos])) ++_pos;
  }
  template <class Stop>
  std::string until(Stop stop) {
    int start = _pos;
    while (_pos < _n && !stop(_s[_pos])) ++_pos;
    return std::string(_s + start, static_cast<size_t>(_pos - start));
  }

  // The start tag, with a scalar's value and end tag; a container's children are left to read.
  Result open(Node* node) {
    blanks();
    if (_pos >= _n || _s[_pos] != '<') return kUnread;
    // An end tag is left unread here, because end() has to find it at this position.
    if (_pos + 1 < _n && _s[_pos + 1] == '/') return kUnread;
    ++_pos;
    blanks();
    std::string element = until([](char c) { return blank(c) || c == '>'; });
    // Each pass uses at least one byte: an attribute name can be empty only in front of "=", which
    // is then skipped. The loop therefore always ends.
    for (;;) {
      blanks();
      if (_pos >= _n || _s[_pos] == '>') break;
      std::string attribute = until([](char c) { return blank(c) || c == '=' || c == '>'; });
      blanks();
      std::string value;
      if (_pos < _n && _s[_pos] == '=') {
        ++_pos;
        blanks();
        if (_pos < _n && (_s[_pos] == '"' || _s[_pos] == '\'')) {
          char quote = _s[_pos++];
          // Inside quotes only the same quote mark ends the value, so blanks, "=" and ">" may
          // appear in it.
          value = until([quote](char c) { return c == quote; });
          if (_pos < _n) ++_pos;
        } else {
          value = until([](char c) { return blank(c) || c == '=' || c == '>'; });
        }
      }
      // Other attributes are read and dropped; if the name is given twice, the later one stays.
      if (attribute == "name")
        assign(node->name, node->name_len, value.data(), static_cast<int>(value.size()));
    }
    if (_pos < _n) ++_pos;  // the ">"
    if (element == "scalar") {
      // Blanks in front of a value are lost and those behind it are kept: "<scalar> a </scalar>"
      // gives "a ".
      blanks();
      std::string value = until([](char c) { return c == '<'; });
      assign(node->value, node->value_len, value.data(), static_cast<int>(value.size()));
      // Without an end tag the scalar counts as unread, and read() destroys it unless it is the
      // root.
      return end() ? kRead : kUnread;
    }
    if (element == "array" || element == "hash") {
      // Text before a container's first tag is skipped. Between later children only blanks are, so
      // other text there ends the list of children.
      until([](char c) { return c == '<'; });
      return kContainer;
    }
    return kRead;  // another element: its name is accepted and nothing more of it is read
  }

  // "</", any name, up to and past ">"; the name is not compared with the element's.
  bool end() {
    blanks();
    if (_pos + 1 >= _n || _s[_pos] != '<' || _s[_pos + 1] != '/') return false;
    _pos += 2;
    until([](char c) { return c == '>'; });
    if (_pos < _n) ++_pos;
    return true;
  }

  const char* _s;
  int _n;
  int _pos = 0;
};

}  // namespace

extern "C" {

_zx_package_pack* zx_package_new() {
  // The braces zero every field. The rest relies on this: free() and realloc() accept the null
  // pointers, and the first push() sees a capacity of 0.
  return new Node{};
}

int zx_package_set_name(_zx_package_pack* node, const char* text) {
  if (!node || !text) return 0;
  assign(node->name, node->name_len, text, static_cast<int>(std::strlen(text)));
  // An empty text is kept as an empty name rather than none.
  if (!node->name) node->name = static_cast<char*>(std::calloc(1, 1));
  return 1;
}

const char* zx_package_get_name(const _zx_package_pack* node) {
  // Also null for a node whose name was never set or was read as empty.
  return node ? node->name : nullptr;
}

int zx_package_name_len(const _zx_package_pack* node) {
  return node ? node->name_len : 0;
}

int zx_package_set_value(_zx_package_pack* node, const char* text) {
  if (!node || !text) return 0;
  assign(node->value, node->value_len, text, static_cast<int>(std::strlen(text)));
  if (!node->value) node->value = static_cast<char*>(std::calloc(1, 1));
  return 1;
}

const char* zx_package_get_value(const _zx_package_pack* node) {
  return node ? node->value : nullptr;
}

int zx_package_value_len(const _zx_package_pack* node) {
  return node ? node->value_len : 0;
}

int zx_package_destroy(_zx_package_pack* node) {
  if (!node) return 0;
  // Only the subtree is freed; a parent that still lists this node is not updated, so the node
  // must not be in another tree.
  destroy(node);
  discard();
  return 1;
}

int zx_package_list_len(const _zx_package_pack* node) {
  return node ? node->child_count : 0;
}

_zx_package_pack* zx_package_list_get(const _zx_package_pack* node, int index) {
  if (!node || index < 0 || index >= node->child_count) return nullptr;
  // The child still belongs to node and lives no longer than it does.
  return node->children[index];
}

int zx_package_list_push(_zx_package_pack* node, _zx_package_pack* child) {
  if (!node || !child) return 0;
  // On 0 the child stays with the caller. A child must have one parent only, or destroying both
  // trees would free it twice.
  return push(node, child) ? 1 : 0;
}

const char* zx_package_compact(const _zx_package_pack* node) {
  if (!node) return nullptr;
  discard();
  compactInto(node, g_cache);
  return g_cache.c_str();
}

const char* zx_package_xml_compact(const _zx_package_pack* node) {
  if (!node) return nullptr;
  discard();
  xmlInto(node, g_cache);
  return g_cache.c_str();
}

_zx_package_pack* zx_package_expand(const char* text) {
  if (!text || !*text) return nullptr;
  return CompactReader(text, static_cast<int>(std::strlen(text))).read();
}

_zx_package_pack* zx_package_xml_expand(const char* text) {
  if (!text || !*text) return nullptr;
  return XmlReader(text, static_cast<int>(std::strlen(text))).read();
}

_zx_package_pack* zx_package_recover(const char* path) {
  if (!path) return nullptr;
  ZxString text = ZxFile::load(path);
  // The tree holds its own copies of all names and values, so the loaded text may go away on
  // return.
  return zx_package_expand(text.value());
}

int zx_package_archive(const _zx_package_pack* node, const char* path) {
  if (!node || !path) return 0;
  discard();
  compactInto(node, g_cache);
  // The size is passed along, so the closing zero is not part of what is saved.
  return ZxFile::save(path, g_cache.data(), static_cast<int>(g_cache.size())) ? 1 : 0;
}

}  // extern "C"

_zx_package_pack* zx_package_expand_bytes(const char* bytes, int n) {
  if (!bytes || n <= 0) return nullptr;
  // The buffer needs no closing zero. A zero byte in it ends the text early, and one at the very
  // start counts as an empty text and gives null.
  n = textLength(bytes, n);
  if (n == 0) return nullptr;
  return CompactReader(bytes, n).read();
}

_zx_package_pack* zx_package_xml_expand_bytes(const char* bytes, int n) {
  if (!bytes || n <= 0) return nullptr;
  n = textLength(bytes, n);
  if (n == 0) return nullptr;
  return XmlReader(bytes, n).read();
}
