#pragma once

#include "ZxPack.h"
#include "ZxTypes.h"

// Resolves the names of an expression tree. Shared by the nodes of a tree, which count
// themselves in it; the last node to let go deletes it. Only derived resolvers are made.
class ZxReference : public ZxPack {
 public:
  ZxReference() = default;
  // A count belongs to one object and is never copied.
  ZxReference(const ZxReference&) : ZxPack() {}
  ZxReference& operator=(const ZxReference&) { return *this; }
  void copy(const ZxReference&) {}
  ~ZxReference() override;

  int type() const override { return zxtype::ZxReference; }
  ZxString typeXML() const override { return "reference"; }

  // The value of a name; a resolver that does not know the name hands it back as a literal.
  virtual void value(const ZxString& name, ZxString& out);
  virtual bool isknown(const ZxString& name) = 0;
  virtual bool isvariable(const ZxString& name) = 0;

  void increment() { ++_count; }
  void decrement() { --_count; }
  int count() const { return _count; }

 private:
  int _count = 0;
};
