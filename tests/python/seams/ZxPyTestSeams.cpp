// Test seams of the module's copy of the client library, for pytest through ctypes. Linked
// against nothing: its references resolve against the module, loaded with RTLD_GLOBAL first.

#include "ZxRsaPublicKey.h"
#include "ZxSeams.h"

typedef struct _object PyObject;  // as Python.h names it; only passed through

namespace zxseam {
int holdJobs();
PyObject* convertHeldJobs();
PyObject* decodeHeldReply();
void dropHeldJobs();
long long idleRecordBytes();
}  // namespace zxseam

namespace {
void noSleep(long long) {}
}  // namespace

extern "C" {

// Built-in file paths ("/etc/zx.conf", "/tmp" ...) under the folder; empty restores them.
void zxpy_seam_defaults_root(const char* folder) {
  zxseam::setDefaultsRoot(ZxString(folder));
}

// Ports of the supervisor, its sub-port and the workers (0 keeps the configured one).
void zxpy_seam_ports(int supervisor, int sub, int worker) {
  zxseam::setPorts(supervisor, sub, worker);
}

// Broadcasts to 127.0.0.1 and conversations that never sleep.
void zxpy_seam_local() {
  zxseam::setBroadcastHost(ZxString("127.0.0.1"));
  zxseam::setSleeper(&noSleep);
}

// The password key setting (hexadecimal modulus and exponent); empty texts clear it.
void zxpy_seam_password_key(const char* modulus, const char* exponent) {
  ZxRsaPublicKey::passwordkey(ZxString(modulus), ZxString(exponent));
}

// The jobs of one jobinfo reply held, with the frame body of a reply carrying them, and their
// count; then their dictionaries, as jobinfo makes them from the records or from the frame (call
// through ctypes.PyDLL: the interpreter lock is needed).
int zxpy_seam_hold_jobs() {
  return zxseam::holdJobs();
}
PyObject* zxpy_seam_held_job_dicts() {
  return zxseam::convertHeldJobs();
}
PyObject* zxpy_seam_held_reply_dicts() {
  return zxseam::decodeHeldReply();
}
void zxpy_seam_drop_held_jobs() {
  zxseam::dropHeldJobs();
}
// Bytes of the record storage kept idle for the next decoding.
long long zxpy_seam_idle_record_bytes() {
  return zxseam::idleRecordBytes();
}

void zxpy_seam_reset() {
  zxseam::resetClientSeams();
  zxseam::setDefaultsRoot(ZxString());
}
}
