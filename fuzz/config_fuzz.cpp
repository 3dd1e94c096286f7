// Option text: "name = value" lines read into an option set, written back and merged into a
// template (the text after the first zero byte). A value is written in a form that reads back
// to the same value whenever one exists: one that does not is a fault.

#include <cstdlib>

#include "FuzzInput.h"
#include "ZxConfig.h"

namespace {
bool bracesPair(const ZxString& v) {
  int depth = 0;
  for (int i = 0; i < v.length() && depth >= 0; ++i)
    depth += v.get(i) == '{' ? 1 : v.get(i) == '}' ? -1 : 0;
  return depth == 0;
}

// Quotes end at a line end and have no escape; a block needs its braces paired. A value with
// a line end (or both quote kinds) and unpaired braces has no form that carries it whole.
bool carriable(const ZxString& v) {
  if (v.haschar('\r')) return false;
  if (bracesPair(v)) return true;
  return !v.multiline() && !(v.haschar('"') && v.haschar('\''));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = fuzz::quiet();
  (void)once;
  if (!fuzz::fits(size)) return 0;
  ZxString text, tmpl;
  fuzz::halves(data, size, text, tmpl);
  ZxConfig c;
  c.parse(text);
  ZxString written = c.convert();
  c.usetemplate(tmpl);
  if (c.pack()) {
    ZxConfig back;
    back.unpack(c.packContents(), c.packSize());
  }

  ZxConfig again;
  again.parse(written);
  for (int i = 0; i < c.order().length(); ++i) {
    const ZxString& name = *c.order().get(i);
    const ZxString& value = c.option(name);
    if (carriable(value) && again.exists(name) && again.option(name) != value) std::abort();
  }
  return 0;
}
