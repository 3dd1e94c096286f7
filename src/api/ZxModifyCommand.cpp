/*
 * Encodes and decodes a job modification as the inherited command fields followed by its own two,
 * in binary and XML form.
 */
#include "ZxModifyCommand.h"

const ZxFields<ZxModifyCommand>& ZxModifyCommand::table() {
  using F = ZxFields<ZxModifyCommand>;
  static const F t{F::row<&ZxModifyCommand::_job>(10, "job"),
                   F::row<&ZxModifyCommand::_fields>(11, "fields")};
  return t;
}

void ZxModifyCommand::copy(const ZxModifyCommand& o) {
  if (&o == this) return;
  ZxCommand::copy(o);
  _job = o._job;
  _fields.copy(o._fields);
}

void ZxModifyCommand::encode() {
  ZxCommand::encode();
  table().encode(*this, *this);
}

void ZxModifyCommand::decode() {
  ZxCommand::decode();
  // A field the base part has already claimed must not be offered to this table as well.
  if (!claimed()) table().decode(*this, *this);
}

void ZxModifyCommand::encodeXML() {
  ZxCommand::encodeXML();
  table().encodeXML(*this, *this);
}

void ZxModifyCommand::decodeXML() {
  ZxCommand::decodeXML();
  table().decodeXML(*this, *this);
}
