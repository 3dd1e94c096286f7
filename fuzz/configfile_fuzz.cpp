// A configuration text of named sections: headers naming ranges of sections, parents, and
// references between options, all resolved when the text is read.

#include <memory>

#include "FuzzInput.h"
#include "ZxConfigFile.h"
#include "ZxConfigHash.h"

namespace {
// Headers name up to 100,000 sections by ranges ('[node[1-100000]]'), each read and
// resolved in turn: a few such inputs take the time of thousands of others. Texts whose numbers
// add up past this are left out.
constexpr long long kNumbersBound = 20000;

bool modest(const uint8_t* data, size_t size) {
  long long sum = 0, run = 0;
  for (size_t i = 0; i <= size; ++i) {
    const uint8_t b = i < size ? data[i] : ' ';
    // The reader drops control bytes and bytes above 126 first: digits around them join.
    if (b < 0x20 ? b != '\t' && b != '\n' && b != '\r' : b > 0x7E) continue;
    if (b >= '0' && b <= '9') {
      run = run * 10 + (b - '0');
      if (run > kNumbersBound) return false;
    } else {
      sum += run;
      run = 0;
      if (sum > kNumbersBound) return false;
    }
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = fuzz::quiet();
  (void)once;
  if (!fuzz::fits(size) || !modest(data, size)) return 0;
  ZxString text = fuzz::text(data, size);
  for (unsigned char lower : {0, 1}) {
    ZxConfigFile f(ZxString(), lower);
    f.parse(text);
    ZxStringList names;
    f.keys(names);
    for (int i = 0; i < names.length(); ++i) {
      const ZxString& section = *names.get(i);
      ZxConfig* c = f.config(section);
      if (!c) continue;
      c->convert();
      for (int j = 0; j < c->order().length(); ++j)
        f._value(section, section, c->option(*c->order().get(j)));
    }
    std::unique_ptr<ZxConfigHash> exported(f.export_hash());
  }
  ZxStringList tokens;
  ZxConfigFile::tokenize(text, tokens);
  ZxConfigFile::stringtokenize(text, tokens);
  return 0;
}
