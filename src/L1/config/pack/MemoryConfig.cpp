/*
 * Has empty store and restore steps, since the object holds the value.
 */
#include "config/pack/MemoryConfig.h"

namespace config::pack {

MemoryConfig::MemoryConfig(const type::ConfigDetail& detail) : IConfig(detail) {}

void MemoryConfig::store_() {}

void MemoryConfig::restore_() {}

}  // namespace config::pack
