// Package compact text "(name=value children)" from job data, read by the record and by the C
// interface, and its XML form. The compact text of a tree read reads back to the same tree: a
// text that does not is a fault.

#include <cstdlib>
#include <cstring>

#include "FuzzInput.h"
#include "ZxPackage.h"
#include "ZxPackageApi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = fuzz::quiet();
  (void)once;
  if (!fuzz::fits(size)) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  const int n = static_cast<int>(size);

  ZxPackage record;
  if (record.expand(fuzz::text(data, size))) {
    ZxString written = record.compact();
    ZxPackage again;
    if (!again.expand(written) || again.compact() != written) std::abort();
  }

  if (_zx_package_pack* tree = zx_package_expand_bytes(bytes, n)) {
    std::string compact = zx_package_compact(tree);
    std::string xml = zx_package_xml_compact(tree);
    zx_package_destroy(tree);
    _zx_package_pack* back = zx_package_expand(compact.c_str());
    if (!back || compact != zx_package_compact(back)) std::abort();
    zx_package_destroy(back);
    if (_zx_package_pack* fromXml = zx_package_xml_expand(xml.c_str())) zx_package_destroy(fromXml);
  }
  if (_zx_package_pack* tree = zx_package_xml_expand_bytes(bytes, n)) {
    zx_package_xml_compact(tree);
    zx_package_destroy(tree);
  }
  return 0;
}
