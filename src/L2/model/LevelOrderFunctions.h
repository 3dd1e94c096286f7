#pragma once

#include "model/LevelFunctions.h"

// The orders of grouping levels. Each is made once, on first use; callers copy them.
namespace model {

// The names as received.
const LevelOrderFunction& defaultLevelOrderFunction();
// By integer value, ascending; a name that is not an integer counts as 0.
const LevelOrderFunction& integerLevelOrderFunction();
const LevelOrderFunction& reverseIntegerLevelOrderFunction();
// By the integer before the first "-", descending ("12000-12999" before "2000-2999").
const LevelOrderFunction& reverseDashedIntegerLevelOrderFunction();
// Relative-time texts ("Not yet", "< 1 minute ago", "> 1 hour") by the span they name, "Not
// yet" first; others by value.
const LevelOrderFunction& humanizedTimeLevelOrderFunction();

}  // namespace model
