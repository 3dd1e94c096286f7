#pragma once

// Every request function of the client library and the process-wide settings they share.

#include "ZxApiRequest.h"
#include "zxadmin.h"
#include "zxassign.h"
#include "zxcommand.h"
#include "zxlocalconfig.h"
#include "zxquery.h"
#include "zxruntime.h"
#include "zxsettings.h"
#include "zxsubmit.h"
