#pragma once

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxStringHash.h"
#include "ZxStringList.h"
#include "ZxTypes.h"

// A titled table of text cells addressed by row and column name. The cell key is the row name,
// ":" and the column name, so "a:b"/"c" and "a"/"b:c" name one cell, as peers read them.
class ZxDataTable : public ZxPack {
 public:
  ZxDataTable() = default;
  ZxDataTable(int, int) {}  // the sizes are hints that nothing keeps
  ZxDataTable(const ZxDataTable& o) : ZxPack() { copy(o); }
  ZxDataTable& operator=(const ZxDataTable& o) {
    copy(o);
    return *this;
  }
  void copy(const ZxDataTable& o);

  int type() const override { return zxtype::ZxDataTable; }
  ZxString typeXML() const override { return "data_table"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  // The cell, or the empty text when there is none.
  ZxString data(const ZxString& row, const ZxString& col) const;
  // Sets a cell; a new cell registers its row and column names.
  void data(const ZxString& row, const ZxString& col, const ZxString& value);
  // Counts in a cell: its integer value plus n.
  void add(const ZxString& row, const ZxString& col, int n);

  // Append copies of the names, in the hash's slot order; out keeps what it held.
  void rowlabels(ZxStringList& out) const;
  void collabels(ZxStringList& out) const;

  const ZxString& title() const { return _title; }
  void title(const ZxString& t) { _title = t; }

 private:
  static const ZxFields<ZxDataTable>& fields();

  ZxStringHash _rowlabels;
  ZxStringHash _collabels;
  ZxStringHash _data;
  ZxString _title;
};
ZX_CONTENT(ZxDataTable);
