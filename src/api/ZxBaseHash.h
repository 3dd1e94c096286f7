#pragma once

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "ZxBaseList.h"
#include "ZxString.h"

// Hash value of a key: the sum of its bytes, each a signed 8-bit number, times 7 to the power of
// its position, wrapping in 32 bits. Peers lay their tables out by it: it cannot change.
inline uint32_t zx_hash_value(const ZxString& key) {
  const char* b = key.value();
  uint32_t h = 0;
  for (int i = key.length() - 1; i >= 0; --i)
    h = h * 7u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(b[i])));
  return h;
}

// Slot examined at probe step `step` (0 is the home slot). Step k adds 4 << ((k - 1) mod 32) in
// unsigned 32-bit arithmetic, where the shifts by 30 and 31 give 0.
inline int zx_hash_slot(uint32_t h, int capacity, int step) {
  uint32_t off = step == 0 ? 0u : 4u << ((step - 1) & 31);
  return static_cast<int>((h + off) % static_cast<uint32_t>(capacity));
}

// Steps a walk examines: capacity / 2, but steps 31 and on only revisit slots already seen (the
// offsets repeat every 32 steps and the last two are 0), so a walk never needs more than 31.
inline int zx_hash_walk(int capacity) {
  return capacity / 2 < 31 ? capacity / 2 : 31;
}

// Start of the overflow walk (FNV-1a), used only for keys whose probe walk is full.
inline uint32_t zx_hash_spill_value(const ZxString& key) {
  const char* b = key.value();
  uint32_t h = 2166136261u;
  for (int i = 0; i < key.length(); ++i) h = (h ^ static_cast<unsigned char>(b[i])) * 16777619u;
  return h;
}

// Open-addressing table from owned ZxString keys to values V: pointers that the table owns
// (ZxBaseHash) or plain values (ZxSimpleHash). Slots are empty (null key), occupied, or removed
// (the key is the address of this table's own removed marker).
//
// Keys that share one hash value share one probe walk of at most 31 slots, so 32 of them cannot
// all be placed at any capacity and growth alone would never end. A full walk therefore grows
// the table unless every slot of it holds a key of the new key's own hash value and the table
// is under 1/8 full: only then does the pair go to the first free slot of a linear walk that
// starts at a second hash of the key, and lookups take that walk when a probe walk ends full.
// Keys whose hash values differ by the walk's own steps can also crowd one walk at every
// capacity, so a table grown past 64 times its entries spills too: growth stays bounded for any
// keys, and keys of distinct hash values in any table less sparse than that keep the usual
// layout.
template <class V>
class ZxHashSlots {
 public:
  // A new table reads one shared set of empty slot arrays until its first entry: records carry
  // hashes that mostly stay empty (a decoded job two), and those then never allocate.
  ZxHashSlots() : _keys(_noKeys()), _values(_noValues()) {}
  ZxHashSlots(const ZxHashSlots&) = delete;
  ZxHashSlots& operator=(const ZxHashSlots&) = delete;
  virtual ~ZxHashSlots() { _drop(); }

  int count() const { return _count; }
  int capacity() const { return _capacity; }

  // Stores the pair in place of an equal key or in a free slot of the key's walk, taking
  // ownership of both; never grows. False (both stay the caller's) when there is no such slot.
  bool _set(V value, ZxString* key) {
    if (_capacity < 2) return false;
    _own();
    Spot s = _walk(*key);
    if (s.equal >= 0) {
      _replace(s.equal, value, key);
      return true;
    }
    if (s.free < 0) return false;
    _keys[s.free] = key;
    _values[s.free] = value;
    ++_count;
    return true;
  }

  // Grows to 4c + rand() % 100 + 1 slots, again from the size just tried until every entry fits.
  void resize() { _grow(); }

  // The table's own keys, in slot order; the caller releases the list before clearing it.
  void keys(ZxBaseList<ZxString>& list) const {
    list.clear();
    for (int i = 0; i < _capacity; ++i)
      if (_occupied(i)) list.append(_keys[i]);
  }

  void copykeys(ZxBaseList<ZxString>& list) const {
    list.clear();
    for (int i = 0; i < _capacity; ++i)
      if (_occupied(i)) list.append(new ZxString(*_keys[i]));
  }

 protected:
  static constexpr int kInitial = 17;
  static constexpr bool kOwns = std::is_pointer_v<V>;

  static void _dispose(V v) {
    if constexpr (kOwns) delete v;
  }

