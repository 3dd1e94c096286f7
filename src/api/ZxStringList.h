/*
 * Adds joining, exact-match lookup and sorting to a list of texts.
 */
#pragma once

#include "ZxContent.h"
#include "ZxList.h"
#include "ZxTypes.h"

// Positive when a sorts after b, negative when before, 0 when equal; both are dereferenced, so
// neither may be null.
int zx_string_sort_func(const ZxString* a, const ZxString* b);

// List of strings; its items travel as string fields.
class ZxStringList : public ZxList<ZxString> {
 public:
  int type() const override { return zxtype::ZxStringList; }
  ZxString typeXML() const override { return "string_list"; }

  ZxString join(const ZxString& separator) const;
  int find(const ZxString& text) const;
  void sort();
  void sort(int (*compare)(const ZxString*, const ZxString*));
};
ZX_CONTENT(ZxStringList);
