#pragma once

// Makes a file or folder unwritable for a scope, also for root, whom permission bits do not
// stop: then the immutable flag is set too where the file system and the process allow it.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kilntest {

class ReadOnlyPath {
 public:
  explicit ReadOnlyPath(const QString& path) : _path(QFile::encodeName(path)) {
    struct stat status {};
    if (stat(_path.constData(), &status) != 0) return;
    _mode = status.st_mode & 07777;
    chmod(_path.constData(), _mode & ~mode_t(0222));
    if (geteuid() == 0) _immutable = setImmutable(true);
  }
  ~ReadOnlyPath() {
    if (_immutable) setImmutable(false);
    if (_mode) chmod(_path.constData(), _mode);
  }
  ReadOnlyPath(const ReadOnlyPath&) = delete;
  ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;

  // Whether this process can no longer write it.
  bool held() const { return access(_path.constData(), W_OK) != 0; }

 private:
  bool setImmutable(bool on) {
    const int fd = open(_path.constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
  }

  QByteArray _path;
  mode_t _mode = 0;
  bool _immutable = false;
};

}  // namespace kilntest
