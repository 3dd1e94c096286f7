#pragma once

namespace util {

// Hands the farm's public password key (the setting KILN_PASSWORD_KEY: modulus and exponent in
// hexadecimal) to the client library, which encrypts passwords with it. A setting that is not
// two hexadecimal words clears the key, so no password is sent. Whether a key was handed over.
bool applyPasswordKey();

}  // namespace util
