/*
 * Turns sectioned option text into one option set for each section, then expands the references
 * its values hold. parse() cuts the text into tokens and walks them with one index, while the list
 * of current sections says where an option is stored. Self references are fixed to their section
 * as a value is stored; the others wait until reading ends, since they may name sections further
 * down. _resolve() then expands them, calling itself for qualified references and drawing on one
 * allowance shared by the whole read.
 */
#include "ZxConfigFile.h"

#include <cstdio>

#include "ZxFile.h"
#include "ZxRange.h"

namespace {
// A token of a configuration text. Line ends, ":", "=", "[", "]", backslash, "}" and the double
// quotes around a quoted string are marks; words, quoted contents and brace blocks are text,
// so a quoted "=" or a block holding a line feed is never taken for a mark.
struct Tok {
  ZxString text;
  bool mark;
};

void warn(const ZxString& line) {
  std::fwrite(line.value(), 1, line.length(), stderr);
  std::fflush(stderr);
}

bool isMark(char c) {
  return c == '\n' || c == '\r' || c == ':' || c == '=' || c == '[' || c == ']' || c == '\\' ||
         c == '}';
}

bool endsWord(char c) {
  return c == '\t' || c == ' ' || c == '"' || c == '#' || c == '{' || isMark(c);
}

// Blanks between tokens and comments leave no token, so the parts of a bare value join without
// gaps: a = x y is stored as xy, while a = "x y" keeps the blank.
std::vector<Tok> cut(const ZxString& raw) {
  ZxString t = raw.removecontrolchars();
  std::vector<Tok> out;
  int n = t.length();
  int i = 0;
  while (i < n) {
    char c = t.get(i);
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (isMark(c)) {
      out.push_back({ZxString(&c, 1), true});
      ++i;
    } else if (c == '#') {
      while (i < n && t.get(i) != '\n' && t.get(i) != '\r') ++i;
    } else if (c == '"') {
      ZxString content("");
      int j = i + 1;
      while (j < n && t.get(j) != '"' && t.get(j) != '\n' && t.get(j) != '\r') {
        char b = t.get(j);
        if (b == '\\' && j + 1 < n && (t.get(j + 1) == '"' || t.get(j + 1) == '\\')) {
          content.append(t.get(j + 1));
          j += 2;
        } else {
          content.append(b);
          ++j;
        }
      }
      out.push_back({ZxString("\""), true});
      out.push_back({content, false});
      out.push_back({ZxString("\""), true});
      i = j + 1;
    } else if (c == '{') {
      // The braces are dropped and line feeds kept. An escaped closing brace does not end the
      // block: {a\}b} yields a}b.
      ZxString content("");
      int j = i + 1;
      while (j < n && t.get(j) != '}') {
        if (t.get(j) == '\\' && j + 1 < n && t.get(j + 1) == '}') ++j;
        content.append(t.get(j));
        ++j;
      }
      out.push_back({content, false});
      i = j + 1;
    } else {
      int j = i;
      while (j < n && !endsWord(t.get(j))) ++j;
      out.push_back({t.substr(i, j - i), false});
      i = j;
    }
  }
  char last = t.get(n - 1);
  // The empty token gives "a = " at the very end of the text a value to read; otherwise "=" would
  // be the last token and parse() would stop there.
  if (n > 0 && (last == ' ' || last == '\t')) out.push_back({ZxString(""), false});
  return out;
}

bool is(const std::vector<Tok>& toks, size_t k, char c) {
  return k < toks.size() && toks[k].mark && toks[k].text.get(0) == c;
}

bool lineEnd(const std::vector<Tok>& toks, size_t k) {
  return is(toks, k, '\n') || is(toks, k, '\r');
}

// Joins the tokens after an opening double quote up to the closing one; k ends past it.
ZxString quoted(const std::vector<Tok>& toks, size_t& k) {
  ZxString out("");
  while (k < toks.size() && !is(toks, k, '"')) out += toks[k++].text;
  if (k < toks.size()) ++k;
  return out;
}

std::string key(const ZxString& s) {
  return std::string(s.value(), s.length());
}

bool selfName(const ZxString& s) {
  return s == "self" || s == "this";
}
}  // namespace

ZxConfigFile::ZxConfigFile(const ZxString& path, unsigned char flag) : _lower(flag) {
  parse(ZxFile::load(path));
}

void ZxConfigFile::tokenize(const ZxString& text, ZxStringList& list) {
  for (Tok& t : cut(text)) list.append(new ZxString(t.text));
}

void ZxConfigFile::stringtokenize(const ZxString& text, ZxStringList& list) {
  auto gap = [](char c) { return c == '\t' || c == ' ' || c == '\r'; };
  auto single = [](char c) { return c == '$' || c == '.' || c == '\\' || c == '{' || c == '}'; };
  int n = text.length();
  int i = 0;
  while (i < n) {
    char c = text.get(i);
    int j = i + 1;
    if (gap(c)) {
      while (j < n && gap(text.get(j))) ++j;
    } else if (!single(c)) {
      while (j < n && !gap(text.get(j)) && !single(text.get(j))) ++j;
    }
    list.append(new ZxString(text.substr(i, j - i)));
    i = j;
  }
}

