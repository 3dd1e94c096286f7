/*
 * Expands $NAME and $(NAME) in a text by copying the plain stretches through and appending a value
 * for each name found.
 */
#include "ZxMacro.h"

bool ZxMacro::get(const ZxString& name, ZxString& out) const {
  const ZxString* v = _values.get(name);
  if (!v) return false;
  out = *v;
  return true;
}

namespace {
bool isNameByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
}  // namespace

// One pass, left to right; substituted values are not scanned again.
ZxString ZxMacro::parse(const ZxString& text) const {
  const char* s = text.value();
  const int n = text.length();
  ZxString out;
  int i = 0;
  while (i < n) {
    int run = i;
    while (i < n && s[i] != '$') ++i;
    out.append(s + run, i - run);
    if (i == n) break;
    ++i;  // the dollar sign
    int start, end;
    if (i < n && s[i] == '(') {
      start = i + 1;
      end = start;
      while (end < n && s[end] != ')') ++end;
      // Without a closing parenthesis the name runs to the end of the text, so the outer loop ends
      // here too.
      i = end < n ? end + 1 : n;
    } else {
      start = i;
      end = start;
      while (end < n && isNameByte(s[end])) ++end;
      i = end;
    }
    ZxString name(s + start, end - start);
    // A stored value wins over the lookup function. A name known to neither adds nothing, so
    // "a$X-b" becomes "a-b".
    if (const ZxString* v = _values.get(name)) {
      out += *v;
    } else if (_lookup) {
      ZxString found("");
      if (_lookup(name, found)) out += found;
    }
  }
  return out;
}
