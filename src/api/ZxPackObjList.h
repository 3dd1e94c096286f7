#pragma once

#include "ZxBaseList.h"
#include "ZxPackObj.h"

// The XML reader's stack of open object elements.
class ZxPackObjList : public ZxBaseList<ZxPackObj> {};