// Finds a section or makes it. A new name also goes to created, the list of sections that parse()
// expands at its end.
ZxConfig* ZxConfigFile::_section(const ZxString& name, std::vector<ZxString>& created) {
  ZxConfig* s = _sections.get(name);
  if (s) return s;
  s = new ZxConfig;
  s->name(name);
  _sections.set(s, name);
  created.push_back(name);
  return s;
}

bool ZxConfigFile::parse(const ZxString& text) {
  std::vector<Tok> toks = cut(text);
  // Options before the first header go to the default section, which is made only when such an
  // option turns up.
  std::vector<ZxString> current{_default};
  std::vector<ZxString> created;
  size_t k = 0;
  while (k < toks.size()) {
    if (lineEnd(toks, k)) {
      ++k;
      continue;
    }
    if (is(toks, k, '[')) {
      ++k;
      ZxString header("");
      int depth = 0;
      for (; k < toks.size(); ++k) {
        // Brackets may nest, so the header ends at the first "]" with no inner "[" open: in [a[1]]
        // the first "]" closes just the inner pair.
        if (is(toks, k, ']') && depth == 0) {
          ++k;
          break;
        }
        if (is(toks, k, '[')) ++depth;
        if (is(toks, k, ']')) --depth;
        header += _lower ? toks[k].text.tolower() : toks[k].text;
      }
      ZxStringList names;
      const bool whole = ZxRange::patternsplit(0, header, names);
      if (!whole || names.length() > kMaxSections) {
        while (names.length() > kMaxSections) delete names.pop();
        warn("WARNING: " + header + " names more than " + ZxString(kMaxSections) +
             " sections... keeping " + ZxString(names.length()) + ".\n");
      }
      current.clear();
      // Made here even when no option follows; the inheritance below relies on each of them being
      // present.
      for (int i = 0; i < names.length(); ++i) {
        current.push_back(*names.get(i));
        _section(*names.get(i), created);
      }
      if (is(toks, k, ':')) {
        for (++k; k < toks.size() && !lineEnd(toks, k); ++k) {
          const ZxString& written = toks[k].text;
          // A parent has to be known by now, and its options are taken as they stand at this line:
          // ones it gets further down do not reach the heirs.
          ZxConfig* parent = _sections.get(_lower ? written.tolower() : written);
          if (!parent) {
            warn("WARNING: " + header + " missing parent " + written + "... skipping.\n");
            continue;
          }
          // A copy, so a section naming itself as parent reads a stable set.
          ZxConfig from(*parent);
          for (const ZxString& name : current) _sections.get(name)->inherit(from);
        }
      }
      continue;
    }

    ZxString name;
    if (is(toks, k, '"')) {
      ++k;
      name = quoted(toks, k);
    } else {
      name = toks[k++].text;
    }
    if (!is(toks, k, '=') || k + 1 >= toks.size()) break;  // malformed: reading ends here
    ++k;
    ZxString value("");
    if (is(toks, k, '"')) {
      ++k;
      value = quoted(toks, k);
    } else {
      while (k < toks.size() && !lineEnd(toks, k)) value += toks[k++].text;
    }
    for (const ZxString& sec : current)
      _section(sec, created)->option(name, _localvalue(sec, value));
  }

  // left and spent carry across the whole read, while trail and capped start afresh for each
  // option.
  Expansion x;
  // Later sections go first, so that they see earlier ones unexpanded. With dir=/a and file=$dir
  // in base, and dir=/b and path=$base.file in a later child, path becomes /b, since $dir is
  // looked up in child. Had base been expanded first, file would already hold /a.
  for (auto it = created.rbegin(); it != created.rend(); ++it) {
    ZxConfig* s = _sections.get(*it);
    ZxStringList names;
    s->labels(names);
    for (int i = 0; i < names.length(); ++i) {
      const ZxString& opt = *names.get(i);
      x.trail.assign({{key(*it), key(opt)}});
      x.capped = false;
      const bool spent = x.spent;
      ZxString resolved = _resolve(*it, *it, s->option(opt), x);
      s->option(opt, resolved);
      if (x.capped)
        warn("WARNING: [" + *it + "] " + opt + " expands beyond " + ZxString(kMaxValue) +
             " bytes... inserting nothing beyond.\n");
      if (x.spent && !spent)
        warn("WARNING: references expand beyond " + ZxString(kMaxExpansion) +
             " bytes in one read... inserting nothing beyond.\n");
    }
  }
  return true;
}

