#include "ZxFile.h"
#include "ZxPack.h"

int ZxPack::archive(const ZxString& path, int mode) {
  int written = 0;
  if (pack() && ZxFile::save(path, packContents(), packSize(), mode)) written = packSize();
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

int ZxPack::archiveXML(const ZxString& path, int mode) {
  int written = 0;
  if (packXML() && ZxFile::save(path, packContents(), packSize(), mode)) written = packSize();
  _clear();
  return written;
}

// The file holds two top elements (version and object); one wrapping element makes it a
// well-formed document. The count includes the 15 bytes of the wrapping.
int ZxPack::recoverXML(const ZxString& path) {
  if (!ZxFile::exists(path)) return 0;
  ZxString text("<pack>\n");
  text += ZxFile::load(path);
  text += "\n</pack>";
  return unpackXML(text.value(), text.length()) == kXmlRead ? text.length() : 0;
}
