/*
 * Stores a sparse table of strings in one hash, each cell under its row and column label joined by
 * a colon. Two more hashes hold the labels, each stored as its own key; writing a new cell
 * registers them, while reading an absent cell adds nothing.
 */
#include "ZxDataTable.h"

namespace {
ZxString cellKey(const ZxString& row, const ZxString& col) {
  // Row r1 and column c2 give the key r1:c2.
  ZxString key(row);
  key += ':';
  key += col;
  return key;
}

void put(ZxStringHash& h, const ZxString& key, const ZxString& value) {
  auto* v = new ZxString(value);
  // The hash takes over the copy only when set() succeeds.
  if (!h.set(v, key)) delete v;
}

void appendCopies(const ZxStringHash& labels, ZxStringList& out) {
  // The temporary list lets the names be appended after whatever out already holds.
  ZxStringList names;
  labels.copykeys(names);
  while (ZxString* s = names.shift()) out.append(s);
}
}  // namespace

const ZxFields<ZxDataTable>& ZxDataTable::fields() {
  using F = ZxFields<ZxDataTable>;
  // The column labels come first in both forms.
  static const F t{F::row<&ZxDataTable::_collabels>(1, "col_labels"),
                   F::row<&ZxDataTable::_rowlabels>(3, "row_labels"),
                   F::row<&ZxDataTable::_data>(4, "data"),
                   F::row<&ZxDataTable::_title>(7, "title")};
  return t;
}

void ZxDataTable::copy(const ZxDataTable& o) {
  if (&o == this) return;
  _rowlabels.copy(o._rowlabels);
  _collabels.copy(o._collabels);
  _data.copy(o._data);
  _title = o._title;
}

ZxString ZxDataTable::data(const ZxString& row, const ZxString& col) const {
  const ZxString* cell = _data.get(cellKey(row, col));
  return cell ? *cell : ZxString();
}

void ZxDataTable::data(const ZxString& row, const ZxString& col, const ZxString& value) {
  ZxString key = cellKey(row, col);
  if (ZxString* cell = _data.get(key)) {
    *cell = value;
    return;
  }
  // Only a new cell gets here; overwriting an existing one leaves the label hashes alone.
  if (!_collabels.get(col)) put(_collabels, col, col);
  if (!_rowlabels.get(row)) put(_rowlabels, row, row);
  put(_data, key, value);
}

void ZxDataTable::add(const ZxString& row, const ZxString& col, int n) {
  // Wraps like the peers' 32-bit counters instead of overflowing.
  unsigned sum = static_cast<unsigned>(data(row, col).integervalue()) + static_cast<unsigned>(n);
  // Adding 1 to a cell of 2147483647 stores -2147483648.
  data(row, col, ZxString(static_cast<int>(sum)));
}

void ZxDataTable::rowlabels(ZxStringList& out) const {
  appendCopies(_rowlabels, out);
}

void ZxDataTable::collabels(ZxStringList& out) const {
  appendCopies(_collabels, out);
}
