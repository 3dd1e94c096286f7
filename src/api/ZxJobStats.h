/*
 * Carries the resource use of one job instance as a record that can be encoded, merged and
 * printed. A collector fills it through the setters or decode(), folds further readings in with
 * tally() and gets the text from data(). The coding overrides share one field table, so both
 * encodings hold the same members.
 */
#pragma once

#include "ZxFields.h"
#include "ZxPack.h"
#include "ZxTime.h"
#include "ZxTypes.h"

// Peak threads, memory and swap of one job instance, with its times and host.
class ZxJobStats : public ZxPack {
 public:
  ZxJobStats() = default;
  ZxJobStats(const ZxJobStats&) = default;
  ZxJobStats& operator=(const ZxJobStats&) = default;

  int type() const override { return zxtype::ZxJobStats; }
  ZxString typeXML() const override { return "job_stats"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxJobStats& o) { *this = o; }

  int jobid() const { return _jobid; }
  void jobid(int v) { _jobid = v; }
  int subid() const { return _subid; }
  void subid(int v) { _subid = v; }
  int maxthreads() const { return _maxthreads; }
  void maxthreads(int v) { _maxthreads = v; }
  // Gives the member itself, so a caller can set the time in place without a copy.
  ZxTime& start() { return _start; }
  const ZxTime& start() const { return _start; }
  void start(const ZxTime& t) { _start = t; }
  ZxTime& end() { return _end; }
  const ZxTime& end() const { return _end; }
  void end(const ZxTime& t) { _end = t; }
  int maxmemory() const { return _maxmemory; }
  void maxmemory(int v) { _maxmemory = v; }
  int maxswap() const { return _maxswap; }
  void maxswap(int v) { _maxswap = v; }
  const ZxString& host() const { return _host; }
  void host(const ZxString& v) { _host = v; }
  // Takes bytes with their count, for callers that hold no ZxString.
  void host(const char* bytes, int n) { _host.copy(bytes, n); }

  // Keeps the larger of each peak; times and host stay.
  void tally(const ZxJobStats& o);
  // One tab-separated line ending in a line feed.
  ZxString data() const;

 private:
  static const ZxFields<ZxJobStats>& fields();

  // Both ids start at -1, so an unfilled record differs from one for instance 0.
  int _jobid = -1;
  int _subid = -1;
  // The peaks start at 0, so the first positive reading replaces them in tally() and a negative
  // one never does.
  int _maxthreads = 0;
  ZxTime _start;
  ZxTime _end;
  int _maxmemory = 0;
  int _maxswap = 0;
  ZxString _host;
};
