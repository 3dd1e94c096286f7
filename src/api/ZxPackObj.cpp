/*
 * Parses XML pack text with expat into a tree of nodes, each holding child nodes and text values
 * in two separate name tables. The callbacks keep a stack of open nodes: an object element pushes
 * one, and a plain element sets the current name and gathers text in the top one. When an object
 * closes, it moves into its parent under the parent's current name, so the order of these steps
 * decides where it is found. Records then look up their fields by name through element() and
 * variable().
 */
#include "ZxPackObj.h"

#include <expat.h>

#include <charconv>
#include <climits>
#include <cstring>
#include <vector>

#include "ZxPackObjList.h"

ZxPackObj::~ZxPackObj() {
  // Tear the subtree down with a work list: a deeply nested document must not run the stack out.
  std::vector<std::unique_ptr<ZxPackObj>> pending;
  auto take = [&pending](ZxPackObj& n) { n._elements._drain(pending); };
  take(*this);
  while (!pending.empty()) {
    std::unique_ptr<ZxPackObj> node = std::move(pending.back());
    pending.pop_back();
    // The children leave before the node dies, so its own destructor finds none and the recursion
    // stays one level deep.
    take(*node);
  }
}

template <class V>
void ZxPackObj::Table<V>::_drain(std::vector<V>& out) {
  for (Entry& e : _entries) out.push_back(std::move(e.second));
  _entries.clear();
}

// Scans the entries while there is no index, then probes linearly from the hash. A slot holds the
// entry's position plus one, so 0 means free and ends the search. The returned pointer may go
// stale at the next add.
template <class V>
const V* ZxPackObj::Table<V>::find(std::string_view key) const {
  if (_index.empty()) {
    for (const Entry& e : _entries)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  const size_t mask = _index.size() - 1;
  for (size_t i = NameHash{}(key)&mask;; i = (i + 1) & mask) {
    uint32_t at = _index[i];
    if (at == 0) return nullptr;
    if (_entries[at - 1].first == key) return &_entries[at - 1].second;
  }
}

// The slot count must be a power of two, as the mask replaces a modulo.
template <class V>
void ZxPackObj::Table<V>::_reindex(size_t slots) {
  _index.assign(slots, 0);
  const size_t mask = slots - 1;
  for (size_t e = 0; e < _entries.size(); ++e) {
    size_t i = NameHash{}(_entries[e].first) & mask;
    while (_index[i]) i = (i + 1) & mask;
    _index[i] = static_cast<uint32_t>(e + 1);
  }
}

template <class V>
void ZxPackObj::Table<V>::_push(std::string key, V&& value) {
  if (_entries.empty()) _entries.reserve(4);
  _entries.emplace_back(std::move(key), std::move(value));
  const size_t n = _entries.size();
  if (n < kIndexFrom) return;
  if (2 * n > _index.size()) {  // at most half full
    // Doubling up to 4n leaves a rebuilt index at most a quarter full. For example, a 33rd entry
    // in 64 slots gives 66 > 64, and the new index needs at least 132 slots, so it gets 256.
    size_t slots = 2 * kIndexFrom;
    while (slots < 4 * n) slots *= 2;
    _reindex(slots);
    return;
  }
  const size_t mask = _index.size() - 1;
  size_t i = NameHash{}(_entries.back().first) & mask;
  while (_index[i]) i = (i + 1) & mask;
  _index[i] = static_cast<uint32_t>(n);
}

// Keeps repeated names apart by a number: adding "x" three times gives "x", "x1" and "x2". The
// next number is remembered per name, so a long run of equal names does not try every suffix
// again, and a suffixed key that is already taken is stepped over.
template <class V>
void ZxPackObj::Table<V>::add(std::string_view name, V&& value) {
  if (!_taken(name)) return _push(std::string(name), std::move(value));
  if (!_next)
    _next = std::make_unique<std::unordered_map<std::string, int, NameHash, std::equal_to<>>>();
  auto it = _next->find(name);
  if (it == _next->end()) it = _next->emplace(std::string(name), 1).first;
  int& k = it->second;
  std::string key;
  for (;; ++k) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, k).ptr;
    key.assign(name);
    key.append(digits, end);
    if (!_taken(key)) break;
  }
  ++k;
  _push(std::move(key), std::move(value));
}

// These must stay below the member definitions, since an explicit instantiation covers only the
// members defined before it.
template class ZxPackObj::Table<std::unique_ptr<ZxPackObj>>;
template class ZxPackObj::Table<std::string>;

// The node still belongs to the tree; null when the name is absent.
ZxPackObj* ZxPackObj::element(const ZxString& key) const {
  const auto* p = _elements.find(std::string_view(key.value(), key.length()));
  return p ? p->get() : nullptr;
}

const std::string* ZxPackObj::variable(const ZxString& key) const {
  return _variables.find(std::string_view(key.value(), key.length()));
}

void ZxPackObj::addElement(std::string_view name, std::unique_ptr<ZxPackObj> node) {
  _elements.add(name, std::move(node));
}

void ZxPackObj::addVariable(std::string_view name, std::string&& text) {
  _variables.add(name, std::move(text));
}

