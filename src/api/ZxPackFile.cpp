#include "ZxFile.h"
#include "ZxPack.h"

int ZxPack::archive(const ZxString& path) {
  int written = 0;
  if (pack() && ZxFile::save(path, packContents(), packSize())) written = packSize();
  _clear();
  return written;
}

// A file cut short inside its fields still counts: what came before the cut is decoded.
int ZxPack::recover(const ZxString& path) {
  if (!ZxFile::exists(path)) return 0;
  ZxString bytes = ZxFile::load(path);
  int r = unpack(bytes.value(), bytes.length());
  return (r == kDecoded || r == kPartial) ? bytes.length() : 0;
}
