/*
 * Encodes, decodes and names the command that moves its jobs to an end of the queue. The base
 * command's part goes first in each direction, then the fields of one shared table.
 */
#include "ZxBumpCommand.h"

const ZxFields<ZxBumpCommand>& ZxBumpCommand::fields() {
  using F = ZxFields<ZxBumpCommand>;
  static const F t{F::row<&ZxBumpCommand::_diff>(10, "diff"),
                   F::row<&ZxBumpCommand::_direction>(11, "direction")};
  return t;
}

void ZxBumpCommand::encode() {
  ZxCommand::encode();
  fields().encode(*this, *this);
}

void ZxBumpCommand::decode() {
  ZxCommand::decode();
  // Skipped when claimed() holds once the base part is decoded; both fields then keep their
  // values.
  if (!claimed()) fields().decode(*this, *this);
}

void ZxBumpCommand::encodeXML() {
  ZxCommand::encodeXML();
  fields().encodeXML(*this, *this);
}

void ZxBumpCommand::decodeXML() {
  ZxCommand::decodeXML();
  fields().decodeXML(*this, *this);
}

ZxString ZxBumpCommand::directionstring() const {
  if (_direction == 1) return "top";
  if (_direction == 2) return "bottom";
  return ZxString();
}
