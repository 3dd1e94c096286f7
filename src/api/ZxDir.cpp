/*
 * Reads a directory's names into a list and creates, measures, tests and removes directories. The
 * walks that remove or measure a tree work from open descriptors with names relative to them, and
 * below the top they treat a link as itself and do not follow it. remove() empties the top from
 * the list read last, whereas deeper levels are read afresh.
 */
#include "ZxDir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ZxPath.h"

namespace {

bool isDots(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Empties and removes the directory name under the open folder parent. The directory is opened
// without following links, so one swapped in during the walk is unlinked, not descended into.
void removeAt(int parent, const char* name) {
  int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENOTDIR) unlinkat(parent, name, 0);
    return;
  }
  // From here the stream owns fd, and closedir() closes it.
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return;
  }
  while (dirent* e = readdir(d)) {
    if (isDots(e->d_name)) continue;
    struct stat st;
    if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
      removeAt(fd, e->d_name);
    else
      unlinkat(fd, e->d_name, 0);
  }
  closedir(d);
  // Fails and leaves the directory in place when something in it could not be removed.
  unlinkat(parent, name, AT_REMOVEDIR);
}

// Takes over fd and closes it on every path. A 100-byte file beside a 4096-byte subfolder that
// holds a 50-byte file gives 4246; the starting directory's own size is left out.
int64_t sizeAt(int fd) {
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return 0;
  }
  int64_t total = 0;
  while (dirent* e = readdir(d)) {
    if (isDots(e->d_name)) continue;
    struct stat st;
    if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      int sub = openat(fd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) total += sizeAt(sub);
    }
    if (!S_ISLNK(st.st_mode)) total += st.st_size;
  }
  closedir(d);
  return total;
}

}  // namespace

ZxDir::ZxDir(const ZxString& path) : _path(path) {
  _load();
}

void ZxDir::_load() {
  // Cleared first, so a directory that cannot be opened gives an empty listing.
  _entries.clear();
  DIR* d = opendir(_path.value());
  if (!d) return;
  while (dirent* e = readdir(d)) _entries.append(new ZxString(e->d_name));
  closedir(d);
}

bool ZxDir::make(mode_t mode) {
  return mkdir(_path.value(), mode) == 0;
}

bool ZxDir::make(const ZxString& path, mode_t mode) {
  ZxStringList parts;
  ZxPath::split(path, parts);
  if (parts.length() == 0) return false;
  ZxString prefix;
  if (path.get(0) == '/') prefix += '/';
  prefix += *parts.get(0);
  for (int i = 1; i < parts.length(); ++i) {
    prefix += '/';
    prefix += *parts.get(i);
    // The result is not checked here: the test at the end decides, so a directory made meanwhile
    // by another process is no failure.
    if (!isdir(prefix)) mkdir(prefix.value(), mode);
  }
  return isdir(prefix);
}

bool ZxDir::remove() {
  // The top is the caller's own path and may be reached through a link; nothing below is.
  int top = open(_path.value(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (top >= 0) {
    for (int i = 0; i < _entries.length(); ++i) {
      const char* name = _entries.get(i)->value();
      if (isDots(name)) continue;
      struct stat st;
      if (fstatat(top, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
        removeAt(top, name);
      else
        unlinkat(top, name, 0);
    }
    close(top);
  }
  if (isdir(_path)) rmdir(_path.value());
  // True as well for a path that was no directory to begin with; false when a name added since the
  // last _load() kept rmdir() from working.
  return !isdir(_path);
}

int64_t ZxDir::size(const ZxString& path) {
  int fd = open(path.value(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd < 0 ? 0 : sizeAt(fd);
}

bool ZxDir::isdir(const ZxString& path) {
  struct stat st;
  return stat(path.value(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ZxDir::isfile(const ZxString& path) {
  struct stat st;
  return stat(path.value(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ZxDir::islink(const ZxString& path) {
  struct stat st;
  return lstat(path.value(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool ZxDir::fullaccess(const ZxString& path) {
  struct stat st;
  // Bits above 0777 do not count: 01777 passes, 0755 does not.
  return stat(path.value(), &st) == 0 && (st.st_mode & 0777) == 0777;
}
