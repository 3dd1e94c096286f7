#pragma once

#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "ZxPack.h"

// A record's members described once: tag, XML name and member. Both encodings write the
// rows in table order; decoding looks the current field header up by (tag, type code), so a
// record of n members decodes in O(1) per field instead of offering all n members.
//
//   static const ZxFields<ZxThing>& fields() {
//     static const ZxFields<ZxThing> t{
//         ZxFields<ZxThing>::row<&ZxThing::_id>(1, "id"),
//         ZxFields<ZxThing>::row<&ZxThing::_name>(2, "name")};
//     return t;
//   }
//   void encode() override { fields().encode(*this, *this); }
//   void decode() override { fields().decodeAll(*this, *this); }
//   void encodeXML() override { fields().encodeXML(*this, *this); }
//   void decodeXML() override { fields().decodeXML(*this, *this); }
template <class R>
class ZxFields {
 public:
  struct Row {
    short tag;
    short code;
    const char* xml;
    void* (*at)(R&);                        // the member; for code 4 a ZxPack*
    void (*read)(ZxPack&, const Row&, R&);  // restores the member from the current field
  };

  template <class T>
  static constexpr short codeOf() {
    if constexpr (std::is_same_v<T, int>)
      return 1;
    else if constexpr (std::is_same_v<T, char>)
      return 2;
    else if constexpr (std::is_same_v<T, ZxString>)
      return 3;
    else if constexpr (std::is_base_of_v<ZxPack, T>)
      return 4;
    else if constexpr (std::is_same_v<T, float>)
      return 5;
    else if constexpr (std::is_same_v<T, unsigned char>)
      return 6;
    else if constexpr (std::is_same_v<T, long long>)
      return 7;
    else
      static_assert(sizeof(T) == 0, "no pack encoding for this member type");
  }

  template <auto M>
  static Row row(short tag, const char* xml) {
    using T = std::remove_reference_t<decltype(std::declval<R&>().*M)>;
    constexpr short code = codeOf<T>();
    void* (*at)(R&);
    void (*read)(ZxPack&, const Row&, R&);
    // The reader is made per member, so decoding a field costs one call rather than a member
    // lookup and a switch on the code.
    if constexpr (code == 4) {
      at = [](R& r) -> void* { return static_cast<ZxPack*>(&(r.*M)); };
      read = [](ZxPack& p, const Row& w, R& r) { p.restore(w.tag, static_cast<ZxPack&>(r.*M)); };
    } else {
      at = [](R& r) -> void* { return &(r.*M); };
      read = [](ZxPack& p, const Row& w, R& r) { p.restore(w.tag, r.*M); };
    }
    return Row{tag, code, xml, at, read};
  }

  ZxFields(std::initializer_list<Row> rows) : _rows(rows) {
    _order.resize(_rows.size());
    for (size_t i = 0; i < _rows.size(); ++i) _order[i] = static_cast<int>(i);
    std::sort(_order.begin(), _order.end(),
              [this](int a, int b) { return key(_rows[a]) < key(_rows[b]); });
    // Row by key in one load for the usual small tags; the first row of a key in _order wins,
    // as the search finds it.
    int low = 0, top = -1;
    for (const Row& w : _rows) low = std::min(low, key(w)), top = std::max(top, key(w));
    if (low < 0 || top < 0 || top >= kDirectKeys) return;
    _direct.assign(static_cast<size_t>(top) + 1, 0);
    for (auto it = _order.rbegin(); it != _order.rend(); ++it)
      _direct[static_cast<size_t>(key(_rows[*it]))] = *it + 1;
  }

  const std::vector<Row>& rows() const { return _rows; }

  void encode(ZxPack& p, R& r) const {
    for (const Row& w : _rows) store(p, w, r);
  }

