#pragma once

#include "model/LevelFunctions.h"

namespace model::tool {

// The 31 grouping columns of the job list, by name, each with its key and its order. Built once.
const LevelFunctionTable& buildJobLevelFunctions();

}  // namespace model::tool
