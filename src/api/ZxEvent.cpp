/*
 * Converts events to and from their dash-separated names and defines which fields are stored. A
 * table ties category codes to words and bits, and a cursor cuts the name into words; the category
 * word decides which parts are read after it. Building a name uses a matching switch, so a change
 * to one layout needs the same change in the other. Nothing is escaped, so a name or label must
 * hold no dash if it is to survive the round trip.
 */
#include "ZxEvent.h"

#include <cstring>

namespace {

struct Category {
  int code;
  const char* word;
  // A mask value, not the category code: kVariable has code 5 and bit 32, while code 32 is kHost.
  int bit;
};

// The host category (32) has no word: no parse accepts it.
constexpr Category kCategories[] = {
    {ZxEvent::kJob, "job", 1},
    {ZxEvent::kSubjob, "subjob", 2},
    {ZxEvent::kWork, "work", 4},
    {ZxEvent::kVariable, "variable", 32},
    {ZxEvent::kClient, "client", 64},
    {ZxEvent::kTime, "time", 128},
    {ZxEvent::kRepeat, "repeat", 256},
    {ZxEvent::kGlobal, "global", 1024},
    {ZxEvent::kGlobalTime, "globaltime", 2048},
    {ZxEvent::kGlobalRepeat, "globalrepeat", 4096},
};

// Returns null for kHost, kUnknown and any other code without a row, so callers must test the
// result.
const Category* byCode(int code) {
  for (const Category& c : kCategories)
    if (c.code == code) return &c;
  return nullptr;
}

// The word is a slice without a terminating zero. Comparing lengths first keeps memcmp within both
// texts and stops "global" from matching "globaltime".
int codeOf(const char* word, int n) {
  for (const Category& c : kCategories)
    if (static_cast<int>(std::strlen(c.word)) == n && std::memcmp(c.word, word, n) == 0)
      return c.code;
  return ZxEvent::kUnknown;
}

// Walks the dash-separated words of an event name. A word past the end reads as empty.
class Words {
 public:
  // Keeps a pointer into the text instead of a copy, so the string must outlive this object and
  // stay unchanged.
  explicit Words(const ZxString& text) : _s(text.value()), _n(text.length()) {}

  // The next word, up to the next dash or the end.
  ZxString next() {
    int b, e;
    span(b, e);
    return ZxString(_s + b, e - b);
  }
  // Everything that is left, dashes included.
  ZxString rest() {
    // Once the last word is read, _pos is the length plus one; without this clamp the remaining
    // length would be -1.
    int b = _pos > _n ? _n : _pos;
    _pos = _n + 1;
    return ZxString(_s + b, _n - b);
  }
  int nextCategory() {
    int b, e;
    span(b, e);
    return codeOf(_s + b, e - b);
  }

 private:
  // Sets b and e to the half-open range of the next word and steps over the dash.
  // "done-job-render" gives 0 to 4, 5 to 8 and 9 to 15, leaving _pos at 16; later calls are
  // clamped to an empty range at 15.
  void span(int& b, int& e) {
    b = _pos > _n ? _n : _pos;
    e = b;
    while (e < _n && _s[e] != '-') ++e;
    _pos = e + 1;
  }

  const char* _s;
  int _n;
  int _pos = 0;
};

}  // namespace

const ZxFields<ZxEvent>& ZxEvent::fields() {
  using F = ZxFields<ZxEvent>;
  // Each row pairs a member with its number and its XML name. Numbers 1 to 13 are taken, in no
  // particular order, so a new field needs another one. _pgrp has no row and is therefore not
  // stored.
  static const F t{F::row<&ZxEvent::_category>(1, "category"),
                   F::row<&ZxEvent::_label>(11, "label"),
                   F::row<&ZxEvent::_jobid>(2, "job_id"),
                   F::row<&ZxEvent::_subid>(3, "sub_id"),
                   F::row<&ZxEvent::_textid>(4, "text_id"),
                   F::row<&ZxEvent::_name>(8, "name"),
                   F::row<&ZxEvent::_extra>(7, "extra"),
                   F::row<&ZxEvent::_start>(5, "start"),
                   F::row<&ZxEvent::_interval>(6, "interval"),
                   F::row<&ZxEvent::_flag>(9, "flag"),
                   F::row<&ZxEvent::_callback>(10, "callback"),
                   F::row<&ZxEvent::_pid>(12, "pid"),
                   F::row<&ZxEvent::_id>(13, "id")};
  return t;
}

