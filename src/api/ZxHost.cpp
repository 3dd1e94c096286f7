#include "ZxHost.h"

#include "ZxExpression.h"
#include "ZxFlags.h"
#include "ZxProperty.h"
#include "ZxReservationList.h"
#include "ZxResourceHash.h"

namespace {
constexpr short kPropertiesTag = 13;
}  // namespace

const ZxFields<ZxHost>& ZxHost::fields() {
  using F = ZxFields<ZxHost>;
  // Tags 1, 4 and 8 to 11 are not used.
  static const F t{F::row<&ZxHost::_name>(2, "name"),
                   F::row<&ZxHost::_address>(3, "address"),
                   F::row<&ZxHost::_cluster>(5, "cluster"),
                   F::row<&ZxHost::_state>(6, "state"),
                   F::row<&ZxHost::_resources>(7, "resources"),
                   F::row<&ZxHost::_flags>(12, "flags"),
                   F::row<&ZxHost::_properties>(kPropertiesTag, "properties"),
                   F::row<&ZxHost::_stats>(14, "stats"),
                   F::row<&ZxHost::_restrictions>(15, "restrictions"),
                   F::row<&ZxHost::_groups>(16, "groups"),
                   F::row<&ZxHost::_subjobs>(17, "subjobs"),
                   F::row<&ZxHost::_locks>(18, "locks"),
                   F::row<&ZxHost::_reason>(19, "reason"),
                   F::row<&ZxHost::_description>(20, "description"),
                   F::row<&ZxHost::_macaddress>(21, "mac_address"),
                   F::row<&ZxHost::_jobtypes>(22, "job_types"),
                   F::row<&ZxHost::_lastupdate>(23, "last_update")};
  return t;
}

void ZxHost::copy(const ZxHost& o) {
  if (&o == this) return;
  _name = o._name;
  _address = o._address;
  _cluster = o._cluster;
  _description = o._description;
  _state.copy(o._state);
  _resources = o._resources;
  _restrictions = o._restrictions;
  _properties = o._properties;
  _locks = o._locks;
  _reason = o._reason;
  _stats = o._stats;
  _recontact = o._recontact;
  _requeue = o._requeue;
  _flags = o._flags;
  _groups = o._groups;
  _macaddress = o._macaddress;
  _jobtypes = o._jobtypes;
  _lastupdate.copy(o._lastupdate);
  // The items only: the list's own status and tally stay.
  _subjobs.ZxBaseList<ZxSubjob>::copy(o._subjobs);
  _setVerFromProps();
}

void ZxHost::decode() {
  // Deriving when the properties arrive gives what deriving after the whole record would.
  if (fields().decode(*this, *this) && currentTag() == kPropertiesTag) _setVerFromProps();
}

void ZxHost::decodeXML() {
  fields().decodeXML(*this, *this);
  _setVerFromProps();
}

void ZxHost::properties(const ZxString& v) {
  _properties = v;
  _setVerFromProps();
}

ZxString ZxHost::flagsstring() const {
  return zx_worker_flag_string(_flags);
}

int ZxHost::flagsstring(const ZxString& text) {
  _flags = zx_worker_flag_int(text);
  return _flags;
}

void ZxHost::_parseVersionString(const ZxString& text, ZxStringList& list) {
  ZxStringList parts;
  ZxExpression::splitchar(text, '-', parts);
  if (parts.length() == 0) return;
  ZxExpression::splitchar(*parts.get(0), '.', list);
}

namespace {
// Whether an item's name, read as ZxExpression::splitequal reads it (the text before the first
// "=" with every blank left out), is host.kiln_version.
bool namesVersion(const ZxString& item) {
  static const char kKey[] = "host.kiln_version";
  const char* s = item.value();
  const int n = item.length();
  size_t k = 0;
  for (int i = 0; i < n; ++i) {
    char c = s[i];
    if (c == '=') return kKey[k] == 0;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (kKey[k] != c) return false;
    ++k;
  }
  return false;
}
}  // namespace

// The property the whole hash of properties would hold under host.kiln_version: the last item
// so named (a later item replaces an earlier one). Only that item is parsed, so decoding a
// worker does not build a hash of all its properties.
void ZxHost::_setVerFromProps() {
  ZxStringList items;
  ZxExpression::split(_properties, items);
  const ZxString* found = nullptr;
  for (int i = 0; i < items.length(); ++i)
    if (namesVersion(*items.get(i))) found = items.get(i);
  if (!found) return;
  ZxProperty p(*found);
  _version = p.value();
  ZxStringList numbers;
  _parseVersionString(_version, numbers);
  _majorver = numbers.length() > 0 ? numbers.get(0)->integervalue() : 0;
  _minorver = numbers.length() > 1 ? numbers.get(1)->integervalue() : 0;
}

void ZxHost::accept(const ZxJob& job) {
  ZxResourceHash resources;
  resources.revert(_resources);
  resources.accept(job.reservations());
  _resources = resources.convert();
}

void ZxHost::release(const ZxJob& job, const ZxSubjob& subjob) {
  ZxResourceHash resources;
  resources.revert(_resources);
  ZxReservationList held;
  held.revert(job.reservations());
  for (int i = held.length() - 1; i >= 0; --i) {
    ZxReservation* r = held.get(i);
    if (!r->ishost()) {
      delete held.remove(i);
      continue;
    }
    if (r->greediness() != 0 && r->resname() == "host.processors") r->count(subjob.jobSlots());
  }
  resources.release(held.convert());
  _resources = resources.convert();
}
