#include "ZxPackObj.h"

#include <expat.h>

#include <charconv>
#include <cstring>
#include <vector>

#include "ZxPackObjList.h"

ZxPackObj::~ZxPackObj() {
  // Tear the subtree down with a work list: a deeply nested document must not run the stack out.
  std::vector<std::unique_ptr<ZxPackObj>> pending;
  for (auto& e : _elements) pending.push_back(std::move(e.second));
  _elements.clear();
  while (!pending.empty()) {
    std::unique_ptr<ZxPackObj> node = std::move(pending.back());
    pending.pop_back();
    for (auto& e : node->_elements) pending.push_back(std::move(e.second));
    node->_elements.clear();
  }
}

ZxPackObj* ZxPackObj::element(const ZxString& key) const {
  auto it = _elements.find(std::string_view(key.value(), key.length()));
  return it == _elements.end() ? nullptr : it->second.get();
}

const ZxString* ZxPackObj::variable(const ZxString& key) const {
  auto it = _variables.find(std::string_view(key.value(), key.length()));
  return it == _variables.end() ? nullptr : &it->second;
}

namespace {

// Inserts under name, else under name+k for the first free k. Keys are never removed from a node,
// so every suffix below the counter stays taken and the counter only moves forward.
template <class Map, class Counters, class V>
void insertSuffixed(Map& map, Counters& next, std::string_view name, V&& value) {
  auto [it, fresh] = map.try_emplace(std::string(name));
  if (fresh) {
    it->second = std::forward<V>(value);
    return;
  }
  int& k = next.try_emplace(std::string(name), 1).first->second;
  std::string key;
  for (;; ++k) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, k).ptr;
    key.assign(name);
    key.append(digits, end);
    auto [slot, added] = map.try_emplace(key);
    if (added) {
      slot->second = std::forward<V>(value);
      ++k;
      return;
    }
  }
}

// Turns the private-use characters U+F700..U+F7FF (EF 9C..9F 80..BF) back into single bytes.
ZxString unescapeBytes(const ZxString& text) {
  const char* s = text.value();
  int n = text.length();
  const void* first = std::memchr(s, 0xEF, n);
  if (!first) return text;
  ZxString out;
  out._resize(n + 1);
  char* o = out._buffer();
  int w = 0;
  for (int i = 0; i < n;) {
    auto c1 = static_cast<unsigned char>(s[i]);
    if (c1 == 0xEF && i + 2 < n) {
      auto c2 = static_cast<unsigned char>(s[i + 1]);
      auto c3 = static_cast<unsigned char>(s[i + 2]);
      if (c2 >= 0x9C && c2 <= 0x9F && (c3 & 0xC0) == 0x80) {
        o[w++] = static_cast<char>(((c2 - 0x9C) << 6) | (c3 & 0x3F));
        i += 3;
        continue;
      }
    }
    o[w++] = s[i++];
  }
  out._setlength(w);
  return out;
}

struct Reader {
  XML_Parser parser;
  ZxPackObjList stack;
  ZxPackObj* top() const { return stack.get(stack.length() - 1); }
};

const ZxString kUndefObj("undef_obj");

}  // namespace

void ZxPackObj::addElement(std::string_view name, std::unique_ptr<ZxPackObj> node) {
  insertSuffixed(_elements, _nextElement, name, std::move(node));
}

void ZxPackObj::addVariable(std::string_view name, ZxString&& text) {
  insertSuffixed(_variables, _nextVariable, name, std::move(text));
}

static void ZxPackStartElement(void* data, const XML_Char* name, const XML_Char**) {
  auto* r = static_cast<Reader*>(data);
  if (std::strcmp(name, "object") == 0) {
    auto* node = new ZxPackObj;
    if (!r->stack.append(node)) {
      delete node;
      XML_StopParser(r->parser, XML_FALSE);
    }
    return;
  }
  ZxPackObj* top = r->top();
  top->name().copy(name);
  top->cache().clear();
}

static void ZxPackEndElement(void* data, const XML_Char* name) {
  auto* r = static_cast<Reader*>(data);
  if (std::strcmp(name, "object") == 0) {
    std::unique_ptr<ZxPackObj> node(r->stack.pop());
    ZxPackObj* parent = r->top();
    parent->addElement(std::string_view(parent->name().value(), parent->name().length()),
                       std::move(node));
    return;
  }
  ZxPackObj* top = r->top();
  top->addVariable(std::string_view(top->name().value(), top->name().length()),
                   unescapeBytes(top->cache()));
  top->cache().clear();
  top->name() = kUndefObj;
}

static void ZxPackData(void* data, const XML_Char* s, int len) {
  static_cast<Reader*>(data)->top()->cache().append(s, len);
}

int ZxPackObj::parse(const char* text, int n, std::unique_ptr<ZxPackObj>& root) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (!parser) return kNoParser;
  Reader r{parser, {}};
  r.stack.append(new ZxPackObj);
  XML_SetUserData(parser, &r);
  XML_SetElementHandler(parser, ZxPackStartElement, ZxPackEndElement);
  XML_SetCharacterDataHandler(parser, ZxPackData);
  bool ok = XML_Parse(parser, text ? text : "", text && n > 0 ? n : 0, XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  if (!ok) return kMalformed;
  if (r.stack.length() != 1) return kNoParser;
  root.reset(r.stack.pop());
  return kParsed;
}
