/*
 * Writes log messages to a file or to standard output while one recursive mutex keeps them whole.
 * A ZxDebugLine tests its category against the verbosity bits, takes the lock and writes the
 * prefix; its destructor ends the line and unlocks. Pieces written in between reach the file
 * through out() and _stream(), which opens it on the first write, and unlock() closes it again.
 * The mutex is recursive because mark() and the << operators lock it again inside a message.
 */
#include "ZxDebug.h"

#include <unistd.h>

#include <fstream>
#include <iostream>

#include "ZxFile.h"
#include "ZxSeams.h"
#include "ZxStringList.h"

namespace {
// Starts with every bit set but 0x1000, so kDebug messages are off and the other categories are
// on.
std::atomic<int> verbosity{static_cast<int>(0xFFFFEFFFu)};
}  // namespace

ZxDebug::ZxDebug() = default;
ZxDebug::~ZxDebug() = default;

void ZxDebug::mode(int m) {
  std::lock_guard<std::recursive_mutex> g(_mutex);
  _mode = m;
}

int ZxDebug::mode() const {
  std::lock_guard<std::recursive_mutex> g(_mutex);
  return _mode;
}

void ZxDebug::filename(const ZxString& name) {
  std::lock_guard<std::recursive_mutex> g(_mutex);
  // A file already open stays in use until unlock(); the new name counts from the next open.
  _name = name;
}

void ZxDebug::lock() {
  _mutex.lock();
  _owner.store(std::this_thread::get_id());
  ++_depth;
}

void ZxDebug::unlock() {
  // An unlock without a lock on this thread only closes the file, under the lock.
  if (_owner.load() != std::this_thread::get_id() || _depth == 0) {
    std::lock_guard<std::recursive_mutex> g(_mutex);
    _open.reset();
    return;
  }
  // In a nested lock the inner unlock() closes the file too; the next write reopens it for
  // appending.
  _open.reset();
  std::cout.flush();
  // The owner is cleared before the mutex is released; done afterwards, it could wipe out the id
  // that the next thread has just stored.
  if (--_depth == 0) _owner.store(std::thread::id());
  _mutex.unlock();
}

std::ostream* ZxDebug::_stream() {
  std::lock_guard<std::recursive_mutex> g(_mutex);
  if (_open) return _open.get();
  if ((_mode != kFile && _mode != kWeekly) || _name.length() == 0) return nullptr;
  ZxString path(_name);
  if (_mode == kWeekly) {
    struct tm now;
    zxseam::localNow(&now);
    path += '.';
    // Days 0 to 365 give weeks 0 to 52: 5 March of a leap year is day 64, so the suffix is 9.
    path += now.tm_yday / 7;
  }
  // Held even when it failed to open: the message is dropped rather than sent elsewhere.
  _open = std::make_unique<std::ofstream>(path.value(), std::ios::out | std::ios::app);
  return _open.get();
}

std::ostream& ZxDebug::out() {
  std::ostream* s = _stream();
  return s ? *s : std::cout;
}

ZxDebug& ZxDebug::mark() {
  static const char* const months[] = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ",
                                       "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};
  struct tm now;
  zxseam::localNow(&now);
  char host[1024];
  if (gethostname(host, sizeof host) != 0) host[0] = 0;
  // A host name cut to fit may come without its closing zero.
  host[sizeof host - 1] = 0;
  char two[2][3];
  snprintf(two[0], sizeof two[0], "%02d", now.tm_min);
  snprintf(two[1], sizeof two[1], "%02d", now.tm_sec);
  std::lock_guard<std::recursive_mutex> g(_mutex);
  std::ostream& o = out();
  o << '[' << months[(now.tm_mon % 12 + 12) % 12] << now.tm_mday << ", " << now.tm_year + 1900
    << ' ' << now.tm_hour << ':' << two[0] << ':' << two[1] << "] " << host << '['
    << static_cast<int>(getpid()) << "]: ";
  return *this;
}

ZxDebug& ZxDebug::operator<<(const ZxString& v) {
  return *this << v.value();
}

#define ZX_DEBUG_WRITE(T)                            \
  ZxDebug& ZxDebug::operator<<(T v) {                \
    std::lock_guard<std::recursive_mutex> g(_mutex); \
    out() << v;                                      \
    return *this;                                    \
  }
ZX_DEBUG_WRITE(int)
ZX_DEBUG_WRITE(unsigned int)
ZX_DEBUG_WRITE(long long)
ZX_DEBUG_WRITE(float)
ZX_DEBUG_WRITE(char)
#undef ZX_DEBUG_WRITE

ZxDebug& ZxDebug::operator<<(const char* v) {
  std::lock_guard<std::recursive_mutex> g(_mutex);
  out() << (v ? v : "");
  return *this;
}

ZxDebugLine::ZxDebugLine(int category) {
  if (!(zx_debug_verb() & category)) return;
  _log = &zx_debug_obj();
  _on = true;
  _log->lock();
  _log->mark();
}

ZxDebugLine::~ZxDebugLine() {
  if (!_on) return;
  *_log << '\n';
  _log->unlock();
}

ZxDebug& zx_debug_obj() {
  // Never destroyed: messages written from static destructors still find it.
  static ZxDebug* obj = new ZxDebug;
  return *obj;
}

int zx_debug_verb() {
  return verbosity.load(std::memory_order_relaxed);
}

void zx_debug_verbosity(int bits) {
  verbosity.store(bits, std::memory_order_relaxed);
}

void zx_debug_filename(const ZxString& name, int mode) {
  ZxDebug& d = zx_debug_obj();
  d.mode(mode);
  d.filename(name);
}

void zx_debug_logfiles(const ZxString& name, ZxStringList& list) {
  for (int n = 0; n <= 52; ++n) {
    ZxString path(name);
    path += '.';
    path += n;
    if (ZxFile::exists(path)) list.append(new ZxString(path));
  }
}
