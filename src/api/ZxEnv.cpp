/*
 * Carries a process environment as two parallel lists of names and values, plus the umask, the
 * working directory and the drive mounts. It is filled from the running process, from another
 * user's login shell through su, or from a text form, and goes out as a packed record, as XML or
 * as that text. The name at index i belongs to the value at index i, so code that adds to or
 * clears one list must do the same to the other. convert() writes the text that revert() reads,
 * and revert() adds its variables to those already held.
 */
#include "ZxEnv.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ZxSeams.h"

extern char** environ;

// The numbers pair each member with its restore() in decode(); change both together, or a member
// is read from another's place.
void ZxEnv::encode() {
  store(1, _keys);
  store(2, _values);
  store(3, _umask);
  store(4, _cwd);
  store(5, _mounts);
}

void ZxEnv::decode() {
  restore(1, _keys);
  restore(2, _values);
  restore(3, _umask);
  restore(4, _cwd);
  restore(5, _mounts);
}

void ZxEnv::encodeXML() {
  storeXML("keys", _keys);
  storeXML("values", _values);
  storeXML("umask", _umask);
  storeXML("cwd", _cwd);
  storeXML("mounts", _mounts);
}

void ZxEnv::decodeXML() {
  restoreXML("keys", _keys);
  restoreXML("values", _values);
  restoreXML("umask", _umask);
  restoreXML("cwd", _cwd);
  restoreXML("mounts", _mounts);
}

void ZxEnv::copy(const ZxEnv& o) {
  if (&o == this) return;
  // Brings over the names and values only; the other three members follow here.
  modify(o);
  _umask = o._umask;
  _cwd = o._cwd;
  _mounts.copy(o._mounts);
}

void ZxEnv::modify(const ZxEnv& o) {
  if (&o == this) return;
  _keys.copy(o._keys);
  _values.copy(o._values);
}

int ZxEnv::_find(const ZxString& name) const {
  return _keys.find(name);
}

// A known name keeps its place in the lists and gets the new value; an unknown one goes to the end
// of both.
void ZxEnv::set(const ZxString& name, const ZxString& value) {
  int i = _find(name);
  if (i >= 0) {
    _values.get(i)->copy(value);
    return;
  }
  _keys.append(new ZxString(name));
  _values.append(new ZxString(value));
}

ZxString ZxEnv::value(const ZxString& name) const {
  int i = _find(name);
  return i >= 0 ? ZxString(*_values.get(i)) : ZxString();
}

bool ZxEnv::exists(const ZxString& name) const {
  return _find(name) >= 0;
}

void ZxEnv::clear() {
  _keys.clear();
  _values.clear();
}

void ZxEnv::mount(const ZxString& drive, const ZxString& entry) {
  auto* e = new ZxString(entry);
  // The entry can hold a password in front of its '@'.
  e->secure(1);
  _mounts.set(e, drive);
}

ZxString ZxEnv::mount(const ZxString& drive) const {
  const ZxString* e = _mounts.get(drive);
  return e ? ZxString(*e) : ZxString();
}

bool ZxEnv::mount(const ZxString& drive, ZxString& user, ZxString& password,
                  ZxString& location) const {
  const ZxString* e = _mounts.get(drive);
  if (!e) return false;
  const char* s = e->value();
  int n = e->length();
  const char* at = static_cast<const char*>(std::memchr(s, '@', n));
  // Without an '@' the whole entry is the location. The outputs are otherwise appended to, so
  // callers pass them in empty.
  if (!at) {
    location.copy(*e);
    return true;
  }
  const char* colon = static_cast<const char*>(std::memchr(s, ':', n));
  password.secure(1);
  // Only a colon before the first '@' marks a password: "ann:pw@//srv/x" gives "ann", "pw" and
  // "//srv/x", while "ann@srv:/x" gives the user "ann", no password and the location "srv:/x".
  if (!colon || colon > at) {
    user.append(s, static_cast<int>(at - s));
    location.append(at + 1, static_cast<int>(s + n - at - 1));
    return true;
  }
  user.append(s, static_cast<int>(colon - s));
  password.append(colon + 1, static_cast<int>(at - colon - 1));
  location.append(at + 1, static_cast<int>(s + n - at - 1));
  return true;
}