  // Offers the current field to the one member that can take it. False when none matches.
  bool decode(ZxPack& p, R& r) const {
    int k = key(p.currentTag(), p.currentCode());
    if (!_direct.empty()) {
      if (k < 0 || static_cast<size_t>(k) >= _direct.size() || _direct[k] == 0) return false;
      const Row& w = _rows[_direct[k] - 1];
      w.read(p, w, r);
      return true;
    }
    auto it = std::lower_bound(_order.begin(), _order.end(), k,
                               [this](int i, int key_) { return key(_rows[i]) < key_; });
    if (it == _order.end() || key(_rows[*it]) != k) return false;
    const Row& w = _rows[*it];
    w.read(p, w, r);
    return true;
  }

  // Decodes the current field and every field after it to the end of the record's bytes, as
  // ZxPack's decoding loop would, without a virtual call and a table lookup per field. For a
  // record whose decode() is its table alone.
  void decodeAll(ZxPack& p, R& r) const {
    do {
      decode(p, r);
      p._yank();
    } while (p._readtag());
  }

  // XML: one element per row, named by the row's xml name, in table order.
  void encodeXML(ZxPack& p, R& r) const {
    for (const Row& w : _rows) storeXML(p, w, r);
  }

  void decodeXML(ZxPack& p, R& r) const {
    for (const Row& w : _rows) restoreXML(p, w, r);
  }

  static void storeXML(ZxPack& p, const Row& w, R& r) {
    void* m = w.at(r);
    const ZxString name(w.xml);
    switch (w.code) {
      case 1:
        p.storeXML(name, *static_cast<int*>(m));
        break;
      case 2:
        p.storeXML(name, *static_cast<char*>(m));
        break;
      case 3:
        p.storeXML(name, *static_cast<ZxString*>(m));
        break;
      case 4:
        p.storeXML(name, *static_cast<ZxPack*>(m));
        break;
      case 5:
        p.storeXML(name, *static_cast<float*>(m));
        break;
      case 6:
        p.storeXML(name, *static_cast<unsigned char*>(m));
        break;
      case 7:
        p.storeXML(name, *static_cast<long long*>(m));
        break;
    }
  }

  static void restoreXML(ZxPack& p, const Row& w, R& r) {
    void* m = w.at(r);
    const ZxString name(w.xml);
    switch (w.code) {
      case 1:
        p.restoreXML(name, *static_cast<int*>(m));
        break;
      case 2:
        p.restoreXML(name, *static_cast<char*>(m));
        break;
      case 3:
        p.restoreXML(name, *static_cast<ZxString*>(m));
        break;
      case 4:
        p.restoreXML(name, *static_cast<ZxPack*>(m));
        break;
      case 5:
        p.restoreXML(name, *static_cast<float*>(m));
        break;
      case 6:
        p.restoreXML(name, *static_cast<unsigned char*>(m));
        break;
      case 7:
        p.restoreXML(name, *static_cast<long long*>(m));
        break;
    }
  }

  static void store(ZxPack& p, const Row& w, R& r) {
    void* m = w.at(r);
    switch (w.code) {
      case 1:
        p.store(w.tag, *static_cast<int*>(m));
        break;
      case 2:
        p.store(w.tag, *static_cast<char*>(m));
        break;
      case 3:
        p.store(w.tag, *static_cast<ZxString*>(m));
        break;
      case 4:
        p.store(w.tag, *static_cast<ZxPack*>(m));
        break;
      case 5:
        p.store(w.tag, *static_cast<float*>(m));
        break;
      case 6:
        p.store(w.tag, *static_cast<unsigned char*>(m));
        break;
      case 7:
        p.store(w.tag, *static_cast<long long*>(m));
        break;
    }
  }

 private:
  static int key(short tag, short code) { return tag * 8 + code; }
  static int key(const Row& w) { return key(w.tag, w.code); }

  std::vector<Row> _rows;
  std::vector<int> _order;  // row indices sorted by (tag, code)
  static constexpr int kDirectKeys = 1 << 14;
  std::vector<int> _direct;  // row index + 1 by key, 0 for none; empty when keys run too high
};
