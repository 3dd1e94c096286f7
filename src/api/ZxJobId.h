/*
 * Holds a job number with an instance number, and a list of such ids that is a record itself. The
 * text constructors go through value(text), so they take the same forms as the setter. The coding
 * overrides all use the one field table, so binary and XML carry the same two members.
 */
#pragma once

#include <iosfwd>

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxList.h"
#include "ZxPack.h"
#include "ZxTypes.h"

class ZxDebug;

// A job, one instance of it (1234.3) or all its instances (1234.*).
class ZxJobId : public ZxPack {
 public:
  // Both sentinels lie below 0 because value() prints 0 and up as an instance: (1234, 0) gives
  // "1234.0", (1234, -1) gives "1234" and (1234, -2) gives "1234.*".
  static constexpr int kNoInstance = -1;
  static constexpr int kAllInstances = -2;

  ZxJobId() = default;
  explicit ZxJobId(int id) : _id(id) {}
  ZxJobId(int id, int subid) : _id(id), _subid(subid) {}
  explicit ZxJobId(const ZxString& text) { value(text); }
  explicit ZxJobId(const char* text) { value(ZxString(text)); }
  ZxJobId(const ZxJobId&) = default;
  ZxJobId& operator=(const ZxJobId&) = default;

  int type() const override { return zxtype::ZxJobId; }
  ZxString typeXML() const override { return "job_id"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxJobId& o) { *this = o; }

  int id() const { return _id; }
  void id(int v) { _id = v; }
  int subid() const { return _subid; }
  void subid(int v) { _subid = v; }

  ZxString value() const;
  void value(const ZxString& text);

  // Partition of the job among n (at least 1).
  int sid(int n) const { return n > 0 ? _id % n : 0; }

 private:
  static const ZxFields<ZxJobId>& fields();

  // -1 marks an id not yet set.
  int _id = -1;
  int _subid = kNoInstance;
};
ZX_CONTENT(ZxJobId);

std::ostream& operator<<(std::ostream& os, const ZxJobId& j);
ZxDebug& operator<<(ZxDebug& log, const ZxJobId& j);

class ZxJobIdList : public ZxList<ZxJobId> {
 public:
  int type() const override { return zxtype::ZxJobIdList; }
  ZxString typeXML() const override { return "job_id_list"; }
};
ZX_CONTENT(ZxJobIdList);