int ZxEnv::mountcount() const {
  return _mounts.count();
}
void ZxEnv::mountclear() {
  _mounts.copy(ZxStringHash());
}

// The names move one by one from a local list to the caller's, which then owns them and keeps what
// it held before.
void ZxEnv::mounts(ZxStringList& list) const {
  ZxStringList names;
  _mounts.copykeys(names);
  while (ZxString* s = names.shift()) list.append(s);
}

namespace {

// Splits one drive map line "drive|entry[|...]" into its drive and entry.
void driveLine(const char* s, int n, ZxString& drive, ZxString& entry) {
  const char* bar = static_cast<const char*>(std::memchr(s, '|', n));
  if (!bar) {
    drive.copy(s, n);
    return;
  }
  drive.copy(s, static_cast<int>(bar - s));
  const char* rest = bar + 1;
  int left = static_cast<int>(s + n - rest);
  // Text from a second bar on is dropped: "P:|//srv/x|more" gives the drive "P:" and the entry
  // "//srv/x".
  const char* end = static_cast<const char*>(std::memchr(rest, '|', left));
  entry.copy(rest, end ? static_cast<int>(end - rest) : left);
}

}  // namespace

void ZxEnv::mountmap(const ZxString& text) {
  mountmap(text.value(), text.length());
}

void ZxEnv::mountmap(const char* bytes, int length) {
  if (!bytes) return;
  const char* p = bytes;
  const char* end = bytes + length;
  while (p < end) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
    const char* stop = nl ? nl : end;
    ZxString drive, entry;
    entry.secure(1);
    driveLine(p, static_cast<int>(stop - p), drive, entry);
    // Blank lines leave both parts empty and add no mount.
    if (drive.length() || entry.length()) mount(drive, entry);
    p = nl ? nl + 1 : end;
  }
}

// Masks by the same rule that mount() splits by: "ann:pw@//srv/x" becomes "ann:****@//srv/x", and
// an entry with no colon before its first '@' comes back whole.
ZxString ZxEnv::redact(const ZxString& entry) {
  const char* s = entry.value();
  int n = entry.length();
  const char* at = static_cast<const char*>(std::memchr(s, '@', n));
  const char* colon = static_cast<const char*>(std::memchr(s, ':', n));
  if (!at || !colon || colon > at) return ZxString(s, n);
  ZxString out(s, static_cast<int>(colon - s) + 1);
  out += "****";
  out.append(at, static_cast<int>(s + n - at));
  return out;
}

namespace {

// Writes umask and cwd ahead of the variables because revert() takes the first line of each name
// as the member and a later one as a variable. So a variable that is itself named "cwd" comes back
// as a variable. The umask is written in octal: 18 becomes "umask=22".
ZxString textForm(const ZxStringList& keys, const ZxStringList& values, int umask,
                  const ZxString& cwd, const ZxStringHash& mounts, bool redacted) {
  ZxString out;
  // Only the unmasked form can contain drive passwords.
  out.secure(!redacted);
  char octal[16];
  std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(umask));
  out += "umask=";
  out += octal;
  out += "\ncwd=";
  out += cwd;
  ZxStringList names;
  mounts.copykeys(names);
  for (int i = 0; i < names.length(); ++i) {
    const ZxString* entry = mounts.get(*names.get(i));
    out += "\ndrivemap=";
    out += *names.get(i);
    out += "|";
    out += redacted ? ZxEnv::redact(*entry) : *entry;
  }
  for (int i = 0; i < keys.length(); ++i) {
    out += "\n";
    out += *keys.get(i);
    out += "=";
    out += *values.get(i);
  }
  return out;
}

}  // namespace

ZxString ZxEnv::convert() const {
  return textForm(_keys, _values, _umask, _cwd, _mounts, false);
}
// For showing only: revert() would take the "****" of a masked entry as the password.
ZxString ZxEnv::display() const {
  return textForm(_keys, _values, _umask, _cwd, _mounts, true);
}

