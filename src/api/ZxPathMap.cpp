#include "ZxPathMap.h"

#include "ZxConfigFile.h"
#include "ZxPath.h"

namespace {
// Bytes a sectioned text reads as something other than part of a word.
bool special(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u <= ' ' || u >= 127 || c == '"' || c == '#' || c == '{';
}

bool bareName(const ZxString& s) {
  if (s.length() == 0) return false;
  for (int i = 0; i < s.length(); ++i) {
    char c = s.get(i);
    if (special(c) || c == ':' || c == '=' || c == '[' || c == ']' || c == '\\' || c == '}')
      return false;
  }
  return true;
}

// A to-text is read as its tokens joined back, so marks such as ":" or "\" survive bare.
bool bareValue(const ZxString& s) {
  for (int i = 0; i < s.length(); ++i)
    if (special(s.get(i))) return false;
  return true;
}

// Quoted with the reader's two escapes, so drive letters, blanks and backslashes read back.
ZxString quoted(const ZxString& s) {
  ZxString out("\"");
  for (int i = 0; i < s.length(); ++i) {
    char c = s.get(i);
    if (c == '"' || c == '\\') out.append('\\');
    out.append(c);
  }
  out.append('"');
  return out;
}
}  // namespace

const ZxFields<ZxPathMap>& ZxPathMap::fields() {
  static const ZxFields<ZxPathMap> t{
      ZxFields<ZxPathMap>::row<&ZxPathMap::_direct_map>(1, "direct_map"),
      ZxFields<ZxPathMap>::row<&ZxPathMap::_direct_list>(2, "direct_list")};
  return t;
}

void ZxPathMap::encode() {
  fields().encode(*this, *this);
}

void ZxPathMap::decode() {
  fields().decodeAll(*this, *this);
}

void ZxPathMap::copy(const ZxPathMap& o) {
  if (&o == this) return;
  _direct_map.copy(o._direct_map);
  _direct_list.copy(o._direct_list);
}

void ZxPathMap::_take(ZxConfigFile& file) {
  const ZxConfig* direct = file.config("direct");
  if (!direct) return;
  for (int i = 0; i < direct->order().length(); ++i) {
    const ZxString& from = *direct->order().get(i);
    _direct_list.append(new ZxString(from));
    _direct_map.set(new ZxString(direct->option(from)), from);
  }
}

void ZxPathMap::load(const ZxString& file) {
  ZxConfigFile f(file, 0);
  _take(f);
}

void ZxPathMap::parse(const ZxString& text) {
  ZxConfigFile f;
  f.default_section_name("direct");
  f.parse(text);
  _take(f);
}

ZxString ZxPathMap::convert() const {
  ZxString out("[direct]\n");
  ZxStringList order;
  order.copy(_direct_list);
  for (int i = 0; i < order.length(); ++i) {
    const ZxString& from = *order.get(i);
    const ZxString* to = _direct_map.get(from);
    if (!to) continue;
    out += bareName(from) ? from : quoted(from);
    out.append('=');
    out += bareValue(*to) ? *to : quoted(*to);
    out.append('\n');
  }
  return out;
}

bool ZxPathMap::addToDirectMap(const ZxString& from, const ZxString& to) {
  _direct_map.set(new ZxString(to), from);
  if (_direct_list.length() >= _direct_map.count()) return true;
  _direct_list.append(new ZxString(from));
  return true;
}

bool ZxPathMap::is_empty() const {
  return _direct_map.count() == 0;
}

// Every occurrence of each from-text, in the map's order and regardless of ASCII case, is
// replaced by its to-text; a later pair may replace an earlier one's output. Peers translate
// the same way.
ZxString ZxPath::translate(const ZxPathMap& map) const {
  ZxString out(_path);
  ZxStringList order;
  order.copy(map.directmap_keys());
  for (int i = 0; i < order.length(); ++i) {
    const ZxString* to = map.directmap().get(*order.get(i));
    if (to) out = out.replacevalue(*order.get(i), *to, 0);
  }
  return out;
}
