/*
 * Holds one worker's usage figures as a plain value record. The tagged and the XML forms both run
 * through one shared field table, so a new figure needs a member, its accessors and a row there.
 * The worker is told by its MAC address, and the figures are kept as given, with no range check.
 */
#pragma once

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxMacAddress.h"
#include "ZxPack.h"
#include "ZxTypes.h"

// Load, memory and swap of one worker, in whatever units the worker reports.
class ZxHostStats : public ZxPack {
 public:
  ZxHostStats() = default;
  ZxHostStats(const ZxHostStats&) = default;
  ZxHostStats& operator=(const ZxHostStats&) = default;

  int type() const override { return zxtype::ZxHostStats; }
  ZxString typeXML() const override { return "host_stats"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  // Uses the defaulted assignment, so a new member is copied without a change here, unlike in
  // ZxHost and ZxJob, whose copies name each field.
  void copy(const ZxHostStats& o) { *this = o; }

  const ZxMacAddress& macaddress() const { return _macaddress; }
  void macaddress(const ZxMacAddress& m) { _macaddress = m; }
  int user_load() const { return _user_load; }
  void user_load(int v) { _user_load = v; }
  int system_load() const { return _system_load; }
  void system_load(int v) { _system_load = v; }
  int user_memory() const { return _user_memory; }
  void user_memory(int v) { _user_memory = v; }
  int system_memory() const { return _system_memory; }
  void system_memory(int v) { _system_memory = v; }
  int user_swap() const { return _user_swap; }
  void user_swap(int v) { _user_swap = v; }
  int system_swap() const { return _system_swap; }
  void system_swap(int v) { _system_swap = v; }

 private:
  static const ZxFields<ZxHostStats>& fields();

  ZxMacAddress _macaddress;
  // Zero is also the value before anything is decoded, so an idle worker and one whose figures did
  // not arrive look alike.
  int _user_load = 0;
  int _system_load = 0;
  int _user_memory = 0;
  int _system_memory = 0;
  int _user_swap = 0;
  int _system_swap = 0;
};
ZX_CONTENT(ZxHostStats);