void ZxEnv::revert(const ZxString& text) {
  revert(text.value(), text.length());
}

void ZxEnv::revert(const char* bytes, int length) {
  if (!bytes || length <= 0) return;
  bool umaskSeen = false, cwdSeen = false;
  const char* p = bytes;
  const char* end = bytes + length;
  while (p < end) {
    const char* eq = static_cast<const char*>(std::memchr(p, '=', end - p));
    const char* nameEnd = eq ? eq : end;
    if (nameEnd == p) return;  // an empty name ends the reading
    ZxString name(p, static_cast<int>(nameEnd - p));
    const char* v = eq ? eq + 1 : end;
    const char* nl = static_cast<const char*>(std::memchr(v, '\n', end - v));
    const char* vend = nl ? nl : end;
    const char* next = nl ? nl + 1 : end;

    if (name == ZxString("umask") && !umaskSeen) {
      // The bytes need not end in a zero, so the value is copied into a string before strtol()
      // reads it; "022" gives 18.
      _umask = static_cast<int>(std::strtol(std::string(v, vend).c_str(), nullptr, 8));
      umaskSeen = true;
    } else if (name == ZxString("cwd") && !cwdSeen) {
      _cwd.copy(v, static_cast<int>(vend - v));
      cwdSeen = true;
    } else if (name == ZxString("drivemap")) {
      ZxString drive, entry;
      entry.secure(1);
      driveLine(v, static_cast<int>(vend - v), drive, entry);
      mount(drive, entry);
    } else {
      ZxString value(v, static_cast<int>(vend - v));
      static const char kFunction[] = "() {";
      // Such a value spans lines, so the end found above is too early. For "f=() {", " echo hi",
      // "}", "A=1" on four lines, the value runs through the "}" and reading goes on at "A=1".
      // With no closing line the value takes all the remaining text.
      if (vend - v >= 4 && std::memcmp(v, kFunction, 4) == 0 && nl) {
        // A shell function: its body runs on to a line that starts with "}".
        const char* close = nullptr;
        for (const char* q = nl; q + 1 < end; ++q)
          if (q[0] == '\n' && q[1] == '}') {
            close = q + 1;
            break;
          }
        const char* bodyEnd = close ? close + 1 : end;
        value.copy(v, static_cast<int>(bodyEnd - v));
        next = close ? (close + 2 <= end ? close + 2 : end) : end;
      }
      // Appended without a look-up, so repeated names are all kept, in the order of the text.
      _keys.append(new ZxString(name));
      _values.append(new ZxString(value));
    }
    p = next;
  }
}

namespace {

// The process umask without changing it, where the kernel tells it.
int processUmask() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, "Umask:", 6) == 0) {
        std::fclose(f);
        return static_cast<int>(std::strtol(line + 6, nullptr, 8));
      }
    }
    std::fclose(f);
  }
  // umask() tells the mask only by replacing it, so it is set to 0 and put back at once. The mask
  // belongs to the whole process, and files that other threads create in between are affected,
  // which makes this the last resort.
  mode_t m = umask(0);
  umask(m);
  return static_cast<int>(m);
}

}  // namespace

// Replaces the variables and the umask; the mounts stay, and so does the working directory when
// getcwd() fails. Each entry is split at its first '=', so "A=b=c" gives "A" and "b=c".
void ZxEnv::setToEnv() {
  clear();
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) {
      _keys.append(new ZxString(*e, static_cast<int>(eq - *e)));
      _values.append(new ZxString(eq + 1));
    } else {
      _keys.append(new ZxString(*e));
      // An empty value keeps the two lists in step.
      _values.append(new ZxString());
    }
  }
  _umask = processUmask();
  char buf[10240];
  if (getcwd(buf, sizeof buf)) _cwd = buf;
}

