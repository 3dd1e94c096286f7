/*
 * Holds a filter list, a lock string and an action number, and forwards all four encode and decode
 * calls to one static field table. That table pairs the binary tags 1 to 3 with the XML names, so
 * both encodings stay in step.
 */
#pragma once

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxFilter.h"
#include "ZxTypes.h"

// A worker order (shutdown, reboot, lock, queue): the filters pick the workers.
class ZxOrder : public ZxPack {
 public:
  ZxOrder() = default;
  explicit ZxOrder(int action) : _action(action) {}
  // The base is built fresh, so the copy takes the fields but not the source's encoding buffer.
  ZxOrder(const ZxOrder& o) : ZxPack() { copy(o); }
  ZxOrder& operator=(const ZxOrder& o) {
    copy(o);
    return *this;
  }
  void copy(const ZxOrder& o);

  int type() const override { return zxtype::ZxOrder; }
  ZxString typeXML() const override { return "order"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  ZxFilterList& filters() { return _filters; }
  const ZxFilterList& filters() const { return _filters; }
  const ZxString& lock() const { return _lock; }
  void lock(const ZxString& v) { _lock = v; }
  int action() const { return _action; }
  void action(int v) { _action = v; }

 private:
  static const ZxFields<ZxOrder>& fields();

  ZxFilterList _filters;
  ZxString _lock;
  int _action = 0;
};
ZX_CONTENT(ZxOrder);