  static ZxString** _noKeys() {
    static ZxString* none[kInitial] = {};
    return none;
  }
  static V* _noValues() {
    static V none[kInitial] = {};
    return none;
  }
  // Own slot arrays in place of the shared empty ones, before the first write.
  void _own() {
    if (_keys != _noKeys()) return;
    _keys = new ZxString*[kInitial]();
    _values = new V[kInitial]();
  }
  void _free(ZxString** keys, V* values) {
    if (keys == _noKeys()) return;
    delete[] keys;
    delete[] values;
  }

  bool _occupied(int i) const { return _keys[i] && _keys[i] != &_removed; }

  // Slot of an entry whose key equals key, or -1.
  int _find(const ZxString& key) const {
    if (_count == 0 || _capacity < 2) return -1;
    return _walk(key).equal;
  }

  // set(): insertion that always ends, growing or spilling as needed. False only when the
  // table is completely full and cannot grow (both objects then stay the caller's).
  bool _insert(V value, ZxString* key) {
    for (;;) {
      if (_set(value, key)) return true;
      if (_hopeless(*key, _count) || !_grow()) return _spill(value, key);
    }
  }

  // Takes the entry out: its key is deleted and the slot becomes removed; the value is returned.
  V _take(int slot) {
    V v = _values[slot];
    delete _keys[slot];
    _keys[slot] = &_removed;
    _values[slot] = V();
    --_count;
    return v;
  }

  // Same capacity, count and slot layout as o; dup copies one value.
  template <class Dup>
  void _copy(const ZxHashSlots& o, Dup dup) {
    if (&o == this) return;
    _drop();
    _capacity = o._capacity;
    _count = o._count;
    _spilled = o._spilled;
    _keys = new ZxString*[_capacity]();
    _values = new V[_capacity]();
    for (int i = 0; i < _capacity; ++i) {
      const ZxString* k = o._keys[i];
      if (k == &o._removed)
        _keys[i] = &_removed;
      else if (k)
        _keys[i] = new ZxString(*k);
      _values[i] = dup(o._values[i]);
    }
  }

  ZxString** _keys;
  ZxString _removed;  // its address marks a removed slot; never compared, never freed
  V* _values;
  int _capacity = kInitial;
  int _count = 0;
  bool _spilled = false;  // some entry was placed by the overflow walk

 private:
  struct Spot {
    int equal = -1;  // slot of an equal key
    int free = -1;   // where a new key goes: first removed slot met, else the empty slot
  };

  bool _sparse(int n) const { return static_cast<long long>(_capacity) > 8LL * (n + 1); }

  // Growing again for key's full walk in a table of n entries would gain nothing: the walk is
  // full of keys of key's own hash value, which no capacity parts, in a table growth has already
  // made sparse, or the table is so sparse that its walks are crowded by the keys' make-up.
  bool _hopeless(const ZxString& key, int n) const {
    if (!_sparse(n)) return false;
    if (static_cast<long long>(_capacity) > 64LL * (n + 1)) return true;
    uint32_t h = zx_hash_value(key);
    int steps = zx_hash_walk(_capacity);
    for (int j = 0; j < steps; ++j) {
      const ZxString* k = _keys[zx_hash_slot(h, _capacity, j)];
      if (!k || k == &_removed || zx_hash_value(*k) != h) return false;
    }
    return true;
  }

  Spot _walk(const ZxString& key) const {
    Spot s;
    uint32_t h = zx_hash_value(key);
    int steps = zx_hash_walk(_capacity);
    for (int j = 0; j < steps; ++j) {
      int i = zx_hash_slot(h, _capacity, j);
      const ZxString* k = _keys[i];
      if (!k) {
        if (s.free < 0) s.free = i;
        return s;
      }
      if (k == &_removed) {
        if (s.free < 0) s.free = i;
      } else if (*k == key) {
        s.equal = i;
        return s;
      }
    }
    if (_spilled) {
      // The walk is full: the key may have been placed by the overflow walk.
      uint32_t start = zx_hash_spill_value(key) % static_cast<uint32_t>(_capacity);
      for (int n = 0, i = static_cast<int>(start); n < _capacity; ++n, i = (i + 1) % _capacity) {
        const ZxString* k = _keys[i];
        if (!k) break;
        if (k != &_removed && *k == key) {
          s.equal = i;
          break;
        }
      }
    }
    return s;
  }

