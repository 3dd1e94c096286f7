#include "ZxPath.h"

#include "ZxStringList.h"

namespace {
bool isletter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Positions at which the components of a and b are equal, over the components of a; only the
// leading run of them when leadingOnly. 0 when a has no components or more than b.
int equalComponents(const ZxString& a, const ZxString& b, bool leadingOnly) {
  ZxStringList ca, cb;
  ZxPath::split(a, ca);
  ZxPath::split(b, cb);
  if (ca.length() == 0 || ca.length() > cb.length()) return 0;
  int n = 0;
  for (int i = 0; i < ca.length(); ++i) {
    if (*ca.get(i) == *cb.get(i))
      ++n;
    else if (leadingOnly)
      break;
  }
  return n;
}
}  // namespace

ZxPath::ZxPath(const ZxString& text) : _path(text), _type(analyse(text)) {}

int ZxPath::analyse(const ZxString& text) {
  int n = text.length();
  const char* p = text.value();
  if (n == 0) return kUnknown;
  if (text.haschar('\\')) return (n > 2 && p[0] == '\\' && p[1] == '\\') ? kUnc : kDos;
  if (p[0] == '/') return kUnix;
  if (n <= 2) return kUnknown;
  if (isletter(p[0]) && p[1] == ':' && p[2] == '/') return kDos;
  for (int i = 0; i < n; ++i) {
    if (p[i] == ':') return kNfs;
    if (p[i] == '/') return kUnknown;
  }
  return kUnknown;
}

ZxString ZxPath::pathtypestring() const {
  static const char* const names[] = {"unknown", "unc", "dos", "unix", "nfs"};
  return names[(_type >= kUnc && _type <= kNfs) ? _type : kUnknown];
}

bool ZxPath::isFullPath() const {
  switch (_type) {
    case kDos: {
      const char* p = _path.value();
      return _path.length() >= 3 && isletter(p[0]) && p[1] == ':' && (p[2] == '\\' || p[2] == '/');
    }
    case kUnc:
    case kNfs:
    case kUnix:
      return true;
    default:
      return false;
  }
}

void ZxPath::root(const ZxString& dir) {
  if (isFullPath()) return;
  ZxString text(dir);
  if (dir.length() == 0 || dir.get(dir.length() - 1) != '/') text += '/';
  text += _path;
  _path = text;
  _type = analyse(_path);
}

ZxString ZxPath::chomp(const ZxString& path, int count) {
  const char* p = path.value();
  int i = path.length() - 1;
  for (int k = 0; k < count && i >= 0; ++k) {
    while (i >= 0 && p[i] == '/') --i;
    while (i >= 0 && p[i] != '/') --i;
    while (i >= 0 && p[i] == '/') --i;
  }
  ZxString out(p, i + 1);
  out += '/';
  return out;
}

void ZxPath::split(const ZxString& path, ZxStringList& out) {
  const char* p = path.value();
  int n = path.length();
  int start = 0;
  for (int i = 0; i <= n; ++i) {
    if (i < n && p[i] != '/' && p[i] != '\\') continue;
    if (i > start) out.append(new ZxString(p + start, i - start));
    start = i + 1;
  }
}

int ZxPath::match(const ZxString& a, const ZxString& b) {
  return equalComponents(a, b, false);
}

// Only the leading run of equal components is stripped: a prefix that differs early strips
// nothing after it, so no components are dropped from a path it is not a prefix of.
ZxString ZxPath::strip(const ZxString& prefix, int type) const {
  int n = equalComponents(prefix, _path, true);
  if (n == 0) return _path;
  const char* sep = "";
  if (type == kUnknown || type == kUnix || type == kNfs)
    sep = "/";
  else if (type == kUnc || type == kDos)
    sep = "\\";
  ZxStringList parts;
  split(_path, parts);
  ZxString out;
  for (int i = n; i < parts.length(); ++i) {
    out += sep;
    out += *parts.get(i);
  }
  return out;
}

ZxString ZxPath::normalize(const ZxString& path) {
  ZxString out(path);
  for (int i = 0; i < out.length(); ++i)
    if (out.get(i) == '\\') out.set(i, '/');
  return out;
}
