#include "ZxHost.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
  if (_subjobs.built() || o._subjobs.built())
    _subjobs.get().ZxBaseList<ZxSubjob>::copy(o._subjobs.view());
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
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether an item's name, read as ZxExpression::splitequal reads it (the text before the first
// "=" with every blank left out), is host.kiln_version.
bool namesVersion(const char* s, int n) {
  static const char kKey[] = "host.kiln_version";
  size_t k = 0;
  for (int i = 0; i < n; ++i) {
    char c = s[i];
    if (c == '=') return kKey[k] == 0;
    if (isBlank(c)) continue;
    if (kKey[k] != c) return false;
    ++k;
  }
  return false;
}
// Whether an item cannot name the version, told from its first eight bytes alone: they are not
// those of the name and hold no blank (nor any other byte below "!"), so no blank that the
// name's reading leaves out can make them so. Most items of a worker's properties are rejected
// here without being read further.
bool clearlyOther(const char* item, int n) {
  if (n < 8) return false;
  uint64_t w, name;
  std::memcpy(&w, item, 8);
  std::memcpy(&name, "host.kiln_version", 8);
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const bool low = ((w - kOnes * 0x21) & ~w & kHigh) != 0;  // some byte below 0x21
  return w != name && !low;
}

// Calls f(item, length) for each text between commas, as split() makes items of a text without
// braces or quotes; false, part way, when the text has one. Sixteen bytes a step where the
// processor allows: a worker's properties are hundreds of bytes read on every decoding.
template <class F>
bool plainItems(const char* s, int n, F&& f) {
  int start = 0, i = 0;
#ifdef __SSE2__
  const __m128i comma = _mm_set1_epi8(','), brace = _mm_set1_epi8('{'), dquote = _mm_set1_epi8('"'),
                squote = _mm_set1_epi8('\'');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i quoted = _mm_or_si128(_mm_cmpeq_epi8(v, dquote), _mm_cmpeq_epi8(v, squote));
    if (_mm_movemask_epi8(_mm_or_si128(quoted, _mm_cmpeq_epi8(v, brace)))) return false;
    for (unsigned at = _mm_movemask_epi8(_mm_cmpeq_epi8(v, comma)); at; at &= at - 1) {
      const int end = i + __builtin_ctz(at);
      f(s + start, end - start);
      start = end + 1;
    }
  }
#endif
  for (; i < n; ++i) {
    if (s[i] == '{' || s[i] == '"' || s[i] == '\'') return false;
    if (s[i] == ',') {
      f(s + start, i - start);
      start = i + 1;
    }
  }
  if (start < n) f(s + start, n - start);  // a final comma adds no empty item
  return true;
}
}  // namespace

// The property the whole hash of properties would hold under host.kiln_version: the last item
// so named (a later item replaces an earlier one). Only that item is parsed, so decoding a
// worker does not build a hash of all its properties.
void ZxHost::_setVerFromProps() {
  const char* s = _properties.value();
  const char* found = nullptr;  // the item, in the text or in items
  int length = 0;
  const auto offer = [&](const char* item, int n) {
    if (clearlyOther(item, n)) return;
    int first = 0;
    while (first < n && isBlank(item[first])) ++first;
    while (n > first && isBlank(item[n - 1])) --n;
    if (namesVersion(item + first, n - first)) {
      found = item + first;
      length = n - first;
    }
  };
  ZxStringList items;
  if (!plainItems(s, _properties.length(), offer)) {
    found = nullptr;
    ZxExpression::split(_properties, items);
    for (int i = 0; i < items.length(); ++i) offer(items.get(i)->value(), items.get(i)->length());
  }
  if (!found) return;
  // The workers of a reply mostly run one version: the item met last is parsed once.
  struct Derived {
    ZxString item, version;
    int major = 0, minor = 0;
  };
  thread_local Derived seen;
  if (seen.item.isundef() || seen.item.length() != length ||
      std::memcmp(seen.item.value(), found, static_cast<size_t>(length)) != 0) {
    seen.item = ZxString(found, length);
    ZxProperty p(seen.item);
    seen.version = p.value();
    ZxStringList numbers;
    _parseVersionString(seen.version, numbers);
    seen.major = numbers.length() > 0 ? numbers.get(0)->integervalue() : 0;
    seen.minor = numbers.length() > 1 ? numbers.get(1)->integervalue() : 0;
    // A value object may read something live: its item is read every time.
    if (p.objectvalue()) seen.item = ZxString();
  }
  _version = seen.version;
  _majorver = seen.major;
  _minorver = seen.minor;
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
