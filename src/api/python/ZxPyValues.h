#pragma once

// Reading single Python values into the library's texts and numbers, walking sequences and
// dictionaries, and turning any Python value into a package tree and back. Everything here runs
// with the interpreter lock held.
//
// A value that the record cannot carry whole raises instead of being cut: an int outside the
// field's range OverflowError, a str with a NUL ValueError, a str without a UTF-8 form
// UnicodeEncodeError, a kind the reading has no rule for TypeError; the message names the key
// being read (zxpy::Reading). The reader then gives the empty text or 0 and every later reader,
// look-up and walk does nothing, so the caller checks PyErr_Occurred() once after reading and
// returns null without sending anything. No other error is left behind.

#include <climits>
#include <string>

#include "ZxBlocks.h"
#include "ZxPyModule.h"
#include "ZxStringList.h"

class ZxPackage;

// Kinds, told apart by the type's subclass flags (a bool is an int).
inline bool _py_is_int(PyObject* o) {
  return o && PyLong_Check(o);
}
inline bool _py_is_str(PyObject* o) {
  return o && PyUnicode_Check(o);
}
inline bool _py_is_dict(PyObject* o) {
  return o && PyDict_Check(o);
}
inline bool _py_is_list(PyObject* o) {
  return o && (PyTuple_Check(o) || PyList_Check(o));
}
// Lists, tuples, str, bytes ...; not dictionaries or sets.
inline bool _py_is_sequence(PyObject* o) {
  return o && PySequence_Check(o);
}

// Text form: a str's UTF-8 bytes, an int's signed decimal digits (32-bit range), the empty
// text for None; other kinds raise TypeError.
ZxString _py_string(PyObject* o);
// UTF-8 text: a str's UTF-8 bytes, the empty text for None; other kinds raise TypeError.
ZxString _py_utf8(PyObject* o);
// The same into a given text, so that one which zeroes its buffer when freed holds the only
// copy.
void _py_utf8(PyObject* o, ZxString& text);
// Integer form in the signed 32-bit range: an int, a str's leading decimal number as atoi
// reads it, 0 for None; other kinds raise TypeError (a float beyond the range OverflowError).
int _py_int(PyObject* o);
// The same with 64 bits, for Unix times.
long long _py_int64(PyObject* o);
// The text form of a job, instance or work id ("12", "12.3", "12:frame"); OverflowError when
// its job or instance number is outside 32 bits, which the library's id readers would cut to
// another job's.
ZxString _py_id_text(PyObject* o);

namespace zxpy {

// Names what the readers read while it lives, for their messages: a dictionary key (nested
// keys join with "."), the text of a key object, or a positional argument.
class Reading {
 public:
  struct Argument {
    Py_ssize_t index;  // from 0; shown from 1
  };
  explicit Reading(const char* key) : _key(key) { push(); }
  explicit Reading(PyObject* key) : _object(key) { push(); }
  explicit Reading(Argument a) : _argument(a.index) { push(); }
  ~Reading();
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

  // "agenda.name: ", or the empty text when nothing is named.
  static std::string prefix();

 private:
  void push();
  const char* _key = nullptr;
  PyObject* _object = nullptr;
  Py_ssize_t _argument = -1;
  Reading* _outer = nullptr;
};

// The integer form of a value within [lo, hi]; outside it OverflowError, and 0.
long long integerIn(PyObject* o, long long lo, long long hi);
// For one-byte flags.
inline unsigned char byteValue(PyObject* o) {
  return static_cast<unsigned char>(integerIn(o, 0, UCHAR_MAX));
}
// Raises TypeError "<key>: expected <what>, not <type name>".
void wrongKind(PyObject* o, const char* what);

// Calls f(item) for each item of a sequence, fetched by index while the index is below the
// sequence's length (asked again after every item); items that cannot be fetched are skipped.
// Nothing happens for an absent value or one that is no sequence; the walk ends when f raises.
template <class F>
void eachItem(PyObject* seq, F&& f) {
  if (!_py_is_sequence(seq)) return;
  for (Py_ssize_t i = 0; !PyErr_Occurred(); ++i) {
    Py_ssize_t n = PySequence_Size(seq);
    if (n < 0) {
      PyErr_Clear();
      return;
    }
    if (i >= n) return;
    PyObject* item = PySequence_GetItem(seq, i);
    if (!item) {
      PyErr_Clear();
      continue;
    }
    f(item);
    Py_DECREF(item);
  }
}

// Calls f(key, value) for each entry of a dictionary, in the order of its key list taken once.
// The value is held for the length of the call; the walk ends when f raises.
template <class F>
void eachEntry(PyObject* dict, F&& f) {
  if (!_py_is_dict(dict) || PyErr_Occurred()) return;
  PyObject* keys = PyDict_Keys(dict);
  if (!keys) {
    PyErr_Clear();
    return;
  }
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(keys) && !PyErr_Occurred(); ++i) {
    PyObject* key = PyList_GET_ITEM(keys, i);
    PyObject* value = PyDict_GetItemWithError(dict, key);
    if (!value) {
      PyErr_Clear();
      continue;
    }
    Py_INCREF(value);
    f(key, value);
    Py_DECREF(value);
  }
  Py_DECREF(keys);
}

