/*
 * Instantiates both hash templates for int in this one translation unit.
 */
#include "ZxIntHash.h"

template class ZxSimpleHash<int>;
template class ZxDataHash<int>;
