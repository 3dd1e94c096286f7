/*
 * Holds the settings and last-request state that request functions share across threads. Texts,
 * the last error and the sequence table sit behind one mutex and travel as copies, while plain
 * numbers are relaxed atomics. A time-out override is thread-local, so it reaches just the thread
 * that set it. Getters such as zxgettimeout ask a freshly built ZxClient when nothing usable is
 * stored.
 */
#include "zxsettings.h"

#include <unistd.h>

#include <mutex>

#include "ZxClient.h"
#include "ZxConnection.h"
#include "ZxDefaults.h"
#include "ZxIntHash.h"
#include "ZxPath.h"

std::atomic<int> _zx_debug_id{0};

namespace {

// One lock for the texts and records; the plain numbers are atomics and need none.
struct State {
  std::mutex mutex;
  ZxString supervisor;
  ZxError error;
  ZxString logpath;
  ZxString debugfile;
  ZxIntHash seq;
};

// Built on first use, so requests made while other libraries load still find it constructed.
State& state() {
  static State* s = new State;  // never destroyed: requests may run during process exit
  return *s;
}

std::atomic<int> g_timeout{0};
// The calling thread's ZxRequestTimeout, when one lives.
thread_local bool t_hasRequestTimeout = false;
thread_local int t_requestTimeout = 0;
std::atomic<int> g_work_pos{0};

ZxString locked(const ZxString& field) {
  std::lock_guard<std::mutex> g(state().mutex);
  // The copy is made before the guard unlocks, so a concurrent store cannot change the text
  // halfway. The mutex is not recursive: calling this with it held would deadlock.
  return field;
}

void store(ZxString& field, const ZxString& value) {
  ZxString copy(value);  // copied outside the lock
  std::lock_guard<std::mutex> g(state().mutex);
  field = copy;
}

}  // namespace

void zxsetsupervisor(const ZxString& host) {
  store(state().supervisor, host);
}

ZxString zxgetsupervisor() {
  return locked(state().supervisor);
}

void zxsettimeout(int ms) {
  g_timeout.store(ms, std::memory_order_relaxed);
}

int zxgettimeout() {
  // Read once, so the test and the returned value agree even if a setter runs in between.
  int ms = g_timeout.load(std::memory_order_relaxed);
  if (ms > 0) return ms;
  ZxClient client;
  return client.config().client_timeout();
}

void zxsetclientlogpath(const ZxString& path) {
  store(state().logpath, path);
}

ZxString zxgetclientlogpath() {
  ZxString path = locked(state().logpath);
  if (path.length() > 0) return path;
  ZxClient client;
  return client.logpath();
}

ZxError zxerror() {
  std::lock_guard<std::mutex> g(state().mutex);
  return state().error;
}

ZxString zxversion() {
  return "8.1-0";
}

int zxsleep(int seconds) {
  // A negative count becomes 0, since the cast would turn -1 into a wait of 4294967295 seconds. A
  // signal can cut the sleep short; the result is then the seconds left.
  return static_cast<int>(::sleep(static_cast<unsigned>(seconds < 0 ? 0 : seconds)));
}

ZxString zxcurrentuser() {
  ZxConnection::init();
  return ZxClient::currentuser();
}

ZxString zxcurrentdomain() {
  ZxConnection::init();
  return ZxClient::currentdomain();
}

void _zx_init_api(const ZxString& path, int count) {
  zx_default_set_zxdir(ZxPath::chomp(path, count), kZxDirInitApi);
}

void zx_debug(const ZxString& name) {
  store(state().debugfile, name);
}

int _zx_debug_init_job(ZxJob* job) {
  // Takes the value before the increment: after _zx_debug_submit stores 1, the next two calls get
  // 1 and 2.
  int id = _zx_debug_id.fetch_add(1);
  if (job) job->id(id);
  return 1;
}

int _zx_debug_submit(ZxJobList&, ZxJobList&) {
  _zx_debug_id.store(1);
  return 1;
}

int zxsupervisorlock() {
  return 1;
}

int zxsupervisorunlock() {
  return 1;
}

ZxString _zx_supervisor() {
  return locked(state().supervisor);
}

int _zx_timeout() {
  return g_timeout.load(std::memory_order_relaxed);
}

int _zx_request_timeout() {
  // The flag, not the number, marks an override: ZxRequestTimeout(0) yields 0 here even when 5000
  // is stored.
  return t_hasRequestTimeout ? t_requestTimeout : _zx_timeout();
}

ZxRequestTimeout::ZxRequestTimeout(int ms)
    : _hadOuter(t_hasRequestTimeout), _outer(t_requestTimeout) {
  t_hasRequestTimeout = true;
  t_requestTimeout = ms;
}

ZxRequestTimeout::~ZxRequestTimeout() {
  // Nested objects must end in reverse order, on the thread that made them: with 5000 outside and
  // 200 inside, ending the inner one brings back 5000.
  t_hasRequestTimeout = _hadOuter;
  t_requestTimeout = _outer;
}

ZxString _zx_client_logpath() {
  return locked(state().logpath);
}

ZxString _zx_debug_file() {
  return locked(state().debugfile);
}

void _zx_api_error(const ZxError& error) {
  ZxError copy(error);
  std::lock_guard<std::mutex> g(state().mutex);
  state().error = copy;
}

void _zx_api_error(int code, const ZxString* errortext) {
  std::lock_guard<std::mutex> g(state().mutex);
  if (errortext) state().error.set("ERROR", *errortext);
  state().error.value(code);
}

int _zx_seq_get(const ZxString& workid) {
  std::lock_guard<std::mutex> g(state().mutex);
  return state().seq.get(workid);
}

void _zx_seq_set(const ZxString& workid, int seq) {
  std::lock_guard<std::mutex> g(state().mutex);
  state().seq.set(seq, workid);
}

int _zx_work_pos() {
  return g_work_pos.load(std::memory_order_relaxed);
}

void _zx_work_pos(int pos) {
  g_work_pos.store(pos, std::memory_order_relaxed);
}
