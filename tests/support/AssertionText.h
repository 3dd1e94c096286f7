#pragma once

#include <QString>

#include "exception/AssertionFailureError.h"

namespace kilntest {

// The further information of the assertion the call fails, or "no failure".
template <typename Call>
QString assertionText(Call call) {
  try {
    call();
  } catch (const exception::AssertionFailureError& error) {
    return error.furtherInformation();
  }
  return QStringLiteral("no failure");
}

}  // namespace kilntest
