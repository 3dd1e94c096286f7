#pragma once

#include <QDebug>

#include "ZxString.h"
#include "type/ValueTypes.h"

// Debug output of the client library's strings and of the setting values.

// The text (its bytes read as UTF-8), without quotes.
QDebug operator<<(QDebug debug, const ZxString& text);
// The choices as a list, then the current choice.
QDebug operator<<(QDebug debug, const ChoiceValue& choice);
// Each pair's first and second text.
QDebug operator<<(QDebug debug, const StringMap& pairs);