  // Places a key that is known to be new in the first free slot of the overflow walk.
  bool _spill(V value, ZxString* key) {
    if (_count >= _capacity) return false;
    _own();
    int i = static_cast<int>(zx_hash_spill_value(*key) % static_cast<uint32_t>(_capacity));
    while (_occupied(i)) i = (i + 1) % _capacity;
    _keys[i] = key;
    _values[i] = value;
    ++_count;
    _spilled = true;
    return true;
  }

  void _replace(int i, V value, ZxString* key) {
    ZxString* oldk = _keys[i];
    V oldv = _values[i];
    // Setting what is already held must not free it.
    if (oldv != value) _dispose(oldv);
    if (oldk != key) delete oldk;
    _keys[i] = key;
    _values[i] = value;
  }

  // Re-inserts every entry into larger arrays, moving the key and value objects. An attempt in
  // which some entry finds no slot is undone and the next one grows from the size just tried;
  // an entry that only shares its walk with its own hash value is spilled instead once the
  // arrays are sparse, so the attempts are bounded.
  // False when the capacity cannot grow within 32 bits.
  bool _grow() {
    ZxString** oldk = _keys;
    V* oldv = _values;
    int oldcap = _capacity, n = _count;
    bool oldspill = _spilled;
    long long c = oldcap;
    for (;;) {
      long long next = 4 * c + std::rand() % 100 + 1;
      if (next > INT_MAX) return false;
      _capacity = static_cast<int>(next);
      _keys = new ZxString*[_capacity]();
      _values = new V[_capacity]();
      _count = 0;
      _spilled = false;
      bool ok = true;
      for (int i = 0; i < oldcap && ok; ++i) {
        if (!oldk[i] || oldk[i] == &_removed) continue;
        ok = _place(oldv[i], oldk[i]) || (_hopeless(*oldk[i], n) && _spill(oldv[i], oldk[i]));
      }
      if (ok) {
        _free(oldk, oldv);
        return true;
      }
      delete[] _keys;
      delete[] _values;
      _keys = oldk, _values = oldv, _capacity = oldcap, _count = n, _spilled = oldspill;
      c = next;
    }
  }

  // Growth's insertion: the keys are distinct already, so only a free slot is looked for.
  bool _place(V value, ZxString* key) {
    uint32_t h = zx_hash_value(*key);
    int steps = zx_hash_walk(_capacity);
    for (int j = 0; j < steps; ++j) {
      int i = zx_hash_slot(h, _capacity, j);
      if (!_keys[i]) {
        _keys[i] = key;
        _values[i] = value;
        ++_count;
        return true;
      }
    }
    return false;
  }

  void _drop() {
    for (int i = 0; i < _capacity; ++i) {
      if (!_occupied(i)) continue;
      delete _keys[i];
      _dispose(_values[i]);
    }
    _free(_keys, _values);
    _keys = nullptr;
    _values = nullptr;
    _capacity = 0;
    _count = 0;
  }
};

// Owning hash from ZxString keys to pointers to T. set() copies the key and takes the value.
template <class T>
class ZxBaseHash : public ZxHashSlots<T*> {
  using Base = ZxHashSlots<T*>;

 public:
  ZxBaseHash() = default;
  ZxBaseHash(const ZxBaseHash& o) : Base() { copy(o); }
  ZxBaseHash& operator=(const ZxBaseHash& o) {
    copy(o);
    return *this;
  }

  // The value stored under key, still the hash's; null when absent.
  T* get(const ZxString& key) const {
    int i = this->_find(key);
    return i < 0 ? nullptr : this->_values[i];
  }

  // Stores value (now the hash's) under a copy of key, replacing an equal key's entry.
  bool set(T* value, const ZxString& key) {
    ZxString* k = new ZxString(key);
    if (this->_insert(value, k)) return true;
    delete k;
    return false;
  }

  // Takes the entry out and hands its value to the caller; null when absent.
  T* remove(const ZxString& key) {
    int i = this->_find(key);
    return i < 0 ? nullptr : this->_take(i);
  }

  // The hash's own values, one per occupied slot in slot order (null where a null was set), as
  // keys() gives the keys; the caller releases the list before clearing it.
  void values(ZxBaseList<T>& list) const {
    list.clear();
    for (int i = 0; i < this->_capacity; ++i)
      if (this->_occupied(i)) list.append(this->_values[i]);
  }

  void copy(const ZxBaseHash& o) {
    this->_copy(o, [](const T* v) -> T* {
      if (!v) return nullptr;
      T* out = new T;
      out->copy(*v);
      return out;
    });
  }
};
