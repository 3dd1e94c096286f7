/*
 * Instantiates both hash templates for ZxString, with all their members.
 */
#include "ZxStringHash.h"

template class ZxBaseHash<ZxString>;
template class ZxHash<ZxString>;
