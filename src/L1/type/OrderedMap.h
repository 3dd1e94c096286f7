#pragma once

#include <QHash>
#include <QList>
#include <utility>

namespace type {

// A map that iterates its keys in the order they were first inserted. Replacing a value keeps
// the key's place; looking up a missing key gives a default value.
template <typename Key, typename Value>
class OrderedMap {
 public:
  // Iterates (key, value) pairs in key order.
  class const_iterator {
   public:
    const_iterator(const OrderedMap* map, typename QList<Key>::const_iterator key)
        : _map(map), _key(key) {}
    std::pair<const Key&, const Value&> operator*() const {
      return {*_key, *_map->_values.constFind(*_key)};
    }
    const_iterator& operator++() {
      ++_key;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return _key == other._key; }
    bool operator!=(const const_iterator& other) const { return _key != other._key; }

   private:
    const OrderedMap* _map;
    typename QList<Key>::const_iterator _key;
  };

  void insert(const Key& key, const Value& value) {
    if (!_values.contains(key)) _keys.append(key);
    _values.insert(key, value);
  }
  void remove(const Key& key) {
    if (_values.remove(key)) _keys.removeOne(key);
  }
  bool contains(const Key& key) const { return _values.contains(key); }
  Value value(const Key& key) const { return _values.value(key); }
  // The value under key, inserted as a default one when missing.
  Value& operator[](const Key& key) {
    if (!_values.contains(key)) _keys.append(key);
    return _values[key];
  }
  const QList<Key>& keys() const { return _keys; }
  QList<Value> values() const {
    QList<Value> result;
    result.reserve(_keys.size());
    for (const Key& key : _keys) result.append(*_values.constFind(key));
    return result;
  }
  qsizetype size() const { return _keys.size(); }
  bool isEmpty() const { return _keys.isEmpty(); }
  void clear() {
    _keys.clear();
    _values.clear();
  }
  const_iterator begin() const { return const_iterator(this, _keys.cbegin()); }
  const_iterator end() const { return const_iterator(this, _keys.cend()); }

 private:
  QList<Key> _keys;
  QHash<Key, Value> _values;
};

}  // namespace type