ZxString ZxConfigFile::_localvalue(const ZxString& section, const ZxString& value) const {
  ZxStringList toks;
  stringtokenize(value, toks);
  ZxString out("");
  for (int i = 0; i < toks.length(); ++i) {
    const ZxString& t = *toks.get(i);
    // Matches both $self and ${self}; a plain word self is left alone. As this happens before
    // inheritance, $self.dir written in base stays $base.dir in its heirs.
    bool afterDollar = i >= 1 && (*toks.get(i - 1) == "$" ||
                                  (i >= 2 && *toks.get(i - 1) == "{" && *toks.get(i - 2) == "$"));
    out += afterDollar && selfName(t) ? section : t;
  }
  return out;
}

ZxString ZxConfigFile::_value(const ZxString& section, const ZxString& owner,
                              const ZxString& value) const {
  Expansion x;
  return _resolve(section, owner, value, x);
}

// A qualified reference back to a pair of the trail is a cycle and inserts the empty text.
ZxString ZxConfigFile::_resolve(const ZxString& section, const ZxString& owner,
                                const ZxString& value, Expansion& x) const {
  ZxStringList toks;
  stringtokenize(value, toks);
  int n = toks.length();
  auto at = [&](int i) -> const ZxString& { return *toks.get(i); };
  ZxString out("");
  // What the read's references may still bring in, and what this value may still grow by.
  auto charge = [&](long long bytes) {
    // Once spent is set, later references are refused too, however small. A reference to an empty
    // option costs 256 bytes, so 16 MiB pays for at most 65536 of them.
    if (x.spent || bytes + kReferenceCost > x.left) {
      x.spent = true;
      return false;
    }
    x.left -= bytes + kReferenceCost;
    return true;
  };
  auto insert = [&](const ZxString& text) {
    // The value cap is tested first, so text refused for its length costs nothing. Literal text is
    // appended without passing here.
    if (out.length() + static_cast<long long>(text.length()) > kMaxValue)
      x.capped = true;
    else if (charge(text.length()))
      out += text;
  };
  int i = 0;
  while (i < n) {
    if (at(i) != "$") {
      out += at(i++);
      continue;
    }
    if (++i >= n) break;
    bool braced = at(i) == "{";
    if (braced && ++i >= n) break;
    ZxString name = selfName(at(i)) ? owner : at(i);
    ++i;
    if (i < n && at(i) == ".") {
      ZxConfig* ref = _sections.get(name);
      if (!ref) continue;  // the "." and what follows are copied as they stand
      if (++i >= n) break;
      const ZxString& opt = at(i++);
      if (opt == "_") {
        out += name;
      } else {
        std::pair<std::string, std::string> here{key(name), key(opt)};
        bool cycle = false;
        for (const auto& p : x.trail) cycle = cycle || p == here;
        // In parse() the trail already holds the option being expanded, so it has 64 entries after
        // 63 nested references, and the 64th is the last one allowed.
        if (!cycle && static_cast<int>(x.trail.size()) <= kMaxDepth) {
          // The referenced text is read whole, whatever it resolves to.
          ZxString inner(ref->option(opt));
          if (charge(inner.length())) {
            x.trail.push_back(here);
            // name becomes the owner that self stands for, while section stays the outermost one,
            // where unqualified names are looked up. A text of 10 bytes that resolves to 10 bytes
            // is charged 266 twice, once when read and once when inserted.
            insert(_resolve(section, name, inner, x));
            x.trail.pop_back();
          }
        }
      }
    } else {
      // An unqualified name inserts the option's present text without another round of expansion.
      ZxConfig* own = _sections.get(section);
      if (name == "_")
        out += section;
      else if (own)
        insert(own->option(name));
    }
    if (braced && i < n && at(i) == "}") ++i;
  }
  return out;
}

void ZxConfigFile::keys(ZxStringList& list) const {
  ZxStringList names;
  // shift() hands the string itself over to the caller's list.
  _sections.copykeys(names);
  while (names.length() > 0) list.append(names.shift());
}

void ZxConfigFile::display() const {
  ZxStringList names;
  keys(names);
  for (int i = 0; i < names.length(); ++i) {
    const ZxString& sec = *names.get(i);
    ZxString line = "[" + sec + "]\n";
    std::fwrite(line.value(), 1, line.length(), stdout);
    std::fflush(stdout);
    const ZxConfig* s = _sections.get(sec);
    for (int j = 0; j < s->order().length(); ++j) {
      const ZxString& opt = *s->order().get(j);
      line = opt + " = '" + s->option(opt) + "'\n";
      std::fwrite(line.value(), 1, line.length(), stdout);
      std::fflush(stdout);
    }
  }
}

// The caller owns the returned hash.
ZxConfigHash* ZxConfigFile::export_hash() const {
  auto* h = new ZxConfigHash;
  h->copy(_sections);
  return h;
}

void ZxConfigFile::release() {
  // The names are copied first, so removal does not disturb the list being walked.
  ZxStringList names;
  _sections.copykeys(names);
  for (int i = 0; i < names.length(); ++i) _sections.remove(*names.get(i));
}
