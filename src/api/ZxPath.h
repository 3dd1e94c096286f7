#pragma once

#include "ZxBase.h"
#include "ZxString.h"
#include "ZxTypes.h"

class ZxPathMap;
class ZxStringList;

// A path text and the platform form it was written in.
class ZxPath : public ZxBase {
 public:
  enum { kUnknown = 0, kUnc = 1, kDos = 2, kUnix = 3, kNfs = 4 };

  ZxPath() = default;
  ZxPath(const ZxString& text);  // NOLINT: paths convert from texts

  int type() const override { return zxtype::ZxPath; }

  static int analyse(const ZxString& text);

  // Changing the text leaves the type as it was.
  ZxString& value() { return _path; }
  int pathtype() const { return _type; }
  ZxString pathtypestring() const;
  bool isFullPath() const;
  // Places a relative path under dir.
  void root(const ZxString& dir);
  // Text without the leading components equal to prefix's, the rest joined by type's separator.
  ZxString strip(const ZxString& prefix, int type) const;
  // The text translated through map (defined with the path maps); the path is not changed.
  ZxString translate(const ZxPathMap& map) const;

  // The path without its last count components, always ending in "/". Only "/" separates here.
  static ZxString chomp(const ZxString& path, int count);
  static ZxString chomp(const ZxString& path) { return chomp(path, 1); }
  // Appends the non-empty components between "/" and "\" separators.
  static void split(const ZxString& path, ZxStringList& out);
  // Number of components of a equal to the component of b at the same position, those past a
  // differing one included; 0 when a has none or more than b.
  static int match(const ZxString& a, const ZxString& b);
  static ZxString normalize(const ZxString& path);

 private:
  ZxString _path;
  int _type = kUnknown;
};
