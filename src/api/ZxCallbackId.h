/*
 * Pairs a job number with a callback number in a record that encodes itself through a shared field
 * table. The callback number doubles as a selector: -1 and -2 are markers, so real callbacks count
 * from 0. The text constructor and the text setter share one parser, which reads what value()
 * writes.
 */
#pragma once

#include <iosfwd>

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxPack.h"
#include "ZxTypes.h"

class ZxDebug;

// Names one callback of a job: "12^3", all of the job's callbacks: "12^*", or just the job: "12".
class ZxCallbackId : public ZxPack {
 public:
  ZxCallbackId() = default;
  explicit ZxCallbackId(int id) : _id(id) {}
  ZxCallbackId(int id, int callid) : _id(id), _callid(callid) {}
  // The parser sets both members, so neither default remains.
  explicit ZxCallbackId(const ZxString& text) { value(text); }
  // Copies the two numbers only; the base part is built anew.
  ZxCallbackId(const ZxCallbackId& o) : ZxPack(), _id(o._id), _callid(o._callid) {}
  ZxCallbackId& operator=(const ZxCallbackId& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxCallbackId; }
  ZxString typeXML() const override { return "callback_id"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxCallbackId& o) {
    _id = o._id;
    _callid = o._callid;
  }

  int id() const { return _id; }
  void id(int v) { _id = v; }
  // -1 when not given, -2 for all.
  int callid() const { return _callid; }
  void callid(int v) { _callid = v; }

  ZxString value() const;
  void value(const ZxString& text);

 private:
  static const ZxFields<ZxCallbackId>& fields();

  int _id = -1;
  int _callid = -1;
};
ZX_CONTENT(ZxCallbackId);

std::ostream& operator<<(std::ostream& os, const ZxCallbackId& id);
ZxDebug& operator<<(ZxDebug& log, const ZxCallbackId& id);