// Because _pgrp is left out, assignment keeps the target's own value and a copy-constructed event
// starts with -1.
void ZxEvent::copy(const ZxEvent& o) {
  if (&o == this) return;
  _id = o._id;
  _category = o._category;
  _pid = o._pid;
  _jobid = o._jobid;
  _subid = o._subid;
  _textid = o._textid;
  _name = o._name;
  _extra = o._extra;
  _start = o._start;
  _interval = o._interval;
  _flag = o._flag;
  _callback = o._callback;
  _label = o._label;
}

ZxString ZxEvent::subidstring() const {
  return _subid == -2 ? ZxString("*") : ZxString(_subid);
}

void ZxEvent::subidstring(const ZxString& text) {
  // Empty text also means all instances, so "done-subjob-render", which lacks the last part,
  // selects them all and is written back as "done-subjob-render-*".
  _subid = (text.length() == 0 || text == ZxString("*")) ? -2 : text.integervalue();
}

ZxString ZxEvent::categorystring() const {
  const Category* c = byCode(_category);
  return c ? ZxString(c->word) : ZxString("unknown");
}

void ZxEvent::categorystring(const ZxString& word) {
  _category = codeOf(word.value(), word.length());
}

int ZxEvent::categorybit() const {
  const Category* c = byCode(_category);
  // Categories without a row give 0 and so add nothing to a mask.
  return c ? c->bit : 0;
}

// The job part goes into _label as text, and _jobid is not touched; it has to be set separately
// before effectivename() is of use.
void ZxEvent::fullname(const ZxString& eventname) {
  Words w(eventname);
  _name = w.next();
  _category = w.nextCategory();
  switch (_category) {
    case kJob:
    case kClient:
      _label = w.next();
      break;
    case kSubjob:
      _label = w.next();
      subidstring(w.next());
      break;
    case kWork:
      _label = w.next();
      // Takes the whole remainder because a work id may contain dashes: "done-work-render-1-10"
      // gives the label "render" and the id "1-10".
      _textid = w.rest();
      break;
    case kVariable:
      _label = w.next();
      _textid = w.next();
      break;
    case kTime:
      _label = w.next();
      _start = w.next().integervalue();
      break;
    case kRepeat:
      _label = w.next();
      _start = w.next().integervalue();
      _interval = w.next().integervalue();
      break;
    case kGlobalTime:
      // Global categories carry no job label, so the number follows the category word directly.
      _start = w.next().integervalue();
      break;
    case kGlobalRepeat:
      _start = w.next().integervalue();
      _interval = w.next().integervalue();
      break;
    default:
      break;
  }
}

ZxString ZxEvent::fullname() const {
  ZxString out(_name);
  out += '-';
  switch (_category) {
    case kJob:
      out += "job-";
      out += _label;
      break;
    case kSubjob:
      out += "subjob-";
      out += _label;
      out += '-';
      out += subidstring();
      break;
    case kWork:
    case kVariable:
    case kHost:
      // The three categories share one layout because their ids share _textid. A host name built
      // here parses back as kUnknown.
      out += _category == kWork ? "work-" : _category == kVariable ? "variable-" : "host-";
      out += _label;
      out += '-';
      out += _textid;
      break;
    case kClient:
      out += "client-";
      out += _label;
      break;
    case kTime:
      out += "time-";
      out += _label;
      out += '-';
      out += _start;
      break;
    case kRepeat:
      out += "repeat-";
      out += _label;
      out += '-';
      out += _start;
      out += '-';
      out += _interval;
      break;
    case kGlobal:
      out += "global";
      break;
    case kGlobalTime:
      out += "globaltime-";
      out += _start;
      break;
    case kGlobalRepeat:
      out += "globalrepeat-";
      out += _start;
      out += '-';
      out += _interval;
      break;
    default:
      break;
  }
  return out;
}

ZxString ZxEvent::effectivename() const {
  ZxString out(_name);
  out += '-';
  switch (_category) {
    case kJob:
      out += "job-";
      out += _jobid;
      break;
    case kSubjob:
      out += "subjob-";
      out += _jobid;
      out += '-';
      out += subidstring();
      break;
    case kWork:
      out += "work-";
      out += _jobid;
      out += '-';
      out += _textid;
      break;
    case kClient:
      out += "client-";
      out += _jobid;
      break;
    // The remaining categories, time and variable among them, yield just the name and its dash, so
    // different events can share a result.
    default:
      break;
  }
  return out;
}

bool ZxEvent::isvalid(const ZxString& eventname) {
  Words w(eventname);
  // Skips the event's own name, which may even be empty: "-job" passes. Parts after the category
  // are not checked, so "done-job" passes too.
  w.next();
  return w.nextCategory() != kUnknown;
}
