/*
 * Turns single Python values into texts and range-checked integers, and whole values into a
 * package tree and back. The pending Python error is the shared state: a reader that fails sets
 * it, and the readers, look-ups and walks that follow see it and do nothing. Error messages get
 * their key path from a per-thread chain of Reading objects, which callers place on the stack
 * around each value. Strs go through one UTF-8 conversion that refuses what a library text cannot
 * hold. Packing and unpacking are recursive and stop at the same depth limit.
 */
#include "ZxPyValues.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "ZxPackage.h"

namespace {

// Innermost live Reading of this thread; the others are reached through _outer. Being per thread,
// it keeps its chain apart from those of threads that run while the interpreter lock is released.
thread_local zxpy::Reading* gReading = nullptr;

// Re-raises the interpreter's UnicodeEncodeError of a str with the key being read added to its
// reason.
void nameUnicodeError(PyObject* text) {
  // Other errors, and encoding errors raised while no key is being read, stay as they are.
  if (!gReading || !PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) return;
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  // Built while the error is fetched aside, since prefix() calls into the interpreter and may
  // clear the error indicator.
  const std::string where = zxpy::Reading::prefix();
  // The fetched value may not be an exception instance yet, and the getters below need one.
  PyErr_NormalizeException(&type, &value, &traceback);
  Py_ssize_t start = 0, end = 0;
  PyObject* reason = value ? PyUnicodeEncodeError_GetReason(value) : nullptr;
  PyObject* named = nullptr;
  if (!where.empty() && reason && PyUnicodeEncodeError_GetStart(value, &start) == 0 &&
      PyUnicodeEncodeError_GetEnd(value, &end) == 0) {
    // Cuts the closing ": " off the prefix, so "agenda.name: " ends the reason as "(in
    // agenda.name)".
    PyObject* longer =
        PyUnicode_FromFormat("%U (in %s)", reason, where.substr(0, where.size() - 2).c_str());
    if (longer)
      named = PyObject_CallFunction(PyExc_UnicodeEncodeError, "sOnnO", "utf-8", text, start, end,
                                    longer);
    Py_XDECREF(longer);
  }
  Py_XDECREF(reason);
  // Drops whatever failed while the longer error was being built; the original is then restored
  // below if there is no replacement.
  PyErr_Clear();
  if (!named) {
    // PyErr_Restore takes over the three references, so they are released only on the other path.
    PyErr_Restore(type, value, traceback);
    return;
  }
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  PyErr_SetObject(PyExc_UnicodeEncodeError, named);
  Py_DECREF(named);
}

// A str's UTF-8 bytes, which the library's texts carry only whole: a NUL (where they would end)
// raises ValueError, a str without a UTF-8 form (a lone surrogate) UnicodeEncodeError.
bool utf8Of(PyObject* o, ZxString& text) {
  // The bytes belong to the str object, which caches them, so they are copied and not freed.
  Py_ssize_t n = 0;
  const char* s = PyUnicode_AsUTF8AndSize(o, &n);
  if (!s) {
    nameUnicodeError(o);
    return false;
  }
  if (std::memchr(s, 0, static_cast<size_t>(n))) {
    PyErr_Format(PyExc_ValueError, "%sembedded null character", zxpy::Reading::prefix().c_str());
    return false;
  }
  text.copy(s, static_cast<int>(n));
  return true;
}

// For a limit of 3000000000 read as 32 bits the message is "limit: 3000000000 is out of range
// (-2147483648 to 2147483647)".
void outOfRange(PyObject* o, long long lo, long long hi) {
  const std::string where = zxpy::Reading::prefix();
  PyObject* shown = PyObject_Repr(o);
  if (!shown) PyErr_Clear();  // an int past the interpreter's digit limit
  if (shown)
    PyErr_Format(PyExc_OverflowError, "%s%U is out of range (%lld to %lld)", where.c_str(), shown,
                 lo, hi);
  else
    PyErr_Format(PyExc_OverflowError, "%sint is out of range (%lld to %lld)", where.c_str(), lo,
                 hi);
  Py_XDECREF(shown);
}

// Prints a line but sets no Python error, so packing goes on with the next value.
void unrecognized() {
  std::fputs("unrecognized object encountered during conversion.\n", stdout);
  std::fflush(stdout);
}

// Marks a container as being packed, so that one holding itself is not followed for ever.
class Visit {
 public:
  // Py_ReprEnter gives 0 for a newly marked object, 1 for one already marked on this thread and a
  // negative number on failure; the last two both count as not ok.
  explicit Visit(PyObject* o) : _o(o), _state(Py_ReprEnter(o)) {
    if (_state < 0) PyErr_Clear();
  }
  ~Visit() {
    // Only the Visit that set the mark removes it, so an inner one that met the same object leaves
    // the outer mark in place.
    if (_state == 0) Py_ReprLeave(_o);
  }
  bool ok() const { return _state == 0; }

