/*
 * The default lookup hands the name back unchanged as its value.
 */
#include "ZxReference.h"

ZxReference::~ZxReference() = default;

void ZxReference::value(const ZxString& name, ZxString& out) {
  out = name;
}
