// A record read from XML text. The first byte picks the record class among the message content
// classes (and the message itself); the rest is the text.

#include <memory>
#include <vector>

#include "FuzzInput.h"
#include "ZxMessage.h"
#include "ZxTypes.h"

namespace {
std::vector<int> contentIds() {
  std::vector<int> ids;
  for (const ZxTypeInfo& t : zxTypeTable) {
    std::unique_ptr<ZxPack> p(t.content ? ZxMessage::mapobj(t.id) : nullptr);
    if (p) ids.push_back(t.id);
  }
  return ids;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = fuzz::quiet();
  static const std::vector<int> ids = contentIds();
  (void)once;
  if (size < 1 || !fuzz::fits(size)) return 0;
  size_t pick = data[0] % (ids.size() + 1);
  std::unique_ptr<ZxPack> record(pick == ids.size() ? new ZxMessage : ZxMessage::mapobj(ids[pick]));
  record->unpackXML(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  record->packXML();
  record->pack();
  return 0;
}
