#pragma once

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxPack.h"
#include "ZxStatus.h"
#include "ZxTypes.h"

// Counters of items per status. Sums wrap rather than overflow: counters arrive from peers.
class ZxStatusTally : public ZxPack {
 public:
  ZxStatusTally() = default;
  ZxStatusTally(const ZxStatusTally&) = default;
  ZxStatusTally& operator=(const ZxStatusTally&) = default;

  int type() const override { return zxtype::ZxStatusTally; }
  ZxString typeXML() const override { return "status_tally"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decodeAll(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxStatusTally& o) { *this = o; }
  void clear() { *this = ZxStatusTally(); }

  int complete() const { return _complete; }
  void complete(int n) { _complete = n; }
  int failed() const { return _failed; }
  void failed(int n) { _failed = n; }
  int killed() const { return _killed; }
  void killed(int n) { _killed = n; }
  int blocked() const { return _blocked; }
  void blocked(int n) { _blocked = n; }
  int waiting() const { return _waiting; }
  void waiting(int n) { _waiting = n; }
  int suspended() const { return _suspended; }
  void suspended(int n) { _suspended = n; }
  int pending() const { return _pending; }
  void pending(int n) { _pending = n; }
  int running() const { return _running; }
  void running(int n) { _running = n; }
  int unknown() const { return _unknown; }
  void unknown(int n) { _unknown = n; }
  int warning() const { return _warning; }
  void warning(int n) { _warning = n; }
  int badlogin() const { return _badlogin; }
  void badlogin(int n) { _badlogin = n; }

  // The counter of a status code; codes without one of their own count as unknown.
  void add(int code, int n);
  int get(int code) const;
  void add(const ZxStatusTally& o);

  int done() const;      // complete + failed + killed + warning
  int active() const;    // blocked + waiting + suspended + pending + running
  int assigned() const;  // suspended + waiting + running
  int total() const;

  // The eleven counters in wire order, separated by single blanks.
  ZxString convert() const;
  // Reads digits only: no sign, only blanks (0x20) between numbers; every counter is set.
  void revert(const ZxString& text);

 private:
  static const ZxFields<ZxStatusTally>& fields();
  int& slot(int code);

  int _complete = 0;
  int _failed = 0;
  int _killed = 0;
  int _blocked = 0;
  int _waiting = 0;
  int _suspended = 0;
  int _pending = 0;
  int _running = 0;
  int _unknown = 0;
  int _warning = 0;
  int _badlogin = 0;
};
ZX_CONTENT(ZxStatusTally);
