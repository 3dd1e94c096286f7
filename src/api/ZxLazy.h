#pragma once

#include <string>

#include "ZxPack.h"
#include "ZxPackObj.h"

// The encoding of a default T: its type id and the bytes its fields encode to, made once.
template <class T>
struct ZxDefaultForm {
  int type = 0;
  std::string bytes;

  static const ZxDefaultForm& get() {
    static const ZxDefaultForm form = [] {
      T t;
      t._package();
      ZxDefaultForm f;
      f.type = t.type();
      if (t.packContents()) f.bytes.assign(t.packContents(), static_cast<size_t>(t.packSize()));
      return f;
    }();
    return form;
  }
};

// A nested record or list held by a record and built on first use. Most of a record's nested
// records arrive in their default form (no agenda, no callbacks, no path map ...): those are
// recognised by their bytes and not built, so decoding a list of records does not make and
// fault in a few hundred bytes of empty containers per record.
//
// get() builds the record when it is missing: what a caller asks for by reference it may change.
// view() reads without building: a missing record reads as the one shared default record,
// which no one changes. Encoding a missing record writes the default bytes; copies build only
// where the source is built or the target already is.
template <class T>
class ZxLazy {
 public:
  ZxLazy() = default;
  ZxLazy(const ZxLazy& o) : _p(o._p ? new T(*o._p) : nullptr) {}
  ZxLazy& operator=(const ZxLazy& o) {
    if (this != &o && (_p || o._p)) get() = o.view();
    return *this;
  }
  ~ZxLazy() { delete _p; }

  T& get() {
    if (!_p) _p = new T;
    return *_p;
  }
  const T& view() const { return _p ? *_p : shared(); }
  bool built() const { return _p != nullptr; }

  // The field of this record in the binary encoding.
  void store(ZxPack& p, short tag) {
    if (_p) return p.store(tag, *_p);
    const ZxDefaultForm<T>& d = ZxDefaultForm<T>::get();
    p._storeNested(tag, d.type, d.bytes.data(), static_cast<int>(d.bytes.size()));
  }
  // Decodes the current field into the record, built unless the field holds the default bytes.
  void restore(ZxPack& p, short tag) {
    if (p.currentTag() != tag || p.currentCode() != 4) return;
    if (!_p) {
      const ZxDefaultForm<T>& d = ZxDefaultForm<T>::get();
      if (p._skipNested(d.type, d.bytes.data(), static_cast<int>(d.bytes.size()))) return;
    }
    p.restore(tag, get());
  }
  void storeXML(ZxPack& p, const ZxString& name) {
    if (_p) return p.storeXML(name, *_p);
    T fresh;
    p.storeXML(name, fresh);
  }
  void restoreXML(ZxPack& p, const ZxString& name) {
    ZxPackObj* node = p.xmlNode();
    if (node && node->element(name)) p.restoreXML(name, get());
  }

 private:
  static const T& shared() {
    static const T t{};
    return t;
  }

  T* _p = nullptr;
};