namespace {

// The name must equal a whole line that is no comment; when the list cannot be opened, no shell is
// accepted.
bool shellListed(const ZxString& shell) {
  FILE* f = std::fopen("/etc/shells", "r");
  if (!f) return false;
  char line[4096];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, f)) {
    line[std::strcspn(line, "\r\n")] = 0;
    found = line[0] != '#' && std::strcmp(line, shell.value()) == 0;
  }
  std::fclose(f);
  return found;
}

bool userKnown(const ZxString& user) {
  // A check set through the seam replaces the rules and the account look-up below.
  if (auto check = zxseam::userCheck()) return check(user);
  // The name becomes an argument of su, which would read a leading '-' as an option.
  if (user.length() == 0 || user.get(0) == '-') return false;
  struct passwd pw, *res = nullptr;
  std::vector<char> buf(16384);
  // An unknown user is not an error to getpwnam_r(): it returns 0 and leaves res null, so both are
  // tested.
  return getpwnam_r(user.value(), &pw, buf.data(), buf.size(), &res) == 0 && res;
}

// Runs argv[0] with the arguments and returns its standard output; false when it could not run.
bool runCapture(const std::vector<std::string>& args, std::string& out) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  // Built before fork(): in a process with several threads the child may not allocate memory
  // between fork() and execv().
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    // The copy on descriptor 1 does not inherit close-on-exec, so it survives execv() while both
    // pipe ends close.
    dup2(fds[1], 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While the parent kept its own write end open, read() would never report the end of the output.
  close(fds[1]);
  char buf[4096];
  for (;;) {
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n > 0) {
      out.append(buf, n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Exit code 127 with no output is what the child leaves when execv() fails. Any other ending
  // counts as having run, even with an error code.
  return !(WIFEXITED(status) && WEXITSTATUS(status) == 127 && out.empty());
}

}  // namespace

// An unknown user or an unlisted shell gives false and leaves the object untouched. When su cannot
// be run, the object takes this process's own environment instead, and the result is still false.
bool ZxEnv::setToEnv(const ZxString& user, const ZxString& shell) {
  if (!userKnown(user)) return false;
  if (shell.length() && !shellListed(shell)) return false;
  std::vector<std::string> args{zxseam::suPath()};
  if (shell.length()) {
    args.emplace_back("-s");
    args.emplace_back(shell.value(), shell.length());
  }
  args.emplace_back("-");
  args.emplace_back(user.value(), user.length());
  args.emplace_back("-c");
  // Login scripts may print text of their own, so a marker line shows where the wanted output
  // begins. The backslashes keep aliases from replacing the commands. The last two print one line
  // such as "umask=0022", which revert() reads as it does its own text form.
  args.emplace_back("\\echo __WIPE__ && \\echo __ZXSTART__ && \\env && \\printf umask= && umask");
  std::string out;
  if (!runCapture(args, out)) {
    setToEnv();
    return false;
  }
  static const char kStart[] = "__ZXSTART__\n";
  size_t pos = 0;
  for (;;) {
    size_t at = out.find(kStart, pos);
    if (at == std::string::npos) return true;
    // The marker counts only at the start of a line; found elsewhere, the search goes on one byte
    // later.
    if (at == 0 || out[at - 1] == '\n') {
      pos = at + sizeof kStart - 1;
      break;
    }
    pos = at + 1;
  }
  revert(out.data() + pos, static_cast<int>(out.size() - pos));
  return true;
}

// Changes the environment of the whole process, so no other thread may be reading it, through
// valueEnv() for instance, at the same time.
void ZxEnv::setEnv(const ZxString& name, const ZxString& value) {
  // setenv copies; a putenv per call would strand every text it replaces
  ::setenv(name.value(), value.value(), 1);
}

ZxString ZxEnv::valueEnv(const ZxString& name) {
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    int n = eq ? static_cast<int>(eq - *e) : static_cast<int>(std::strlen(*e));
    // Lengths are compared first, so "PA" does not match "PATH=...". A variable set to nothing and
    // one that is missing both give the empty text.
    if (n == name.length() && std::memcmp(*e, name.value(), n) == 0)
      return ZxString(eq ? eq + 1 : "");
  }
  return ZxString();
}
