#pragma once

#include <string>

#include "ZxString.h"

namespace farmsim {

// The farm's byte string as a std::string; empty for none.
inline std::string str(const ZxString& s) {
  return std::string(s.value() ? s.value() : "", static_cast<size_t>(s.length()));
}

}  // namespace farmsim