 private:
  PyObject* _o;
  int _state;
};

void pack(PyObject* o, ZxPackage* node, int depth);

void packChild(PyObject* value, ZxPackage* node, const ZxString* name, int depth) {
  auto* child = new ZxPackage;
  // The child is pushed even if its value could not be packed, which keeps positions: [1,
  // object(), 3] gives three children, the middle one empty.
  pack(value, child, depth + 1);
  if (name) child->name(*name);
  node->push(child);
}

// Text of an int in full precision, or of a float in its shortest form; false when the
// interpreter cannot write it (an int past its digit limit).
bool numberText(PyObject* o, ZxString& text) {
  // Formatting an int by base ignores a subclass's own repr, so True is written as "1".
  PyObject* s = PyLong_Check(o) ? PyNumber_ToBase(o, 10) : PyObject_Repr(o);
  if (!s) {
    PyErr_Clear();
    return false;
  }
  text = _py_utf8(s);
  Py_DECREF(s);
  return true;
}

void pack(PyObject* o, ZxPackage* node, int depth) {
  // An earlier raise, such as a str without a UTF-8 form, stops the rest of the tree.
  if (PyErr_Occurred()) return;
  // A str also passes PyMapping_Check, so the scalar kinds are ruled out before the test for other
  // mappings.
  bool container =
      PyTuple_Check(o) || PyList_Check(o) || PyDict_Check(o) ||
      (!PyUnicode_Check(o) && !PyLong_Check(o) && !PyFloat_Check(o) && PyMapping_Check(o));
  if (container) {
    // Stays alive until the children are packed, so a container is caught when it turns up inside
    // itself but may appear twice side by side.
    Visit visit(o);
    // The outermost value has depth 0, so containers at depths 0 to 899 are followed and one at
    // 900 leaves its node empty.
    if (!visit.ok() || depth >= zxpy::kMaxDepth) {
      unrecognized();
      return;
    }
    if (PyTuple_Check(o) || PyList_Check(o)) {
      // A list may change while its items are packed: the snapshot holds them.
      PyObject* snapshot = PySequence_List(o);
      if (!snapshot) {
        PyErr_Clear();
        return;
      }
      for (Py_ssize_t i = 0; i < PyList_GET_SIZE(snapshot) && !PyErr_Occurred(); ++i)
        packChild(PyList_GET_ITEM(snapshot, i), node, nullptr, depth);
      Py_DECREF(snapshot);
      return;
    }
    if (PyDict_Check(o)) {
      zxpy::eachEntry(o, [&](PyObject* key, PyObject* value) {
        zxpy::Reading reading(key);
        ZxString name;
        // A key that is not a str gives an unnamed child: {1: "a"} packs like ["a"] and comes back
        // as a list.
        bool named = PyUnicode_Check(key);
        if (named) name = _py_utf8(key);
        packChild(value, node, named ? &name : nullptr, depth);
      });
      return;
    }
    PyObject* keys = PyMapping_Keys(o);
    // Some kinds pass the mapping test without having keys; bytes, for example, end up here.
    if (!keys) {
      PyErr_Clear();
      unrecognized();
      return;
    }
    zxpy::eachItem(keys, [&](PyObject* key) {
      // Unlike in a dictionary, entries with other keys are left out altogether.
      if (!PyUnicode_Check(key)) return;
      // A new reference, held until the child is packed; a key whose value cannot be fetched is
      // skipped.
      PyObject* value = PyObject_GetItem(o, key);
      if (!value) {
        PyErr_Clear();
        return;
      }
      zxpy::Reading reading(key);
      ZxString name = _py_utf8(key);
      packChild(value, node, &name, depth);
      Py_DECREF(value);
    });
    Py_DECREF(keys);
    return;
  }
  if (PyUnicode_Check(o)) {
    node->value(_py_utf8(o));
  } else if (PyLong_Check(o) || PyFloat_Check(o)) {
    ZxString text;
    if (numberText(o, text))
      node->value(text);
    else
      unrecognized();
  } else if (o == Py_None) {
    // None and the empty str pack alike, and both come back as None.
    node->value(ZxString(""));
  } else {
    unrecognized();
  }
}

PyObject* unpack(const ZxPackage* node, int depth) {
  if (!node || depth >= zxpy::kMaxDepth) return zxpy::none();
  int n = node->length();
  // Empty lists and dictionaries have no children either, so [] and {} come back as None. Numbers
  // come back as str, since a node holds only text.
  if (n == 0) {
    if (node->value().length() > 0) return zxpy::str(node->value());
    return zxpy::none();
  }
  // The first child decides the kind: if it is named the result is a dictionary, otherwise a list
  // in which names of later children are dropped.
  if (node->get(0)->name().length() > 0) {
    PyObject* dict = PyDict_New();
    if (!dict) return nullptr;
    for (int i = 0; i < n; ++i) {
      const ZxPackage* child = node->get(i);
      // A child without a name has no key to go under.
      if (child->name().length() == 0) continue;
      PyObject* key = zxpy::str(child->name());
      // put() drops both references, also when the key or the child failed. Of two children with
      // the same name the later one wins.
      if (!zxpy::put(dict, key, key ? unpack(child, depth + 1) : nullptr)) {
        Py_DECREF(dict);
        return nullptr;
      }
    }
    return dict;
  }
  PyObject* list = PyList_New(0);
  if (!list) return nullptr;
  for (int i = 0; i < n; ++i) {
    if (!zxpy::append(list, unpack(node->get(i), depth + 1))) {
      Py_DECREF(list);
      return nullptr;
    }
  }
  return list;
}

}  // namespace

