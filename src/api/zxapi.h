#pragma once

// Every request function of the client library and the process-wide settings they share.

#include "ZxApiRequest.h"
#include "zxassign.h"
#include "zxquery.h"
#include "zxsettings.h"
#include "zxadmin.h"
#include "zxlocalconfig.h"
#include "zxruntime.h"
#include "zxcommand.h"
#include "zxsubmit.h"
