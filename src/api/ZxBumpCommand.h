#pragma once

#include "ZxCommand.h"

// A command that moves its jobs to the top (direction 1) or the bottom (2) of the queue.
class ZxBumpCommand : public ZxCommand {
 public:
  ZxBumpCommand() = default;
  ZxBumpCommand(const ZxBumpCommand& o) : ZxCommand(o), _diff(o._diff), _direction(o._direction) {}
  ZxBumpCommand& operator=(const ZxBumpCommand& o) {
    ZxCommand::copy(o);
    _diff = o._diff;
    _direction = o._direction;
    return *this;
  }
  // The command part only; diff and direction stay.
  using ZxCommand::copy;

  int type() const override { return zxtype::ZxBumpCommand; }
  ZxString typeXML() const override { return "bump_command"; }
  void encode() override;
  void decode() override;
  void encodeXML() override;
  void decodeXML() override;

  int diff() const { return _diff; }
  void diff(int v) { _diff = v; }
  int direction() const { return _direction; }
  void direction(int v) { _direction = v; }
  // "top", "bottom", or the empty text for any other direction.
  ZxString directionstring() const;

 private:
  static const ZxFields<ZxBumpCommand>& fields();

  int _diff = 0;
  int _direction = 0;
};
ZX_CONTENT(ZxBumpCommand);