ZxString _py_string(PyObject* o) {
  if (!o || o == Py_None || PyErr_Occurred()) return ZxString();
  if (PyLong_Check(o)) {
    // Goes through the 32-bit reader, so 2147483648 raises OverflowError and is not shortened.
    const int v = _py_int(o);
    return PyErr_Occurred() ? ZxString() : ZxString(v);
  }
  ZxString text;
  if (PyUnicode_Check(o))
    utf8Of(o, text);
  else
    zxpy::wrongKind(o, "str or int");
  return text;
}

ZxString _py_utf8(PyObject* o) {
  ZxString text;
  _py_utf8(o, text);
  return text;
}

void _py_utf8(PyObject* o, ZxString& text) {
  // For None, no value or a pending error the caller's text keeps what it held.
  if (!o || o == Py_None || PyErr_Occurred()) return;
  if (PyUnicode_Check(o))
    utf8Of(o, text);
  else
    zxpy::wrongKind(o, "str");
}

ZxString _py_id_text(PyObject* o) {
  ZxString text = _py_string(o);
  // An int has been range-checked by _py_string already; only a str can still hide a number that
  // is too large.
  if (PyErr_Occurred() || !_py_is_str(o)) return text;
  // strtoll stops at the first character that is not part of the number, so "12.3" and "12:frame"
  // are both tested as 12; ERANGE catches numbers past 64 bits.
  auto fits = [](const char* s) {
    errno = 0;
    const long long v = std::strtoll(s, nullptr, 10);
    return errno != ERANGE && v >= INT_MIN && v <= INT_MAX;
  };
  const char* s = text.value();
  const char* dot = std::strchr(s, '.');
  const char* colon = std::strchr(s, ':');
  // The part after a dot is checked only if the dot comes before a colon: "12.3" tests 12 and 3,
  // while in "12:frame.0001" the dot belongs to the name and only 12 is tested.
  if (fits(s) && (!dot || (colon && colon < dot) || fits(dot + 1))) return text;
  outOfRange(o, INT_MIN, INT_MAX);
  return ZxString();
}