// Appends convert(item) for every item of a sequence; items it reads as no record are skipped.
// A converter that raises ends the walk.
template <class R, class List>
void appendRecords(PyObject* seq, List& list, R* (*convert)(PyObject*)) {
  eachItem(seq, [&](PyObject* item) {
    R* record = convert(item);
    if (record && !list.append(record)) delete record;
  });
}

// Appends the UTF-8 text of every str item of a sequence; other items are skipped.
void readNames(PyObject* seq, ZxStringList& names);

// Keys are texts of static storage (literals, tables): each becomes one interned str, found
// again by the text's address. That str (borrowed, kept for good), or null with the error set.
PyObject* keyObject(const char* key);
// The value under a str key of a dictionary (borrowed), or null when absent or when a reader
// has already raised.
PyObject* lookup(PyObject* dict, const char* key);

// The value under a key while it is read, so that the readers' errors name the key:
//   if (zxpy::Entry v{dict, "lock"}) order->lock(_py_utf8(v));
class Entry {
 public:
  Entry(PyObject* dict, const char* key) : _value(lookup(dict, key)), _reading(key) {}
  operator PyObject*() const { return _value; }

 private:
  PyObject* _value;
  Reading _reading;
};

// Inserts value under key and drops the caller's reference to it; false (with an error set)
// when value is null or the insertion failed.
bool put(PyObject* dict, const char* key, PyObject* value);
// As above with a key object, whose reference is dropped too; false when either is null.
bool put(PyObject* dict, PyObject* key, PyObject* value);
// Appends value to a list and drops the caller's reference; false as above.
bool append(PyObject* list, PyObject* value);

// A new list of convert(item) for every present item of a library list, in list order; null
// (with the error set) when a conversion fails. The items' values are shared (Sharing).
template <class List, class Convert>
PyObject* listOf(const List& items, Convert convert) {
  Sharing sharing;
  PyObject* out = PyList_New(items.length());
  if (!out) return nullptr;
  Py_ssize_t n = 0;
  for (int i = 0; i < items.length(); ++i) {
    const auto* item = items.get(i);
    if (!item) continue;
    PyObject* value = convert(item);
    if (!value) {
      Py_DECREF(out);
      return nullptr;
    }
    PyList_SET_ITEM(out, n++, value);
  }
  // Absent items leave empty places at the end, which the list gives up.
  if (n < PyList_GET_SIZE(out) && PyList_SetSlice(out, n, PyList_GET_SIZE(out), nullptr) < 0) {
    Py_DECREF(out);
    return nullptr;
  }
  return out;
}

// Declared before the record lists of a method that turns a reply into dictionaries: when it
// ends, after them, the storage their records were decoded into goes back to the heap
// (ZxBlocks::trim). The caller keeps only the dictionaries, and a script that made one large
// query would otherwise hold the records' memory, idle, for the rest of its life; a client that
// polls keeps its lists instead, in the library, and reuses their storage.
struct RecordsGiveBack {
  RecordsGiveBack() = default;
  RecordsGiveBack(const RecordsGiveBack&) = delete;
  RecordsGiveBack& operator=(const RecordsGiveBack&) = delete;
  ~RecordsGiveBack() { ZxBlocks::trim(); }
};

// A list of str of a list of texts.
PyObject* texts(const ZxStringList& list);
// A list of str of the value() texts of an id or host name list.
template <class List>
PyObject* valueTexts(const List& ids) {
  return listOf(ids, [](const auto* id) { return str(id->value()); });
}

// Nesting past this depth is not followed by the package and record converters.
constexpr int kMaxDepth = 900;

}  // namespace zxpy

// Fills the node from any Python value: tuples and lists give unnamed children, dictionaries
// and other mappings named children, str its text as the value, int its full decimal digits,
// float its shortest text, None the empty value. Anything else (and a value that contains
// itself) writes a line to standard output and leaves the node as it was.
void _pack(PyObject* o, ZxPackage* node);
// A new Python value of the node: a dictionary when its first child is named, a list when it
// has unnamed children, a str for a non-empty value, else None (also for no node). Null only
// when the interpreter is out of memory.
PyObject* _unpack(const ZxPackage* node);

// The compact package text of a Python value, and the Python value of a compact package text.
ZxString zx_py_package_text(PyObject* o);
PyObject* zx_py_package_value(const ZxString& text);
