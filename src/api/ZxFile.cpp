/*
 * Reads, writes and queries files by path through POSIX calls. Whole-file and partial reads share
 * one opener that accepts regular files alone and one loop that appends to a string. Saving
 * normally fills a temporary file beside the target and renames it over the target, falling back
 * to writing in place where that cannot work. Failures come back as false, -1, zero or an empty
 * string, except in read(), which then leaves the object unchanged.
 */
#include "ZxFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

namespace {

// Shared by all threads; the atomic increment gives each call in this process its own number.
std::atomic<int> file_unique{0};

// Opens a regular file for reading; -1 for anything else. Never blocks on a pipe or device.
int openRegular(const ZxString& path, struct stat* st) {
  int fd = ::open(path.value(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  // The check is made on the open descriptor, so the file examined is the very one that will be
  // read.
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Appends up to limit bytes (all when negative) from fd; false when a read failed.
bool readInto(int fd, ZxString& out, long long limit) {
  char buf[65536];
  while (limit != 0) {
    size_t want = sizeof buf;
    // With limit 100000 the first pass asks for at most 65536 bytes; if it gets them, the next
    // asks for 34464. A negative limit is never reduced, so only end of file or an error ends the
    // loop.
    if (limit > 0 && limit < static_cast<long long>(want)) want = static_cast<size_t>(limit);
    ssize_t got = ::read(fd, buf, want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    out.append(buf, static_cast<int>(got));
    if (limit > 0) limit -= got;
  }
  return true;
}

bool writeAll(int fd, const char* p, int n) {
  size_t left = n > 0 ? static_cast<size_t>(n) : 0;
  while (left > 0) {
    // write() may take fewer bytes than asked, so p and left move on by what was accepted. This n
    // hides the parameter.
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool closeChecked(int fd) {
  // An interrupted close counts as done: on Linux the descriptor is already released, and closing
  // it again could hit one another thread has just opened.
  return ::close(fd) == 0 || errno == EINTR;
}

bool writeInPlace(const ZxString& path, const char* bytes, int n, int mode) {
  int fd = ::open(path.value(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, mode);
  if (fd < 0) return false;
  struct stat st;
  // Only a regular file is narrowed: a device's mode is not ours to change.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777 & ~mode))
    (void)fchmod(fd, st.st_mode & 07777 & mode);
  bool ok = writeAll(fd, bytes, n);
  // closeChecked comes first so that the descriptor is closed even after a failed write.
  return closeChecked(fd) && ok;
}

// The folder a path lies in: "." for a bare name, "/" for a name under the root.
ZxString folderOf(const ZxString& path) {
  const char* p = path.value();
  int i = path.length() - 1;
  while (i >= 0 && p[i] != '/') --i;
  if (i < 0) return ".";
  if (i == 0) return "/";
  return ZxString(p, i);
}

}  // namespace

void ZxFile::read(const ZxString& path) {
  struct stat st;
  int fd = openRegular(path, &st);
  if (fd < 0) return;
  ZxString data;
  bool ok = readInto(fd, data, -1);
  ::close(fd);
  if (!ok) return;
  // Members change only once the whole file has been read.
  _data = data;
  _name = filename(path);
  _source = path;
}

bool ZxFile::exists(const ZxString& path) {
  struct stat st;
  return ::stat(path.value(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t ZxFile::size(const ZxString& path) {
  struct stat st;
  return ::stat(path.value(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

int ZxFile::modified(const ZxString& path) {
  struct stat st;
  return ::stat(path.value(), &st) == 0 ? static_cast<int>(st.st_mtime) : 0;
}

bool ZxFile::remove(const ZxString& path) {
  return ::unlink(path.value()) == 0;
}

bool ZxFile::touch(const ZxString& path) {
  if (!exists(path)) {
    int fd = ::open(path.value(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                    0666);
    if (fd < 0) return false;
    ::close(fd);
  }
  // A null time array sets both access and modification time to now.
  return utimensat(AT_FDCWD, path.value(), nullptr, 0) == 0;
}

// Tests by really opening for append, so a missing file is created and stays; existing content is
// untouched.
bool ZxFile::writable(const ZxString& path) {
  int fd =
      ::open(path.value(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool ZxFile::append(const ZxString& path, const ZxString& text) {
  int fd = ::open(path.value(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return false;
  bool ok = writeAll(fd, text.value(), text.length());
  return closeChecked(fd) && ok;
}

// Readers of a regular target see the old or the new content, never a half-written one, when the
// rename path is taken. An existing file keeps only the permission bits that mode also allows:
// 0644 saved with 0600 becomes 0600.
bool ZxFile::save(const ZxString& path, const char* bytes, int n, int mode) {
  if (path.length() == 0) return false;
  // A link is written through, as an in-place write would: the link stays, its target changes.
  ZxString target(path);
  struct stat lst;
  if (::lstat(path.value(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* real = ::realpath(path.value(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  struct stat st;
  bool existed = ::stat(target.value(), &st) == 0;
  // Devices and pipes cannot be replaced by a rename.
  if (existed && !S_ISREG(st.st_mode)) return writeInPlace(target, bytes, n, mode);

  // The temporary file must share the target's folder, since rename cannot cross file systems. For
  // "a/b.txt" the stem is "a/.b.txt." and eight hex digits follow.
  ZxString stem = folderOf(target);
  stem += "/.";
  stem += filename(target);
  stem += '.';
  int fd = -1;
  ZxString tmp;
  static std::atomic<unsigned> seq{0};
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    unsigned salt = static_cast<unsigned>(ts.tv_nsec) ^ (seq.fetch_add(1) * 2654435761u) ^
                    (static_cast<unsigned>(getpid()) << 16);
    tmp = stem;
    for (int i = 0; i < 8; ++i, salt >>= 4) tmp += "0123456789abcdef"[salt & 15];
    fd = ::open(tmp.value(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    // O_EXCL turns a name already taken into EEXIST, which earns another attempt with a new salt;
    // other errors would only repeat.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    // A folder we may not create in can still hold a file we may write.
    if (existed && (errno == EACCES || errno == EPERM || errno == EROFS))
      return writeInPlace(target, bytes, n, mode);
    return false;
  }
  // Owner goes before mode, because changing the owner can clear set-id bits.
  if (existed) {
    (void)fchown(fd, st.st_uid, st.st_gid);  // only privileged callers can; the mode matters more
    (void)fchmod(fd, st.st_mode & 07777 & mode);
  }
  bool ok = writeAll(fd, bytes, n);
  // Closing can still report a write error, so it must succeed before the rename replaces the old
  // file.
  ok = closeChecked(fd) && ok;
  ok = ok && ::rename(tmp.value(), target.value()) == 0;
  if (!ok) ::unlink(tmp.value());
  return ok;
}

ZxString ZxFile::load(const ZxString& path) {
  ZxString out;
  struct stat st;
  int fd = openRegular(path, &st);
  if (fd < 0) return out;
  // Bytes obtained before a read error are kept, unlike in read().
  readInto(fd, out, -1);
  ::close(fd);
  return out;
}

// Appends to out and returns the position after the bytes read, for use as the next pos. It
// returns -1 if fewer than count bytes were left, though those are still appended; a negative
// count reads to the end and also returns -1.
int ZxFile::loadpos(const ZxString& path, int pos, int count, ZxString& out) {
  struct stat st;
  int fd = openRegular(path, &st);
  if (fd < 0) return -1;
  long long start = pos;
  // A negative pos counts from the end: in a 100-byte file, -10 starts at 90 and -200 at 0.
  if (pos < 0) start = (-static_cast<long long>(pos) <= st.st_size) ? st.st_size + pos : 0;
  if (lseek(fd, static_cast<off_t>(start), SEEK_SET) < 0) {
    ::close(fd);
    return -1;
  }
  int before = out.length();
  readInto(fd, out, count < 0 ? -1 : count);
  ::close(fd);
  long long taken = out.length() - before;
  if (count < 0 || taken < count) return -1;
  long long end = start + count;
  return end > INT_MAX ? -1 : static_cast<int>(end);
}

// A path ending in a slash gives an empty name.
ZxString ZxFile::filename(const ZxString& path) {
  const char* p = path.value();
  int i = path.length() - 1;
  while (i >= 0 && p[i] != '/') --i;
  return ZxString(p + i + 1, path.length() - i - 1);
}

// Unlike folderOf, gives an empty string both for a bare name and for a name directly under the
// root.
ZxString ZxFile::dirbase(const ZxString& path) {
  const char* p = path.value();
  int i = path.length() - 1;
  while (i >= 0 && p[i] != '/') --i;
  if (i <= 0) return ZxString();
  return ZxString(p, i);
}

// Builds a name without creating anything; the process id separates processes, the counter
// separates calls.
ZxString ZxFile::uniquefile() {
  ZxString out("kiln");
  out += static_cast<int>(getpid());
  out += 'u';
  out += file_unique.fetch_add(1);
  out += ".tmp";
  return out;
}

// Creates the file empty, which reserves the name, and leaves its removal to the caller. An empty
// result means that no file was made.
ZxString ZxFile::uniquefile(const ZxString& dir) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    ZxString path(dir);
    if (dir.length() > 0 && dir.get(dir.length() - 1) != '/') path += '/';
    path += uniquefile();
    int fd = ::open(path.value(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) break;
  }
  return ZxString();
}

bool ZxFile::chown(const ZxString& path, uint32_t uid, uint32_t gid) {
  return ::chown(path.value(), uid, gid) == 0;
}

bool ZxFile::chmod(const ZxString& path, uint16_t mode) {
  return ::chmod(path.value(), mode) == 0;
}
