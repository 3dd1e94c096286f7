#pragma once

#include <cstdint>
#include "ZxContent.h"

#include "ZxFields.h"
#include "ZxPack.h"
#include "ZxTypes.h"

// A file's name, origin and contents carried as a record, and the library's file operations.
// The operations report failure only through their results.
class ZxFile : public ZxPack {
 public:
  ZxFile() = default;
  explicit ZxFile(const ZxString& path) { read(path); }
  ZxFile(const ZxFile& o) : ZxPack(o) { copy(o); }
  ZxFile& operator=(const ZxFile& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxFile; }
  ZxString typeXML() const override { return "file"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxFile& o) {
    _name = o._name;
    _source = o._source;
    _data = o._data;
  }

  // Takes the whole contents of a readable regular file; anything else leaves the record as is.
  void read(const ZxString& path);
  bool write(const ZxString& path) { return save(path, _data); }
  const ZxString& name() const { return _name; }
  const ZxString& source() const { return _source; }
  const ZxString& data() const { return _data; }

  static bool exists(const ZxString& path);
  static int64_t size(const ZxString& path);
  static int modified(const ZxString& path);
  static bool remove(const ZxString& path);
  // Stamps the file with the current time, creating it when missing. False when it cannot.
  static bool touch(const ZxString& path);
  static bool writable(const ZxString& path);
  // Appends every byte of text, creating the file when missing. False on any failed call.
  static bool append(const ZxString& path, const ZxString& text);
  // Replaces the file's contents with text through a temporary file in the same folder renamed
  // into place, so readers never see a half-written file. False on any failed call. mode bounds
  // the permission bits: a new file is created with it (less the umask), a replaced regular file
  // keeps its own bits less those mode lacks.
  static bool save(const ZxString& path, const ZxString& text) {
    return save(path, text.value(), text.length());
  }
  static bool save(const ZxString& path, const char* bytes, int n, int mode = 0666);
  static ZxString load(const ZxString& path);
  // Appends count bytes (-1: up to the end) from byte pos (negative: from the end) to out.
  // Returns the position after the last byte when count was reached, -1 at the end of the file
  // or when the path is not a readable regular file.
  static int loadpos(const ZxString& path, int pos, ZxString& out) {
    return loadpos(path, pos, -1, out);
  }
  static int loadpos(const ZxString& path, int pos, int count, ZxString& out);
  static ZxString filename(const ZxString& path);
  static ZxString dirbase(const ZxString& path);
  // A name unique within the process: kiln<pid>u<counter>.tmp.
  static ZxString uniquefile();
  // Creates a new empty file of that name pattern in dir exclusively (never through an existing
  // file or link; private to the user) and returns its path, or empty when none could be made.
  static ZxString uniquefile(const ZxString& dir);
  static bool chown(const ZxString& path, uint32_t uid, uint32_t gid);
  static bool chmod(const ZxString& path, uint16_t mode);
  static bool hidden(const ZxString&) { return false; }
  static bool clearhidden(const ZxString&) { return false; }

  static const ZxFields<ZxFile>& fields() {
    static const ZxFields<ZxFile> t{ZxFields<ZxFile>::row<&ZxFile::_name>(0, "name"),
                                    ZxFields<ZxFile>::row<&ZxFile::_source>(2, "source"),
                                    ZxFields<ZxFile>::row<&ZxFile::_data>(1, "data")};
    return t;
  }

 private:
  ZxString _name;
  ZxString _source;
  ZxString _data;
};
ZX_CONTENT(ZxFile);
