#pragma once

#include <cstddef>

// Number texts of the library, the same whatever locale the program has set: a host
// application (a Qt one sets the process locale from the environment) must not turn "1.5" into
// "1,5" on the wire, in files or in version checks.

// v in "%f" form (six digits after the point, the value widened to double); the length written.
// 64 bytes hold any float; out is zero-terminated.
int zx_format_float(char* out, size_t size, float v);

// atof's reading of text (leading blanks, sign, decimal or hexadecimal digits, exponent, inf and
// nan) in the C locale; 0 for a text without a number.
double zx_read_double(const char* text);
