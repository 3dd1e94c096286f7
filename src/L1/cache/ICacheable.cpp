/*
 * Forwards the public calls to the hooks that payloads implement.
 */
#include "cache/ICacheable.h"

namespace cache {

ICacheable::~ICacheable() = default;

void ICacheable::update() {
  update_();
}

void ICacheable::free() {
  free_();
}

}  // namespace cache
