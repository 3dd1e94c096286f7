/*
 * Keeps a job's agenda items in little memory by sharing their texts. FarmTexts counts the holders
 * of each text and reuses the numbers of those let go; FrameTable stores these numbers, so
 * whatever overwrites or drops one must release it. Whole ZxWork records are unpacked by get and
 * packed again by set, with seldom used fields in a side table keyed by the item's index. The
 * FarmTexts and the image folder string are kept by pointer and must outlive the table.
 */
#include "FarmFrames.h"

#include <utility>

#include "FarmImages.h"
#include "FarmText.h"
#include "ZxWork.h"

namespace farmsim {

FarmTexts::FarmTexts() {
  // Entry 0 stands for the empty text and has no key in _ids, which is why size() leaves it out.
  _entries.emplace_back();  // kEmpty
}

FarmTexts::Id FarmTexts::hold(std::string_view text) {
  if (text.empty()) return kEmpty;
  if (const auto it = _ids.find(text); it != _ids.end()) {
    ++_entries[it->second].holds;
    return it->second;
  }
  Id id;
  if (!_free.empty()) {
    id = _free.back();
    _free.pop_back();
  } else {
    id = static_cast<Id>(_entries.size());
    _entries.emplace_back();
  }
  Entry& e = _entries[id];
  e.text.assign(text);
  e.text.shrink_to_fit();
  e.holds = 1;
  // The key is a view into the entry's own text, so it is made after shrink_to_fit, which may move
  // the characters. The text must not change while the key is in the map.
  _ids.emplace(std::string_view(e.text), id);
  return id;
}

void FarmTexts::release(Id id) {
  if (id == kEmpty || id >= _entries.size()) return;
  Entry& e = _entries[id];
  if (e.holds == 0 || --e.holds > 0) return;
  // The key goes first, because erasing it still reads the characters that the next line frees.
  // Swapping with an empty string gives back the memory, and the number can then be reused.
  _ids.erase(std::string_view(e.text));
  std::string().swap(e.text);
  _free.push_back(id);
}

FrameTable::FrameTable(FarmTexts& texts, const std::string& imageFolder, int job)
    : _texts(&texts), _imageFolder(&imageFolder), _job(job) {}

FrameTable::~FrameTable() {
  releaseAll();
}

// Exchanging leaves the source without frames, so its destructor does not release holds that now
// belong to this table.
FrameTable::FrameTable(FrameTable&& o) noexcept
    : _texts(o._texts),
      _imageFolder(o._imageFolder),
      _job(o._job),
      _frames(std::exchange(o._frames, {})),
      _rare(std::exchange(o._rare, {})) {}

FrameTable& FrameTable::operator=(FrameTable&& o) noexcept {
  if (this != &o) {
    releaseAll();
    _texts = o._texts;
    _imageFolder = o._imageFolder;
    _job = o._job;
    _frames = std::exchange(o._frames, {});
    _rare = std::exchange(o._rare, {});
  }
  return *this;
}

void FrameTable::releaseAll() {
  for (const Frame& f : _frames) {
    _texts->release(f.name);
    _texts->release(f.host);
    _texts->release(f.mac);
    _texts->release(f.result);
  }
  for (const auto& [k, rare] : _rare) {
    _texts->release(rare.data);
    _texts->release(rare.dependency);
  }
  _frames.clear();
  _rare.clear();
}

// Points a slot at another text, taking one hold for the new text and giving back the old one. An
// unchanged text costs no counting.
void FrameTable::retext(FarmTexts::Id& slot, const ZxString& text) {
  const std::string_view now(text.value() ? text.value() : "", static_cast<size_t>(text.length()));
  if (_texts->text(slot) == now) return;
  const FarmTexts::Id next = _texts->hold(now);
  _texts->release(slot);
  slot = next;
}

void FrameTable::append(const ZxWork& work) {
  _frames.emplace_back();
  set(size() - 1, work);
}

int FrameTable::find(const ZxString& name) const {
  const std::string_view want(name.value() ? name.value() : "", static_cast<size_t>(name.length()));
  for (size_t k = 0; k < _frames.size(); ++k)
    if (_texts->text(_frames[k].name) == want) return static_cast<int>(k);
  return -1;
}

std::string FrameTable::result(const Frame& f) const {
  switch (f.output) {
    case Output::kStandIn:
      return "exit 0 (outputPaths=/farmsim/output/" + std::to_string(_job) + "/" +
             _texts->text(f.name) + ".exr)";
    case Output::kImageFile:
      return "exit 0 (outputPaths=" + frameImagePath(*_imageFolder, _job, _texts->text(f.name)) +
             ")";
    case Output::kText:
      break;
  }
  return _texts->text(f.result);
}

// The pid and id are not stored for ordinary items: they are the job and the index, unless a rare
// entry overrides them below.
ZxWork FrameTable::get(int k) const {
  const Frame& f = _frames[static_cast<size_t>(k)];
  ZxWork w;
  auto zx = [](const std::string& s) { return ZxString(s.data(), static_cast<int>(s.size())); };
  w.name(zx(_texts->text(f.name)));
  w.status(ZxStatus(f.status));
  w.subid(f.subid);
  w.host(zx(_texts->text(f.host)));
  w.result(zx(result(f)));
  if (!f.addressBlank) w.address(ZxAddress(static_cast<int>(f.address)));
  if (f.mac != FarmTexts::kEmpty) w.macaddress(ZxMacAddress(zx(_texts->text(f.mac))));
  w.count(f.count);
  w.percent(f.percent);
  w.timestart(ZxTime(f.timestart));
  w.timecomplete(ZxTime(f.timecomplete));
  w.timecumulative(f.timecumulative);
  w.pid(_job);
  w.id(k);
  if (f.rare) {
    const Rare& r = _rare.at(k);
    w.data(zx(_texts->text(r.data)));
    w.dependency(zx(_texts->text(r.dependency)));
    w.pid(r.pid);
    w.id(r.id);
    w.retry(r.retry);
    w.retrydelay(r.retrydelay);
    w.seq(r.seq);
    w.lastupdate(ZxTime(r.lastupdate));
  }
  return w;
}

void FrameTable::set(int k, const ZxWork& w) {
  Frame& f = _frames[static_cast<size_t>(k)];
  retext(f.name, w.name());
  f.status = w.status().integervalue();
  f.subid = w.subid();
  retext(f.host, w.host());
  // A result read back as it was composed keeps its form; another is kept as a text.
  const std::string before = result(f);
  if (before.size() != static_cast<size_t>(w.result().length()) || before != str(w.result())) {
    f.output = Output::kText;
    retext(f.result, w.result());
  }
  f.addressBlank = w.address().blank();
  f.address = w.address().value();
  const ZxMacAddress mac = w.macaddress();
  retext(f.mac, mac.blank() ? ZxString() : mac.value());
  f.count = w.count();
  f.percent = w.percent();
  f.timestart = w.timestart().value();
  f.timecomplete = w.timecomplete().value();
  f.timecumulative = w.timecumulative();
  const bool rare = w.data().length() || w.dependency().length() || w.pid() != _job ||
                    w.id() != k || w.retry() || w.retrydelay() || w.seq() || w.lastupdate().value();
  // Ordinary items stop here. Going on, _rare[k] finds or creates the entry, and f.rare must agree
  // with its presence because get() looks it up with at(), which throws on a missing key.
  if (!rare && !f.rare) return;
  Rare& r = _rare[k];
  retext(r.data, w.data());
  retext(r.dependency, w.dependency());
  r.pid = w.pid();
  r.id = w.id();
  r.retry = w.retry();
  r.retrydelay = w.retrydelay();
  r.seq = w.seq();
  r.lastupdate = w.lastupdate().value();
  f.rare = rare;
  // The fields are back at their defaults, so the entry goes and the item is ordinary again.
  if (!rare) {
    _texts->release(r.data);
    _texts->release(r.dependency);
    _rare.erase(k);
  }
}

void FrameTable::setOutput(int k, Output output) {
  Frame& f = _frames[static_cast<size_t>(k)];
  f.output = output;
  // A composed result needs no text of its own, so its hold is given back. With kText the text
  // held so far stays.
  if (output != Output::kText) {
    _texts->release(f.result);
    f.result = FarmTexts::kEmpty;
  }
}

void FrameTable::fill(ZxWorkList& out) const {
  for (int k = 0; k < size(); ++k) out.append(new ZxWork(get(k)));
}

}  // namespace farmsim
