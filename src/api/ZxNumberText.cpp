#include "ZxNumberText.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>

#if defined(__APPLE__)
#include <xlocale.h>
#endif

int zx_format_float(char* out, size_t size, float v) {
  if (size == 0) return 0;
  // Fixed notation with six digits gives printf's "%f" digit for digit, in any locale.
  auto r = std::to_chars(out, out + size - 1, static_cast<double>(v), std::chars_format::fixed, 6);
  if (r.ec != std::errc()) r.ptr = out;
  *r.ptr = '\0';
  return static_cast<int>(r.ptr - out);
}

double zx_read_double(const char* text) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c ? strtod_l(text, nullptr, c) : strtod(text, nullptr);
}
