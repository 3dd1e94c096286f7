/*
 * Registers kilntest::OcioEnvironment with googletest during static initialisation, which sets it
 * up before the first test and then owns it.
 */
#include "OcioEnvironment.h"

namespace {

testing::Environment* const ocioEnvironment =
    testing::AddGlobalTestEnvironment(new kilntest::OcioEnvironment);

}  // namespace
