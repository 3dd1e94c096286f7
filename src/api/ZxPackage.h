#pragma once

#include "ZxBase.h"
#include "ZxBaseList.h"
#include "ZxString.h"
#include "ZxTypes.h"

class ZxPackage;
class ZxStringList;

// The children of a package node; never packed.
class ZxPackageList : public ZxBaseList<ZxPackage> {};

// One node of a job's package data: a name, a value and owned child nodes. Its only serial form
// is the compact text "(name=value children)" with "(", ")", "=" and "\" escaped by a backslash.
class ZxPackage : public ZxBase {
 public:
  // Node kinds reported by objtype().
  static constexpr int kHash = 1;
  static constexpr int kArray = 2;
  static constexpr int kScalar = 4;

  // Package texts come from other users inside job data: deeper nesting is refused instead of
  // being read recursively without bound.
  static constexpr int maxDepth = 1000;

  ZxPackage() = default;
  explicit ZxPackage(const ZxString& value);
  ZxPackage(const ZxString& name, const ZxString& value);
  ZxPackage(const ZxPackage& other);
  ZxPackage& operator=(const ZxPackage& other);
  ~ZxPackage() override = default;

  int type() const override { return zxtype::ZxPackage; }

  void copy(const ZxPackage& other);

  const ZxString& name() const { return _name; }
  const ZxString& value() const { return _value; }
  void name(const ZxString& text) { _name = text; }
  void value(const ZxString& text) { _value = text; }

  int length() const { return _children.length(); }
  ZxPackage* get(int index) const { return _children.get(index); }
  void push(const ZxString& value);
  void push(ZxPackage* node);
  void set(const ZxString& name, const ZxString& value);
  void set(ZxPackage* node);
  void set(const ZxString& name, ZxPackage* node);
  void set(int index, ZxPackage* node);
  void clear() { _children.clear(); }
  void release() { _children.release(); }
  int objtype() const;

  ZxString compact() const;
  // False, with the node unchanged, when the text does not begin with "(" or nests deeper than
  // maxDepth.
  bool expand(const ZxString& text);
  bool _expand(const ZxString& text, int& position);
  // Step by step: the name from the opening parenthesis at position, then the value.
  void _expand_name(const ZxString& text, int& position);
  void _expand_value(const ZxString& text, int& position);
  ZxString _filter(const ZxString& text) const;

  void _collect(ZxStringList& list) const;
  void _display(int depth) const;

 private:
  void _compact(ZxString& out) const;
  static int _read(const ZxString& text, int& position, ZxPackage& node, int depth);

  ZxString _name;
  ZxString _value;
  ZxPackageList _children;
};

void _zx_space(int count);
