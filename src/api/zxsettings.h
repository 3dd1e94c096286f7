#pragma once

// The process-wide state of the request functions and the settings functions that read and write
// it. Every value is guarded: the Python module releases the interpreter lock around requests and
// the desktop application makes requests from its thread pool, so a setter may run while requests
// read. Getters therefore hand out copies, never references to the stored objects.

#include <atomic>

#include "ZxError.h"
#include "ZxJob.h"
#include "ZxString.h"

// ---- settings -------------------------------------------------------------------------------

// Empty: every client selects the supervisor itself (configured hosts, cache, discovery).
void zxsetsupervisor(const ZxString& host);
ZxString zxgetsupervisor();
// Stored unchanged; 0 or less means "the configured client_timeout".
void zxsettimeout(int ms);
// The stored time-out when above 0, else the configured client_timeout.
int zxgettimeout();
// A time-out for the requests the calling thread makes while it lives, in place of the stored
// one, for code that runs requests from several threads at once: saving, setting and restoring
// the process-wide value around a request would leave it changed when two of them overlap.
// Nested ones stack; 0 or less means the configured client_timeout. zxgettimeout() is untouched.
class ZxRequestTimeout {
 public:
  explicit ZxRequestTimeout(int ms);
  ~ZxRequestTimeout();
  ZxRequestTimeout(const ZxRequestTimeout&) = delete;
  ZxRequestTimeout& operator=(const ZxRequestTimeout&) = delete;

 private:
  bool _hadOuter;
  int _outer;
};
// "USE_SUPERVISOR" makes job logs and statistics always come from the supervisor.
void zxsetclientlogpath(const ZxString& path);
// The stored path when not empty, else the configured client log path.
ZxString zxgetclientlogpath();
// The error of the last request that received an error or refused reply (code -1 before any).
ZxError zxerror();
ZxString zxversion();
int zxsleep(int seconds);
ZxString zxcurrentuser();
ZxString zxcurrentdomain();
// Offers `path` less `count` trailing components as install directory (priority level 4).
void _zx_init_api(const ZxString& path, int count);
// A non-empty name makes submission succeed without sending anything.
void zx_debug(const ZxString& name);
int _zx_debug_init_job(ZxJob* job);
int _zx_debug_submit(ZxJobList& in, ZxJobList& out);
int zxsupervisorlock();
int zxsupervisorunlock();

// ---- state for the request functions --------------------------------------------------------

// The stored values as they are, without the configured fall-backs of the getters above.
ZxString _zx_supervisor();
int _zx_timeout();
// What a request of the calling thread uses: its ZxRequestTimeout when one lives, else
// _zx_timeout().
int _zx_request_timeout();
ZxString _zx_client_logpath();
ZxString _zx_debug_file();
// Records an error reply's error as the last error ...
void _zx_api_error(const ZxError& error);
// ... or sets the last error's code, and first its named value "ERROR" when a text is given
// (the other named values stay).
void _zx_api_error(int code, const ZxString* errortext = nullptr);
// Debug job ids handed out by _zx_debug_init_job; zxsubmit reads and writes it too.
extern std::atomic<int> _zx_debug_id;
// Sequence numbers of agenda items by work id (0 for an unknown id).
int _zx_seq_get(const ZxString& workid);
void _zx_seq_set(const ZxString& workid, int seq);
// The job runtime's position in its agenda.
int _zx_work_pos();
void _zx_work_pos(int pos);
