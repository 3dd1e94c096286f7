#pragma once

#include "ZxAddress.h"
#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxJob.h"
#include "ZxMacAddress.h"
#include "ZxState.h"
#include "ZxStringList.h"
#include "ZxSubjob.h"
#include "ZxTime.h"
#include "ZxTypes.h"

// One worker machine: its identity, state, the text forms of its resources, properties and
// groups, the instances it runs, and the software version its properties report.
class ZxHost : public ZxPack {
 public:
  ZxHost() = default;
  ZxHost(const ZxHost& o) : ZxPack() { copy(o); }
  ZxHost& operator=(const ZxHost& o) {
    copy(o);
    return *this;
  }
  // Every stored field but the derived version ones, which come again from the properties.
  void copy(const ZxHost& o);
  void clear() {}

  int type() const override { return zxtype::ZxHost; }
  ZxString typeXML() const override { return "host"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override;
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override;

  const ZxString& name() const { return _name; }
  void name(const ZxString& v) { _name = v; }
  const ZxString& cluster() const { return _cluster; }
  void cluster(const ZxString& v) { _cluster = v; }
  const ZxString& description() const { return _description; }
  void description(const ZxString& v) { _description = v; }
  ZxState& state() { return _state; }
  const ZxState& state() const { return _state; }
  void state(const ZxState& v) { _state.copy(v); }
  const ZxString& resources() const { return _resources; }
  void resources(const ZxString& v) { _resources = v; }
  const ZxString& restrictions() const { return _restrictions; }
  void restrictions(const ZxString& v) { _restrictions = v; }
  const ZxString& stats() const { return _stats; }
  void stats(const ZxString& v) { _stats = v; }
  const ZxString& reason() const { return _reason; }
  void reason(const ZxString& v) { _reason = v; }
  const ZxString& properties() const { return _properties; }
  // Also derives the version fields.
  void properties(const ZxString& v);
  const ZxString& groups() const { return _groups; }
  void groups(const ZxString& v) { _groups = v; }
  const ZxString& locks() const { return _locks; }
  void locks(const ZxString& v) { _locks = v; }
  const ZxAddress& address() const { return _address; }
  void address(const ZxAddress& v) { _address = v; }
  const ZxMacAddress& macaddress() const { return _macaddress; }
  void macaddress(const ZxMacAddress& v) { _macaddress = v; }
  int recontact() const { return _recontact; }
  void recontact(int v) { _recontact = v; }
  int requeue() const { return _requeue; }
  void requeue(int v) { _requeue = v; }
  int flags() const { return _flags; }
  void flags(int v) { _flags = v; }
  ZxSubjobList& subjobs() { return _subjobs.get(); }
  const ZxSubjobList& subjobs() const { return _subjobs.view(); }
  const ZxString& jobtypes() const { return _jobtypes; }
  void jobtypes(const ZxString& v) { _jobtypes = v; }
  ZxTime& lastupdate() { return _lastupdate; }
  const ZxTime& lastupdate() const { return _lastupdate; }
  void lastupdate(const ZxTime& v) { _lastupdate.copy(v); }

  // The flags as worker flag names, and back; the setter returns the new bits.
  ZxString flagsstring() const;
  int flagsstring(const ZxString& text);

  const ZxString& version() const { return _version; }
  int majorver() const { return _majorver; }
  int minorver() const { return _minorver; }
  int pointver() const { return _pointver; }
  const ZxString& patchver() const { return _patchver; }

  // From the property host.kiln_version; without it the version fields stay as they are.
  void _setVerFromProps();
  // "6.9-2" gives 6, 9: the part before the first '-', split at '.'.
  static void _parseVersionString(const ZxString& text, ZxStringList& list);

  // Books the job's reservations against the resources (every class).
  void accept(const ZxJob& job);
  // Gives back what an instance of the job held (host classes only; greedy processor
  // reservations count the slots the instance really took).
  void release(const ZxJob& job, const ZxSubjob& subjob);

 private:
  static const ZxFields<ZxHost>& fields();

  ZxString _name;
  ZxString _cluster;
  ZxString _description;
  ZxState _state;
  ZxString _resources;
  ZxString _restrictions;
  ZxString _stats;
  ZxString _reason;
  ZxString _properties;
  ZxString _groups;
  ZxString _locks;
  ZxAddress _address;
  ZxMacAddress _macaddress;
  int _recontact = 0;  // memory only
  int _requeue = 0;    // memory only
  int _flags = 0;
  // Built on first use: a worker list's reply carries no subjobs.
  ZxLazy<ZxSubjobList> _subjobs;
  ZxString _jobtypes;
  ZxTime _lastupdate;
  // Derived from the properties; never encoded.
  ZxString _version;
  int _majorver = 0;
  int _minorver = 0;
  int _pointver = 0;
  ZxString _patchver;
};
ZX_CONTENT(ZxHost);
