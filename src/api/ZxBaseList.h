#pragma once

#include <climits>
#include <cstring>

// Owning list of element pointers in one slot array with the slots of its first and last
// element. Deletes what it holds, except after release().
template <class T>
class ZxBaseList {
 public:
  ZxBaseList() = default;
  ZxBaseList(const ZxBaseList& o) { copy(o); }
  ZxBaseList& operator=(const ZxBaseList& o) {
    copy(o);
    return *this;
  }
  virtual ~ZxBaseList() {
    clear();
    delete[] _items;
  }

  // Takes ownership. False (and the item stays the caller's) when the slot count is exhausted.
  bool append(T* item) {
    if (_last + 1 >= _capacity) {
      if (_capacity > (INT_MAX - 1) / 2) return false;
      int cap = 2 * _capacity + 1;
      T** fresh = new T*[cap];
      if (_last >= _first)
        std::memcpy(fresh + _first, _items + _first, sizeof(T*) * (_last - _first + 1));
      delete[] _items;
      _items = fresh;
      _capacity = cap;
    }
    _items[++_last] = item;
    return true;
  }

  int length() const { return _last - _first + 1; }

  T* get(int index) const {
    if (index < 0 || index >= length()) return nullptr;
    return _items[_first + index];
  }

  // The element that was at index leaves the list without being deleted.
  void set(int index, T* item) {
    if (index < 0 || index >= length()) return;
    _items[_first + index] = item;
  }

  T* shift() {
    if (_capacity < 1 || _last < _first || _first >= _capacity) return nullptr;
    return _items[_first++];
  }

  T* pop() {
    if (_capacity < 1 || _last < _first) return nullptr;
    return _items[_last--];
  }

  T* remove(int index) {
    if (index < 0 || index >= length()) return nullptr;
    int slot = _first + index;
    T* out = _items[slot];
    std::memmove(_items + slot, _items + slot + 1, sizeof(T*) * (_last - slot));
    --_last;
    return out;
  }

  void clear() {
    for (int i = _first; i <= _last; ++i) delete _items[i];
    _last = -1;
    _first = 0;
  }

  // Empties the list without deleting its elements, which are owned elsewhere.
  void release() {
    _last = -1;
    _first = 0;
  }

  void copy(const ZxBaseList& o) {
    if (&o == this) return;
    clear();
    for (int i = 0; i < o.length(); ++i) {
      T* item = new T;
      item->copy(*o.get(i));
      append(item);
    }
  }

  void steal(ZxBaseList& o) {
    if (&o == this) return;
    clear();
    for (int i = 0; i < o.length(); ++i) append(o.get(i));
    o.release();
  }

  int capacity() const { return _capacity; }

  // In-place quicksort with the middle element as pivot over the slots low..high. It recurses
  // into the smaller part and loops over the larger, so the stack stays logarithmic on any input.
  template <class Compare>
  void _sort(int low, int high, Compare compare) {
    while (low < high) {
      int mid = low + (high - low) / 2;
      T* pivot = _items[mid];
      _items[mid] = _items[low];
      int i = low, j = high;
      while (i < j) {
        while (j > i && compare(_items[j], pivot) >= 0) --j;
        if (j == i) break;
        _items[i++] = _items[j];
        while (i < j && compare(_items[i], pivot) <= 0) ++i;
        if (i == j) break;
        _items[j--] = _items[i];
      }
      _items[i] = pivot;
      if (i - low < high - i) {
        _sort(low, i - 1, compare);
        low = i + 1;
      } else {
        _sort(i + 1, high, compare);
        high = i - 1;
      }
    }
  }

 protected:
  T** _items = nullptr;
  int _capacity = 0;
  int _last = -1;
  int _first = 0;
};