long long _py_int64(PyObject* o) {
  return zxpy::integerIn(o, LLONG_MIN, LLONG_MAX);
}

int _py_int(PyObject* o) {
  // The range check comes first, so the cast cannot cut the number.
  return static_cast<int>(zxpy::integerIn(o, INT_MIN, INT_MAX));
}

namespace zxpy {

// Readings form a stack: each remembers the one before it and its destructor puts that one back,
// so they must end in the reverse order of their creation.
void Reading::push() {
  _outer = gReading;
  gReading = this;
}

Reading::~Reading() {
  gReading = _outer;
}

std::string Reading::prefix() {
  std::string path;
  // Walks from the innermost key outwards and puts each name in front: "name", then "agenda",
  // gives "agenda.name: ". Readings without a usable name are left out.
  for (const Reading* r = gReading; r; r = r->_outer) {
    std::string name;
    if (r->_key) {
      name = r->_key;
    } else if (r->_argument >= 0) {
      name = "argument " + std::to_string(r->_argument + 1);
    } else if (r->_object && PyUnicode_Check(r->_object)) {
      Py_ssize_t n = 0;
      const char* s = PyUnicode_AsUTF8AndSize(r->_object, &n);
      if (s)
        name.assign(s, static_cast<size_t>(n));
      else
        PyErr_Clear();
    } else if (r->_object && PyLong_Check(r->_object)) {
      name = std::to_string(PyLong_AsLongLong(r->_object));
      if (PyErr_Occurred()) PyErr_Clear();
    }
    if (name.empty()) continue;
    path = path.empty() ? name : name + "." + path;
  }
  return path.empty() ? path : path + ": ";
}

// The value must not be null, since its type is read; the readers have returned for null and None
// before they come here.
void wrongKind(PyObject* o, const char* what) {
  const std::string where = Reading::prefix();
  PyErr_Format(PyExc_TypeError, "%sexpected %s, not %s", where.c_str(), what, Py_TYPE(o)->tp_name);
}

long long integerIn(PyObject* o, long long lo, long long hi) {
  if (!o || o == Py_None || PyErr_Occurred()) return 0;
  long long v = 0;
  if (PyLong_Check(o)) {
    int overflow = 0;
    v = PyLong_AsLongLongAndOverflow(o, &overflow);
    // Past 64 bits the overflow flag is set without an error, so one is raised here; -1 is also a
    // valid number and needs the extra check.
    if (overflow || (v == -1 && PyErr_Occurred())) {
      if (!PyErr_Occurred()) outOfRange(o, lo, hi);
      return 0;
    }
  } else if (PyUnicode_Check(o)) {
    // atoi's reading of the leading number; a number past 64 bits is out of range too.
    ZxString text;
    if (!utf8Of(o, text)) return 0;
    errno = 0;
    // "12abc" gives 12, and a text without a leading number gives 0.
    v = std::strtoll(text.value(), nullptr, 10);
    if (errno == ERANGE) {
      outOfRange(o, lo, hi);
      return 0;
    }
  } else if (PyFloat_Check(o)) {
    // No float is read as a number; one the field could not hold even as a whole number says
    // so.
    const double d = PyFloat_AS_DOUBLE(o);
    // Both branches raise: for a 32-bit field 1.5 and NaN give TypeError, while 1e12 and infinity
    // give OverflowError.
    if (!std::isnan(d) && !(d >= static_cast<double>(lo) && d <= static_cast<double>(hi)))
      outOfRange(o, lo, hi);
    else
      wrongKind(o, "int or str");
    return 0;
  } else {
    wrongKind(o, "int or str");
    return 0;
  }
  // Ints and numbers read from a str meet here, after the 64-bit check and before the narrower
  // range of the field.
  if (v < lo || v > hi) {
    outOfRange(o, lo, hi);
    return 0;
  }
  return v;
}

}  // namespace zxpy