namespace {

// Turns the private-use characters U+F700..U+F7FF (EF 9C..9F 80..BF) back into single bytes.
std::string unescapeBytes(std::string& text) {
  if (text.find('\xEF') == std::string::npos) return std::move(text);
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    auto c1 = static_cast<unsigned char>(text[i]);
    if (c1 == 0xEF && i + 2 < n) {
      auto c2 = static_cast<unsigned char>(text[i + 1]);
      auto c3 = static_cast<unsigned char>(text[i + 2]);
      if (c2 >= 0x9C && c2 <= 0x9F && (c3 & 0xC0) == 0x80) {
        // The second byte gives the top two bits and the third the low six: EF 9C 81 becomes 01,
        // EF 9F BF becomes FF.
        out += static_cast<char>(((c2 - 0x9C) << 6) | (c3 & 0x3F));
        i += 3;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

// Records may name an element by a number ("<2>"), which XML does not allow: such names are
// read under this prefix and handed on without it. Text never holds a raw "<", so a "<" or "</"
// before a digit always opens or closes such an element.
constexpr char kDigitPrefix[] = "_.";
constexpr size_t kDigitPrefixLen = sizeof(kDigitPrefix) - 1;

bool digitNamed(const char* text, size_t n, size_t i) {
  if (text[i] != '<') return false;
  size_t k = i + 1 < n && text[i + 1] == '/' ? i + 2 : i + 1;
  return k < n && text[k] >= '0' && text[k] <= '9';
}

// The text with every number-named tag prefixed; false when there is none.
bool prefixDigitNames(const char* text, size_t n, std::string& out) {
  size_t i = 0;
  while (i < n && !digitNamed(text, n, i)) ++i;
  if (i == n) return false;
  out.reserve(n + 16);
  out.assign(text, i);
  for (; i < n; ++i) {
    if (digitNamed(text, n, i)) {
      out += '<';
      // The slash goes before the prefix, so "</2>" turns into "</_.2>"; the loop's own step then
      // moves on to the digit.
      if (text[i + 1] == '/') out += text[++i];
      out.append(kDigitPrefix, kDigitPrefixLen);
      continue;
    }
    out += text[i];
  }
  return true;
}

// Undoes the prefix, so that a field named "2" is found under "2".
const char* elementName(const char* name) {
  if (std::strncmp(name, kDigitPrefix, kDigitPrefixLen) == 0) return name + kDigitPrefixLen;
  return name;
}

// The bottom of the stack is the root made by parse(), which no tag opens, so top() has a node to
// return.
struct Reader {
  XML_Parser parser;
  ZxPackObjList stack;
  ZxPackObj* top() const { return stack.get(stack.length() - 1); }
};

}  // namespace

// The attributes are ignored: an object's type is not checked here.
static void ZxPackStartElement(void* data, const XML_Char* name, const XML_Char**) {
  auto* r = static_cast<Reader*>(data);
  if (std::strcmp(name, "object") == 0) {
    auto* node = new ZxPackObj;
    // A refused node is still ours to free. Stopping the parser makes XML_Parse fail, so parse()
    // returns kMalformed.
    if (!r->stack.append(node)) {
      delete node;
      XML_StopParser(r->parser, XML_FALSE);
    }
    return;
  }
  ZxPackObj* top = r->top();
  top->name().assign(elementName(name));
  top->cache().clear();
}

static void ZxPackEndElement(void* data, const XML_Char* name) {
  auto* r = static_cast<Reader*>(data);
  if (std::strcmp(name, "object") == 0) {
    std::unique_ptr<ZxPackObj> node(r->stack.pop());
    ZxPackObj* parent = r->top();
    // The parent's name is still that of the enclosing element, as its end tag comes later. That
    // end tag also stores the text around the object as a variable of the same name, in the other
    // table.
    parent->addElement(parent->name(), std::move(node));
    return;
  }
  ZxPackObj* top = r->top();
  top->addVariable(top->name(), unescapeBytes(top->cache()));
  top->cache().clear();
  // An object that follows without an element of its own is filed under this name, which is where
  // unpackXML() looks for the top one.
  top->name().assign("undef_obj");
}

// Expat may deliver one text in several pieces, so they are appended until the end tag.
static void ZxPackData(void* data, const XML_Char* s, int len) {
  static_cast<Reader*>(data)->top()->cache().append(s, len);
}

int ZxPackObj::parse(const char* text, int n, std::unique_ptr<ZxPackObj>& root) {
  std::string prefixed;
  if (text && n > 0 && prefixDigitNames(text, static_cast<size_t>(n), prefixed)) {
    // Each prefix adds two bytes, so the text can outgrow the int length that XML_Parse takes.
    if (prefixed.size() > static_cast<size_t>(INT_MAX)) return kMalformed;
    text = prefixed.data();
    n = static_cast<int>(prefixed.size());
  }
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (!parser) return kNoParser;
  Reader r{parser, {}};
  r.stack.append(new ZxPackObj);
  XML_SetUserData(parser, &r);
  XML_SetElementHandler(parser, ZxPackStartElement, ZxPackEndElement);
  XML_SetCharacterDataHandler(parser, ZxPackData);
  // The whole document goes in as the final piece, so an unclosed element is an error, and so is
  // empty or null text.
  bool ok = XML_Parse(parser, text ? text : "", text && n > 0 ? n : 0, XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  if (!ok) return kMalformed;
  if (r.stack.length() != 1) return kNoParser;
  // The root is handed over only on success; on the failing paths the caller's pointer is left as
  // it was.
  root.reset(r.stack.pop());
  return kParsed;
}
