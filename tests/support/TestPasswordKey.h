#pragma once

// The simulated farm's test password key pair (tools/farmsim/test-password-key.txt): its path
// for farmsim, and its public half for the client.

#include <fstream>
#include <sstream>
#include <string>

#ifndef FARMSIM_PASSWORD_KEY
#error "FARMSIM_PASSWORD_KEY must name the test key file"
#endif

namespace farmtest {

inline std::string passwordKeyFile() {
  return FARMSIM_PASSWORD_KEY;
}

// The named hex value of the key file ("modulus", "exponent", "p", "q"); empty when missing.
inline std::string passwordKeyValue(const std::string& name) {
  std::ifstream in(passwordKeyFile());
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key, value;
    if (words >> key >> value && key == name) return value;
  }
  return {};
}

// SHA-256 of "s3cret \u00e9" in UTF-8, worked out apart from the code under test.
constexpr const char* kSecretDigest =
    "e51155c618c5c438d3ef33cec650a5013328c9b6950a12bd59653be757190475";

}  // namespace farmtest
