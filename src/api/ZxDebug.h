#pragma once

#include <atomic>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <thread>

#include "ZxString.h"

class ZxStringList;

// The process-wide debug log. One message is: lock(), mark() (the line prefix), the pieces
// through <<, "\n", unlock(). lock() holds a process-wide mutex until unlock(), so messages from
// several threads never interleave; ZxDebugLine does all of that for one statement:
//
//   ZxDebugLine(ZxDebug::kWarning) << "WARNING: no such host: " << name;
//
// Output goes to a fixed file (mode 0), a weekly file "<name>.<week>" (mode 1), or standard output
// (any other mode, or no file name). The file is opened by a message's first write and closed by
// unlock(); a file that cannot be opened drops that message.
class ZxDebug {
 public:
  // Categories of the verbosity bit set.
  enum : int { kDebug = 0x1000, kError = 0x2000, kWarning = 0x4000, kInfo = 0x100000 };
  enum : int { kFile = 0, kWeekly = 1, kStdout = 2 };

  ZxDebug();
  virtual ~ZxDebug();
  ZxDebug(const ZxDebug&) = delete;
  ZxDebug& operator=(const ZxDebug&) = delete;

  void mode(int m);
  int mode() const;
  void filename(const ZxString& name);

  void lock();
  // Ends the message: closes the log file and releases the lock.
  void unlock();
  // Writes the line prefix: "[Mar 5, 2024 9:07:03] host[pid]: ".
  ZxDebug& mark();

  ZxDebug& operator<<(const ZxString& v);  // up to its first zero byte
  ZxDebug& operator<<(int v);
  ZxDebug& operator<<(unsigned int v);
  ZxDebug& operator<<(long long v);
  ZxDebug& operator<<(float v);
  ZxDebug& operator<<(char v);
  ZxDebug& operator<<(const char* v);

  // The output of the current message, opening the log file when needed; null for standard
  // output. Callers hold the lock.
  std::ostream* _stream();

 private:
  std::ostream& out();

  ZxString _name;
  int _mode = kFile;
  std::unique_ptr<std::ostream> _open;
  mutable std::recursive_mutex _mutex;
  std::atomic<std::thread::id> _owner{};  // thread inside lock() .. unlock()
  int _depth = 0;
};

// One message, written when the category bit is enabled: lock and prefix on construction, "\n"
// and unlock at the end of the full expression.
class ZxDebugLine {
 public:
  explicit ZxDebugLine(int category);
  ~ZxDebugLine();
  ZxDebugLine(const ZxDebugLine&) = delete;
  ZxDebugLine& operator=(const ZxDebugLine&) = delete;

  explicit operator bool() const { return _on; }
  template <class T>
  ZxDebugLine& operator<<(const T& v) {
    if (_on) *_log << v;
    return *this;
  }

 private:
  ZxDebug* _log = nullptr;
  bool _on = false;
};

ZxDebug& zx_debug_obj();
int zx_debug_verb();
void zx_debug_verbosity(int bits);
void zx_debug_filename(const ZxString& name, int mode);
// Appends every existing weekly file "<name>.0" .. "<name>.52", in that order.
void zx_debug_logfiles(const ZxString& name, ZxStringList& list);
