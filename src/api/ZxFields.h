#pragma once

#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "ZxLazy.h"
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
template <class T>
struct ZxIsLazy : std::false_type {};
template <class T>
struct ZxIsLazy<ZxLazy<T>> : std::true_type {};

template <class R>
class ZxFields {
 public:
  // Every operation on a member is a function made for that member when the row is made, so
  // that a field costs one call rather than a member lookup and a switch on the code.
  struct Row {
    short tag;
    short code;
    const char* xml;
    void* (*at)(R&);                        // the member
    void (*read)(ZxPack&, const Row&, R&);  // restores the member from the current field
    void (*write)(ZxPack&, const Row&, R&);
    void (*writeXML)(ZxPack&, const ZxString&, R&);
    void (*readXML)(ZxPack&, const ZxString&, R&);
  };

  template <class T>
  static constexpr short codeOf() {
    if constexpr (std::is_same_v<T, int>)
      return 1;
    else if constexpr (std::is_same_v<T, char>)
      return 2;
    else if constexpr (std::is_same_v<T, ZxString>)
      return 3;
    else if constexpr (std::is_base_of_v<ZxPack, T> || ZxIsLazy<T>::value)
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
    Row w{tag, code, xml, nullptr, nullptr, nullptr, nullptr, nullptr};
    w.at = [](R& r) -> void* { return &(r.*M); };
    if constexpr (ZxIsLazy<T>::value) {
      w.read = [](ZxPack& p, const Row& x, R& r) { (r.*M).restore(p, x.tag); };
      w.write = [](ZxPack& p, const Row& x, R& r) { (r.*M).store(p, x.tag); };
      w.writeXML = [](ZxPack& p, const ZxString& n, R& r) { (r.*M).storeXML(p, n); };
      w.readXML = [](ZxPack& p, const ZxString& n, R& r) { (r.*M).restoreXML(p, n); };
    } else {
      // Records go as their base, which has the one writer and reader of nested records.
      using As = std::conditional_t<code == 4, ZxPack, T>;
      w.read = [](ZxPack& p, const Row& x, R& r) { p.restore(x.tag, static_cast<As&>(r.*M)); };
      w.write = [](ZxPack& p, const Row& x, R& r) { p.store(x.tag, static_cast<As&>(r.*M)); };
      w.writeXML = [](ZxPack& p, const ZxString& n, R& r) {
        p.storeXML(n, static_cast<As&>(r.*M));
      };
      w.readXML = [](ZxPack& p, const ZxString& n, R& r) {
        p.restoreXML(n, static_cast<As&>(r.*M));
      };
    }
    return w;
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

  static void storeXML(ZxPack& p, const Row& w, R& r) { w.writeXML(p, ZxString(w.xml), r); }
  static void restoreXML(ZxPack& p, const Row& w, R& r) { w.readXML(p, ZxString(w.xml), r); }
  static void store(ZxPack& p, const Row& w, R& r) { w.write(p, w, r); }

 private:
  static int key(short tag, short code) { return tag * 8 + code; }
  static int key(const Row& w) { return key(w.tag, w.code); }

  std::vector<Row> _rows;
  std::vector<int> _order;  // row indices sorted by (tag, code)
  static constexpr int kDirectKeys = 1 << 14;
  std::vector<int> _direct;  // row index + 1 by key, 0 for none; empty when keys run too high
};
