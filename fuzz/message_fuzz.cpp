// A message as a peer sends it: the envelope and a content record of whichever class its type
// id names, made by the factory. What was read is written back out and read again.

#include "FuzzInput.h"
#include "ZxMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = fuzz::quiet();
  (void)once;
  if (!fuzz::fits(size)) return 0;
  ZxMessage m;
  m.unpack(reinterpret_cast<const char*>(data), static_cast<int>(size));
  if (!m.pack()) return 0;
  ZxMessage again;
  again.unpack(m.packContents(), m.packSize());
  if (ZxPack* content = again.content()) content->packXML();
  return 0;
}
