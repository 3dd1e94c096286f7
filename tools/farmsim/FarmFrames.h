#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ZxString.h"

class ZxWork;
class ZxWorkList;

namespace farmsim {

// Texts the farm's records repeat (frame names, worker names, history comments), each held once
// and counted: a record keeps a number for its text, and a text nobody holds any more goes.
class FarmTexts {
 public:
  using Id = uint32_t;
  static constexpr Id kEmpty = 0;

  FarmTexts();
  FarmTexts(const FarmTexts&) = delete;
  FarmTexts& operator=(const FarmTexts&) = delete;

  // The text's number, held once more; the empty text is kEmpty and is never counted.
  Id hold(std::string_view text);
  void release(Id id);
  const std::string& text(Id id) const { return _entries[id].text; }
  // Texts held now, the empty one aside.
  size_t size() const { return _ids.size(); }

 private:
  struct Entry {
    std::string text;
    uint32_t holds = 0;
  };
  std::deque<Entry> _entries;  // a deque: its texts stay where they are as it grows
  std::vector<Id> _free;
  std::unordered_map<std::string_view, Id> _ids;
};

// A job's agenda items packed into one table: numbers for their texts, the result of a rendered
// frame composed when it is read instead of kept. Reads and writes go through whole ZxWork
// records, so every field a request may set is kept.
class FrameTable {
 public:
  // How a rendered frame's result reads.
  enum class Output : uint8_t {
    kText,       // the text it was given
    kStandIn,    // "exit 0 (outputPaths=/farmsim/output/<job>/<frame>.exr)"
    kImageFile,  // "exit 0 (outputPaths=<image folder>/<job>/<frame>.ppm)"
  };

  FrameTable(FarmTexts& texts, const std::string& imageFolder, int job);
  ~FrameTable();
  FrameTable(FrameTable&& o) noexcept;
  FrameTable& operator=(FrameTable&& o) noexcept;
  FrameTable(const FrameTable&) = delete;
  FrameTable& operator=(const FrameTable&) = delete;

  void reserve(int n) { _frames.reserve(static_cast<size_t>(n)); }
  void append(const ZxWork& work);
  int size() const { return static_cast<int>(_frames.size()); }
  // The item's status code.
  int status(int k) const { return _frames[static_cast<size_t>(k)].status; }
  void setStatus(int k, int status) { _frames[static_cast<size_t>(k)].status = status; }
  // The instance that ran the item last; -1 before it ran.
  int subid(int k) const { return _frames[static_cast<size_t>(k)].subid; }
  const std::string& name(int k) const {
    return _texts->text(_frames[static_cast<size_t>(k)].name);
  }
  // The first item of that name; -1 for none.
  int find(const ZxString& name) const;

  ZxWork get(int k) const;
  void set(int k, const ZxWork& work);
  // The item rendered: its result reads as the output says.
  void setOutput(int k, Output output);
  // Appends every item to the list, as records of their own.
  void fill(ZxWorkList& out) const;

 private:
  struct Frame {
    FarmTexts::Id name = FarmTexts::kEmpty;
    FarmTexts::Id host = FarmTexts::kEmpty;
    FarmTexts::Id mac = FarmTexts::kEmpty;  // the normalised text; empty for the blank address
    FarmTexts::Id result = FarmTexts::kEmpty;
    uint32_t address = 0;
    int32_t status = 0;
    int32_t subid = -1;
    int32_t count = 0;
    int32_t percent = 0;
    int32_t timestart = 0;
    int32_t timecomplete = 0;
    int32_t timecumulative = 0;
    Output output = Output::kText;
    bool addressBlank = true;
    bool rare = false;  // fields few items ever set, kept in _rare
  };
  // What a submitted or reported item may carry besides: kept for the items that have it.
  struct Rare {
    FarmTexts::Id data = FarmTexts::kEmpty;
    FarmTexts::Id dependency = FarmTexts::kEmpty;
    int pid = -1;
    int id = -1;
    int retry = 0;
    int retrydelay = 0;
    int seq = 0;
    int lastupdate = 0;
  };

  void retext(FarmTexts::Id& slot, const ZxString& text);
  std::string result(const Frame& f) const;
  void releaseAll();

  FarmTexts* _texts;
  const std::string* _imageFolder;
  int _job;
  std::vector<Frame> _frames;
  std::unordered_map<int, Rare> _rare;
};

}  // namespace farmsim