namespace zxpy {

// Dictionary keys are the converters' fixed texts: each is made into an interned str once and
// kept for the life of the process, instead of a new str per record and key. Keyed by the
// text's address; used only with the interpreter lock held.
PyObject* keyObject(const char* key) {
  // Found by address and not by content, so a key's storage must neither be reused nor changed: a
  // refilled buffer would still find the str of its first text.
  static std::unordered_map<const char*, PyObject*> keys;
  auto it = keys.find(key);
  if (it != keys.end()) return it->second;
  PyObject* k = PyUnicode_InternFromString(key);
  if (k) keys.emplace(key, k);
  return k;
}

void readNames(PyObject* seq, ZxStringList& names) {
  eachItem(seq, [&](PyObject* item) {
    // Checked before reading, because _py_utf8 would raise TypeError for another kind and end the
    // walk.
    if (!_py_is_str(item)) return;
    ZxString text = _py_utf8(item);
    if (PyErr_Occurred()) return;
    auto* name = new ZxString(text);
    if (!names.append(name)) delete name;
  });
}

PyObject* lookup(PyObject* dict, const char* key) {
  // Returning null while an error is pending is what makes the remaining Entry reads of a record
  // skip their work.
  if (!_py_is_dict(dict) || PyErr_Occurred()) return nullptr;
  PyObject* k = keyObject(key);
  if (!k) {
    PyErr_Clear();
    return nullptr;
  }
  PyObject* value = PyDict_GetItemWithError(dict, k);
  // A failure during the look-up, such as in a key's comparison, is treated as an absent key.
  if (!value && PyErr_Occurred()) PyErr_Clear();
  return value;
}

bool put(PyObject* dict, const char* key, PyObject* value) {
  // A null value means its conversion failed; that error stays set, and there is nothing to
  // release.
  if (!value) return false;
  PyObject* k = keyObject(key);
  int rc = k ? PyDict_SetItem(dict, k, value) : -1;
  // The dictionary holds its own reference by now. The key is borrowed from keyObject and must not
  // be released.
  Py_DECREF(value);
  return rc == 0;
}

bool put(PyObject* dict, PyObject* key, PyObject* value) {
  // Accepting null for either one lets callers pass two freshly made objects without testing them
  // first.
  int rc = key && value ? PyDict_SetItem(dict, key, value) : -1;
  Py_XDECREF(key);
  Py_XDECREF(value);
  return rc == 0;
}

PyObject* texts(const ZxStringList& list) {
  return listOf(list, [](const ZxString* s) { return str(*s); });
}

bool append(PyObject* list, PyObject* value) {
  if (!value) return false;
  // PyList_Append takes its own reference, so the caller's is dropped on success and failure
  // alike.
  int rc = PyList_Append(list, value);
  Py_DECREF(value);
  return rc == 0;
}

}  // namespace zxpy

void _pack(PyObject* o, ZxPackage* node) {
  if (!o || !node) return;
  pack(o, node, 0);
}

PyObject* _unpack(const ZxPackage* node) {
  return unpack(node, 0);
}

ZxString zx_py_package_text(PyObject* o) {
  // If a value raises on the way, the tree is left incomplete but its text is still returned, so
  // the caller must check PyErr_Occurred() before using it.
  ZxPackage root;
  _pack(o, &root);
  return root.compact();
}

PyObject* zx_py_package_value(const ZxString& text) {
  // An empty text, or one that cannot be expanded, gives None and not an error.
  if (text.length() == 0) return zxpy::none();
  ZxPackage root;
  if (!root.expand(text)) return zxpy::none();
  return _unpack(&root);
}
