/*
 * Answers ids with built-in texts and numbers from two constant tables. A text is either fixed or
 * built at the time of the call from the current install directory, so an answer can change after
 * zx_default_set_zxdir() has accepted a new one. The install directory, its priority level and the
 * test root sit in one shared object behind a mutex. The oem functions answer a few ids themselves
 * and pass the rest to the plain ones.
 */
#include "ZxDefaults.h"

#include <mutex>

#include "ZxDebug.h"
#include "ZxPath.h"
#include "ZxSeams.h"

namespace {

enum Kind { kFixed, kInstall, kSearchPath };

struct TextDefault {
  int id;
  Kind kind;
  const char* text;  // the fixed text, or the suffix after the install directory
};

// Sorted by id.
constexpr TextDefault texts[] = {
    {0, kFixed, "/Applications/ebz/kiln"},
    {1, kFixed, "/etc/zx.conf"},
    {8, kFixed, "/var/spool/kiln"},
    {13, kFixed, "/var/log/supelog"},
    {19, kFixed, "/etc/zxwrk.conf"},
    {30, kFixed, "/var/spool/kiln/supe.jnl"},
    {32, kFixed, "/tmp"},
    {47, kInstall, "/public"},
    {49, kInstall, "/html"},
    {59, kFixed, ""},
    {70, kFixed, ""},
    {78, kInstall, "/callback"},
    {101, kFixed, "/etc/zx.conf"},
    {102, kInstall, "/sbin/proxy"},
    {103, kFixed, "/var/spool/kiln/worker.jnl"},
    {111, kFixed, "/var/spool/kiln"},
    {112, kSearchPath, nullptr},
    {114, kFixed, "/var/log/workerlog"},
    {117, kFixed, "remote"},
    {121, kFixed, ""},
    {136, kInstall, "/flightCheck"},
    {301, kFixed, "/etc/zx.conf"},
    {302, kSearchPath, nullptr},
    {304, kFixed, "/tmp"},
    {401, kFixed, "/etc/zx.conf"},
    {402, kSearchPath, nullptr},
    {403, kInstall, "/lib/gui/icons"},
    {404, kInstall, "/lib/gui/html"},
    {405, kInstall, "/docs"},
    {407, kInstall, "/lib/gui/pr"},
    {408, kInstall, "/lib/wizard"},
    {501, kFixed, "/etc/zx.conf"},
    {503, kFixed, ""},
    {601, kFixed, "/etc/zx.conf"},
    {605, kInstall, "/etc/job.mail"},
    {606, kInstall, "/etc/subjob.mail"},
    {607, kInstall, "/etc/work.mail"},
    {609, kInstall, "/etc/report.mail"},
    {612, kInstall, "/etc/notification.mail"},
    {801, kFixed, "/etc/zx.conf"},
};

struct IntDefault {
  int id;
  int value;
};

// Numbers have their own id space: 49 is "/html" as a text and 50002 here.
constexpr IntDefault ints[] = {
    {10, 50001}, {48, 44444}, {49, 50002},   {113, 50011},
    {120, 120},  {305, 8},    {306, 600000}, {701, 50002},
};

// Serves both as an index into texts and as an id, so the entry with id 0 must stay first.
constexpr int kBuiltInDir = 0;

// The install directory is offered by every client configuration, which request threads build
// while others read paths: one lock keeps the text whole.
struct InstallDir {
  std::mutex mutex;
  ZxString dir{texts[kBuiltInDir].text};
  int level = kZxDirBuiltIn;
  ZxString root;  // test seam: prefix of fixed file paths
};

InstallDir& state() {
  // Never destroyed, so static destructors can still ask for defaults.
  static InstallDir* s = new InstallDir;
  return *s;
}

const TextDefault* findText(int id) {
  for (const TextDefault& t : texts)
    if (t.id == id) return &t;
  return nullptr;
}

}  // namespace

ZxString zx_default_string(int id) {
  const TextDefault* t = findText(id);
  if (!t) {
    ZxDebugLine(ZxDebug::kWarning) << "WARNING: zx_default_string() unknown value[" << id << "]";
    return ZxString();
  }
  InstallDir& s = state();
  // The mutex is not recursive: nothing called below may ask for a default text or the install
  // directory.
  std::lock_guard<std::mutex> g(s.mutex);
  switch (t->kind) {
    case kFixed:
      // With the root "/t", id 1 gives "/t/etc/zx.conf", while "remote", the empty texts and id 0
      // come back unchanged.
      if (t->text[0] == '/' && id != kBuiltInDir) return s.root + t->text;
      return t->text;
    case kInstall:
      return s.dir + t->text;
    case kSearchPath:
      // Two folders joined by a colon; no slash is added before "jobtypes", which follows directly
      // on what chomp() returns.
      return s.dir + "/types:" + ZxPath::chomp(s.dir, 1) + "jobtypes";
  }
  return ZxString();
}

int zx_default_int(int id) {
  for (const IntDefault& d : ints)
    if (d.id == id) return d.value;
  return 0;
}

ZxString zx_default_get_zxdir() {
  InstallDir& s = state();
  std::lock_guard<std::mutex> g(s.mutex);
  return s.dir;
}

void zx_default_set_zxdir(const ZxString& dir, int level) {
  if (dir.length() == 0) return;
  InstallDir& s = state();
  std::lock_guard<std::mutex> g(s.mutex);
  // The first offer at a level wins: after one at 3, another at 3 or one at 2 is ignored, while
  // one at 4 replaces it.
  if (s.level < level) {
    s.dir = dir;
    s.level = level;
  }
}

ZxString zx_oem_default_string(int id) {
  switch (id) {
    // These are the ids whose plain text is "/etc/zx.conf".
    case 1:
    case 101:
    case 301:
    case 401:
    case 501:
    case 601:
    case 801:
      return ZxString();
    case 17:
      return "priority";
    default:
      return zx_default_string(id);
  }
}

int zx_oem_default_int(int id) {
  switch (id) {
    case 22:
      return 16;
    case 24:
      return 4630;
    case 54:
      return -1;
    case 107:
      return 1;
    default:
      return zx_default_int(id);
  }
}

namespace zxseam {

void setDefaultsRoot(const ZxString& folder) {
  InstallDir& s = state();
  std::lock_guard<std::mutex> g(s.mutex);
  s.root = folder;
}

ZxString defaultsRoot() {
  InstallDir& s = state();
  std::lock_guard<std::mutex> g(s.mutex);
  return s.root;
}

void resetInstallDir() {
  InstallDir& s = state();
  std::lock_guard<std::mutex> g(s.mutex);
  s.dir = texts[kBuiltInDir].text;
  // The level goes back as well, or later offers at or below the old level would be refused.
  s.level = kZxDirBuiltIn;
}

}  // namespace zxseam
