/*
 * Identifies an agenda item by job id and item name, with a further number in workid(). The four
 * coding methods carry all three fields through the table from fields(). The text form from
 * value() carries only the first two, so ids that differ in workid alone print alike.
 */
#pragma once

#include <iosfwd>

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxList.h"
#include "ZxPack.h"
#include "ZxTypes.h"

class ZxDebug;

// An agenda item named by its job and its name: "1234:0010".
class ZxWorkId : public ZxPack {
 public:
  ZxWorkId() = default;
  explicit ZxWorkId(int id) : _id(id) {}
  ZxWorkId(int id, const ZxString& name) : _id(id), _name(name) {}
  // The members start from their defaults, so _workid is still -1 after the text is read.
  explicit ZxWorkId(const ZxString& text) { value(text); }
  explicit ZxWorkId(const char* text) { value(ZxString(text)); }
  ZxWorkId(const ZxWorkId&) = default;
  ZxWorkId& operator=(const ZxWorkId&) = default;

  int type() const override { return zxtype::ZxWorkId; }
  ZxString typeXML() const override { return "work_id"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxWorkId& o) { *this = o; }

  int id() const { return _id; }
  void id(int v) { _id = v; }
  const ZxString& name() const { return _name; }
  void name(const ZxString& v) { _name = v; }
  void name(const char* bytes, int n) { _name.copy(bytes, n); }
  int workid() const { return _workid; }
  void workid(int v) { _workid = v; }

  // The id, then ":" and the name when there is one.
  ZxString value() const;
  // Id before the first ":", the name after it; workid is left alone.
  void value(const ZxString& text);

 private:
  static const ZxFields<ZxWorkId>& fields();

  // Stays -1 until set. An id without a name prints as the number alone, for example "1234".
  int _id = -1;
  ZxString _name;
  int _workid = -1;
};
ZX_CONTENT(ZxWorkId);

std::ostream& operator<<(std::ostream& os, const ZxWorkId& w);
ZxDebug& operator<<(ZxDebug& log, const ZxWorkId& w);

class ZxWorkIdList : public ZxList<ZxWorkId> {
 public:
  int type() const override { return zxtype::ZxWorkIdList; }
  ZxString typeXML() const override { return "work_id_list"; }
};
ZX_CONTENT(ZxWorkIdList);
