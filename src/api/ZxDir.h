#pragma once

#include <sys/types.h>

#include <cstdint>

#include "ZxBase.h"
#include "ZxStringList.h"
#include "ZxTypes.h"

// A directory's listing as it was read, and the library's directory operations.
class ZxDir : public ZxBase {
 public:
  explicit ZxDir(const ZxString& path);

  int type() const override { return zxtype::ZxDir; }

  // Re-reads the listing, "." and ".." included, in the order the system gives it.
  void _load();
  int length() const { return _entries.length(); }
  const ZxString* get(int index) const { return _entries.get(index); }
  const ZxString& dir() const { return _path; }

  // Creates this directory with mode (narrowed by the umask). True when it was created.
  bool make(mode_t mode);
  // Creates the missing directories along path (its first component is taken as existing);
  // directories that existed are left as they are. True when path names a directory at the end.
  static bool make(const ZxString& path, mode_t mode);
  // Removes the tree: links inside it are removed, never followed. True when the directory is
  // gone at the end.
  bool remove();
  // Bytes held by the tree, its subdirectories' own sizes included; links count nothing.
  static int64_t size(const ZxString& path);
  static bool isdir(const ZxString& path);
  static bool isfile(const ZxString& path);
  static bool islink(const ZxString& path);
  static bool fullaccess(const ZxString& path);
  // Kept for callers; the working directory is process-wide and never changed here.
  static void chdir(const ZxString&) {}

 private:
  ZxString _path;
  ZxStringList _entries;
};
