/*
 * Reads "name = value" text one character at a time and writes it back in a form the same reader
 * understands. load() and parse() set the text and position, _parse() walks it, and _option() and
 * _value() feed each pair to option(). Values live in _options and their order in _order; the two
 * must hold the same names, which option() and remove() see to. convert() and usetemplate() go the
 * other way, with written() choosing the quoting.
 */
#include "ZxConfig.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "ZxFile.h"

namespace {
// usetemplate() drops this line from a template and writes it anew when needed, so using earlier
// output as the template does not pile up markers.
const char* const kMarker = "# these are not included in the template";

// The line feed is left out on purpose: it ends an option, so skipping blanks must not run into
// the next line.
bool blank(char c) {
  return c == '\t' || c == '\r' || c == ' ';
}
bool high(char c) {
  // Without the cast a signed char such as 0xC3 would be -61 and pass as plain ASCII.
  return static_cast<unsigned char>(c) >= 128;
}

// A bare value is one word: the reader stops it at a blank, a line end, "#" or a byte of 128 or
// above, and reads a leading quote or brace as the start of another form.
bool bareSafe(const ZxString& v) {
  char first = v.get(0);
  if (first == '"' || first == '\'' || first == '{') return false;
  for (int i = 0; i < v.length(); ++i) {
    char c = v.get(i);
    if (c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '#' || high(c)) return false;
  }
  return true;
}

// Quoted values have no escape and end at a line feed; carriage returns are dropped.
bool quotedSafe(const ZxString& v, char quote) {
  return !v.haschar(quote) && !v.multiline();
}

// A block ends at the brace that closes its opening one; carriage returns are dropped.
bool braceSafe(const ZxString& v) {
  int depth = 0;
  for (int i = 0; i < v.length(); ++i) {
    char c = v.get(i);
    if (c == '\r') return false;
    if (c == '{') ++depth;
    // Equal counts are not enough: in "a}{b" the first brace would already close the enclosing
    // block, so a negative depth fails at once.
    if (c == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

ZxString enclosed(const ZxString& v, char open, char close) {
  ZxString out;
  out.append(open);
  out += v;
  out.append(close);
  return out;
}

// For a value no form can carry: what the reader would drop anyway (carriage returns) and the
// braces without a partner go, so the block stays one value and never spills into other lines.
ZxString balancedBlock(const ZxString& v) {
  std::string out;
  std::vector<size_t> open;
  for (int i = 0; i < v.length(); ++i) {
    char c = v.get(i);
    if (c == '\r') continue;
    // Remembers where each open brace lands in the output; those still listed at the end have no
    // partner.
    if (c == '{') open.push_back(out.size());
    if (c == '}') {
      if (open.empty()) continue;
      open.pop_back();
    }
    out.push_back(c);
  }
  // Erases from the back so that the earlier offsets stay right. For "a}b{c" the first brace is
  // skipped, the second is noted at offset 2 of "ab{c", and the result is "{abc}".
  for (auto it = open.rbegin(); it != open.rend(); ++it) out.erase(*it, 1);
  return enclosed(ZxString(out), '{', '}');
}

// Passes the length explicitly, so a zero byte inside the name does not cut the key short.
std::string key(const ZxString& s) {
  return std::string(s.value(), s.length());
}

// End (exclusive) of the template's logical line starting at pos. A line whose value opens a
// brace block runs on to the line feed after the block's closing brace, as the reader reads it.
int logicalEnd(const ZxString& t, int pos) {
  // Returns the index of the line feed, or the text length when there is none. In "a = {x\ny}\nb =
  // 1" the first line feed is at 6, but the brace at 4 closes at 8, so the result is 9.
  int n = t.length();
  int eol = pos;
  while (eol < n && t.get(eol) != '\n') ++eol;
  int eq = pos;
  while (eq < eol && t.get(eq) != '=') ++eq;
  if (eq >= eol) return eol;
  int v = eq + 1;
  while (v < eol && blank(t.get(v))) ++v;
  if (v >= eol || t.get(v) != '{') return eol;
  int depth = 0;
  int i = v;
  for (; i < n; ++i) {
    char c = t.get(i);
    if (c == '{') ++depth;
    if (c == '}' && --depth == 0) break;
  }
  while (i < n && t.get(i) != '\n') ++i;
  return i;
}

// A commented-out line keeps every physical line of a block behind "#", so the block's inner
// lines are not read as options.
ZxString commentedOut(const ZxString& line) {
  ZxString out("#");
  for (int i = 0; i < line.length(); ++i) {
    char c = line.get(i);
    out.append(c);
    if (c == '\n') out.append('#');
  }
  return out;
}
}  // namespace

const ZxFields<ZxConfig>& ZxConfig::fields() {
  static const ZxFields<ZxConfig> t{ZxFields<ZxConfig>::row<&ZxConfig::_address>(1, "address"),
                                    ZxFields<ZxConfig>::row<&ZxConfig::_order>(3, "optionlist"),
                                    ZxFields<ZxConfig>::row<&ZxConfig::_options>(0, "options"),
                                    ZxFields<ZxConfig>::row<&ZxConfig::_name>(2, "name")};
  return t;
}

ZxConfig::ZxConfig(const ZxString& path) {
  load(path);
}

ZxConfig::ZxConfig(const ZxConfig& o) : ZxPack() {
  copy(o);
}

ZxConfig& ZxConfig::operator=(const ZxConfig& o) {
  copy(o);
  return *this;
}

void ZxConfig::copy(const ZxConfig& o) {
  if (&o == this) return;
  _address.copy(o._address);
  _name = o._name;
  _options.copy(o._options);
  // A source that has options but no order list gets one built from its keys, since everything
  // that lists or writes options goes by _order.
  if (o._order.length() > 0) {
    _order.copy(o._order);
  } else {
    _order.clear();
    _options.copykeys(_order);
  }
}

void ZxConfig::encode() {
  fields().encode(*this, *this);
}

void ZxConfig::decode() {
  fields().decode(*this, *this);
}

void ZxConfig::load(const ZxString& path) {
  // On failure only _valid changes. Options already held are not cleared here or in parse(), so
  // reading a second text adds to the first and overrides equal names.
  FILE* f = std::fopen(path.value(), "rb");
  if (!f) {
    _valid = 0;
    return;
  }
  std::string bytes;
  char buf[65536];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, got);
  std::fclose(f);
  _text = ZxString(bytes);
  _pos = 0;
  _valid = 1;
  _parse();
}

bool ZxConfig::parse(const ZxString& text) {
  _pos = 0;
  _text = text;
  _valid = 1;
  return _parse();
}

bool ZxConfig::_parse() {
  while (!eof()) {
    _whitespace();
    if (eof()) break;
    char c = peek();
    // Headers and comments are told apart first, because _option() would take a "[" as part of a
    // name.
    if (c == '[')
      _header();
    else if (c == '#')
      _comment();
    else if (!_option())
      get();
  }
  return true;
}

bool ZxConfig::_whitespace() {
  while (!eof() && blank(peek())) get();
  return false;
}

bool ZxConfig::_comment() {
  if (eof() || peek() != '#') return false;
  _skipline();
  return true;
}

// Section names are thrown away, so all sections share one set of options: x = 1 under [a] and
// then x = 2 under [b] leave x at 2.
bool ZxConfig::_header() {
  if (eof() || peek() != '[') return false;
  while (!eof() && get() != ']') {
  }
  return true;
}

void ZxConfig::_skipline() {
  while (!eof() && get() != '\n') {
  }
}

bool ZxConfig::_option() {
  _whitespace();
  if (!eof() && peek() == '#') {
    _skipline();
    return false;
  }
  ZxString name;
  name.copy("");
  while (!eof()) {
    char c = get();
    if (c == '\n' || c == '#') return true;
    if (c == '=') {
      ZxString value;
      if (!_value(value)) return false;
      option(name, value);
      return true;
    }
    // Blanks are dropped anywhere in a name, not just around it, so "worker port" is stored as
    // "workerport".
    if (!blank(c)) name.append(c);
  }
  return false;
}

bool ZxConfig::_value(ZxString& out) {
  if (eof()) return false;
  _whitespace();
  ZxString v;
  v.copy("");
  char c = eof() ? 0 : peek();
  if (c == '"' || c == '\'') {
    get();
    while (!eof()) {
      char b = get();
      if (b == c) {
        // Whatever follows the closing quote on that line is ignored.
        _skipline();
        break;
      }
      // An unclosed quote ends with its line and keeps what was read. The line feed is already
      // consumed, so skipping a line here would swallow the next option.
      if (b == '\n') break;
      if (b != '\r') v.append(b);
    }
  } else if (c == '{') {
    get();
    int depth = 1;
    while (!eof()) {
      char b = get();
      if (b == '{') ++depth;
      // Inner braces belong to the value and only the outermost pair is removed: "{a{b}c} x"
      // yields "a{b}c". Line feeds inside the block are kept.
      if (b == '}' && --depth == 0) {
        _skipline();
        break;
      }
      if (b != '\r') v.append(b);
    }
  } else {
    while (!eof()) {
      // Peeks before taking, so the character that ends the word is still there for the check
      // below. "50001 # port" yields "50001" and the rest of the line is skipped.
      char b = peek();
      if (b == '\t' || b == '\n' || b == '\r' || b == ' ' || b == '#' || high(b)) break;
      v.append(get());
    }
    if (!eof()) {
      if (peek() == '\n')
        get();
      else
        _skipline();
    }
  }
  out = v;
  return true;
}

// A missing option and an empty one look the same here; exists() tells them apart. The reference
// is to the stored string, which remove() deletes.
const ZxString& ZxConfig::option(const ZxString& name) const {
  const ZxString* v = _options.get(name);
  return v ? *v : _empty;
}

bool ZxConfig::option(const ZxString& name, const ZxString& value) {
  // Copied first: value may be this option's own stored string.
  auto* fresh = new ZxString(value);
  // Must be looked up before set(), after which the name would always be found and never get its
  // place in _order. Setting an existing option keeps its old place.
  if (!_options.get(name)) _order.append(new ZxString(name));
  _options.set(fresh, name);
  return true;
}

bool ZxConfig::remove(const ZxString& name) {
  ZxString* v = _options.remove(name);
  if (!v) return false;
  delete v;
  // The name leaves _order as well, or the writers would list it with an empty value.
  int at = _order.find(name);
  if (at >= 0) delete _order.remove(at);
  return true;
}

void ZxConfig::labels(ZxStringList& list) const {
  list.clear();
  for (int i = 0; i < _order.length(); ++i) list.append(new ZxString(*_order.get(i)));
}

// The caller owns the returned list and must delete it.
ZxStringList* ZxConfig::optionlist() const {
  auto* list = new ZxStringList;
  labels(*list);
  return list;
}

ZxString ZxConfig::host() const {
  char buf[1024];
  if (gethostname(buf, sizeof buf) != 0) return ZxString("");
  // gethostname() may leave a truncated name without a terminator.
  buf[sizeof buf - 1] = 0;
  return ZxString(buf);
}

// Values of the other configuration win over those held here; names that are new go to the end in
// the other's order.
void ZxConfig::inherit(const ZxConfig& other) {
  for (int i = 0; i < other._order.length(); ++i) {
    const ZxString& n = *other._order.get(i);
    option(n, other.option(n));
  }
}

// Options that exist only here are ignored, and an empty other matches anything. A name missing
// here equals an empty value there.
bool ZxConfig::matchsubset(const ZxConfig& other) const {
  for (int i = 0; i < other._order.length(); ++i) {
    const ZxString& n = *other._order.get(i);
    if (option(n) != other.option(n)) return false;
  }
  return true;
}

// Tries the form that suits the value first, then the others in turn: a"b c has a blank but cannot
// go in double quotes, so it becomes 'a"b c'. The balanced block comes last because it may alter
// the value.
ZxString ZxConfig::written(const ZxString& v) {
  if (v.multiline()) {
    if (braceSafe(v)) return enclosed(v, '{', '}');
  } else if (v.hasspace()) {
    if (quotedSafe(v, '"')) return enclosed(v, '"', '"');
  } else if (bareSafe(v)) {
    return v;
  }
  if (quotedSafe(v, '"')) return enclosed(v, '"', '"');
  if (quotedSafe(v, '\'')) return enclosed(v, '\'', '\'');
  if (braceSafe(v)) return enclosed(v, '{', '}');
  return balancedBlock(v);
}

ZxString ZxConfig::convert() const {
  ZxString out;
  out.copy("");
  for (int i = 0; i < _order.length(); ++i) {
    const ZxString& n = *_order.get(i);
    out += n;
    out += " = ";
    out += written(option(n));
    out.append('\n');
  }
  return out;
}

// Keeps the template's layout while filling in the current options. A set option replaces its
// first line, commented or not, and later lines for it are dropped: with a = 5, the lines "#a = 1"
// and "a = 2" become a single "a = 5".
ZxString ZxConfig::usetemplate(const ZxString& t) const {
  ZxString r;
  r.copy("");
  std::unordered_set<std::string> done;
  int n = t.length();
  int pos = 0;
  while (pos < n) {
    int end = logicalEnd(t, pos);
    ZxString line = t.substr(pos, end - pos);
    pos = end + 1;
    if (line.length() == 0) {
      r.append('\n');
      continue;
    }
    bool commented = line.get(0) == '#';
    // Skips "#", blanks and anything else before the first lower-case letter, where the name is
    // taken to start.
    int at = commented ? 1 : 0;
    while (at < line.length() && !(line.get(at) >= 'a' && line.get(at) <= 'z')) ++at;
    bool assignment = false;
    ZxString name;
    if (at < line.length()) {
      for (; at < line.length(); ++at) {
        char c = line.get(at);
        // A full stop before any "=" marks the line as prose, so it is copied and not treated as
        // an assignment.
        if (c == '.') break;
        if (c == '=') {
          assignment = true;
          break;
        }
        if (c != '\t' && c != ' ') name.append(c);
      }
    }
    if (assignment && exists(name)) {
      if (done.insert(key(name)).second) {
        r += name;
        r += " = ";
        r += written(option(name));
        r.append('\n');
      }
      continue;
    }
    // The template sets something this configuration does not, so the line is disabled rather than
    // left to take effect.
    if (assignment && !commented) {
      r += commentedOut(line);
      r.append('\n');
      continue;
    }
    if (line == kMarker) continue;
    r += line;
    r.append('\n');
  }

  bool rest = false;
  // Looks for leftovers first, so that the marker is not written with nothing below it.
  for (int i = 0; i < _order.length() && !rest; ++i) rest = !done.count(key(*_order.get(i)));
  if (rest) {
    r += kMarker;
    r.append('\n');
    for (int i = 0; i < _order.length(); ++i) {
      const ZxString& nm = *_order.get(i);
      if (done.count(key(nm))) continue;
      r += nm;
      r += " = ";
      r += written(option(nm));
      r.append('\n');
    }
    r.append('\n');
  }
  return r;
}

ZxString ZxConfig::loadtemplate(const ZxString& path) const {
  return usetemplate(ZxFile::load(path));
}

void ZxConfig::display() const {
  std::printf("items: %d\n", _order.length());
  std::fflush(stdout);
  for (int i = 0; i < _order.length(); ++i) {
    const ZxString& n = *_order.get(i);
    const ZxString& v = option(n);
    std::printf("%d: ", i);
    // Written by length, so zero bytes in a name or value do not end the output early.
    std::fwrite(n.value(), 1, n.length(), stdout);
    std::fputc('=', stdout);
    std::fwrite(v.value(), 1, v.length(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}

// Three-way order from the strings' own comparison operators; both pointers are dereferenced and
// must not be null.
int _zx_config_cmp(const ZxString* a, const ZxString* b) {
  if (*a > *b) return 1;
  if (*a < *b) return -1;
  return 0;
}

int zx_config_sort_func(const ZxString* a, const ZxString* b) {
  return _zx_config_cmp(a, b);
}
