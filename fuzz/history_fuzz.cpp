// Job-history text: tab-separated lines read into history entries under each selection the
// readers make (all, one agenda item, one instance). The first byte picks the selection.

#include "FuzzInput.h"
#include "ZxHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = fuzz::quiet();
  (void)once;
  if (size < 1 || !fuzz::fits(size)) return 0;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const size_t n = size - 1;
  ZxHistory::Selection which;
  switch (data[0] % 3) {
    case 1:
      which = {ZxHistory::kWork, ZxString("0010"), -1};
      break;
    case 2:
      which = {ZxHistory::kInstance, ZxString(), data[0] / 3 % 8};
      break;
    default:
      break;
  }
  ZxHistoryList list;
  ZxHistory::parse(text, n, which, list);
  if (list.pack()) {
    ZxHistoryList back;
    back.unpack(list.packContents(), list.packSize());
  }
  list.packXML();
  return 0;
}
