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
  // Inputs that keep splitting badly (many equal elements, or an order built against the middle
  // pivot) would still take quadratic time, so past a depth of about 2 log2(n) the remaining
  // slots are heap-sorted instead; only the order of equal elements can differ.
  template <class Compare>
  void _sort(int low, int high, Compare compare) {
    if (low >= high) return;
    int budget = 2;
    for (unsigned n = static_cast<unsigned>(high - low + 1); n > 1; n >>= 1) budget += 2;
    _quicksort(low, high, compare, budget);
  }

 protected:
  template <class Compare>
  void _quicksort(int low, int high, Compare& compare, int budget) {
    while (low < high) {
      if (budget-- == 0) return _heapsort(low, high, compare);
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
        _quicksort(low, i - 1, compare, budget);
        low = i + 1;
      } else {
        _quicksort(i + 1, high, compare, budget);
        high = i - 1;
      }
    }
  }

  template <class Compare>
  void _heapsort(int low, int high, Compare& compare) {
    T** a = _items + low;
    int n = high - low + 1;
    auto sift = [&](int root, int size) {
      T* x = a[root];
      for (int child; (child = 2 * root + 1) < size; root = child) {
        if (child + 1 < size && compare(a[child], a[child + 1]) < 0) ++child;
        if (compare(x, a[child]) >= 0) break;
        a[root] = a[child];
      }
      a[root] = x;
    };
    for (int r = n / 2 - 1; r >= 0; --r) sift(r, n);
    for (int end = n - 1; end > 0; --end) {
      T* top = a[0];
      a[0] = a[end];
      a[end] = top;
      sift(0, end);
    }
  }

  T** _items = nullptr;
  int _capacity = 0;
  int _last = -1;
  int _first = 0;
};
