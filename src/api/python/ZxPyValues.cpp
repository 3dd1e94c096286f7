#include "ZxPyValues.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "ZxPackage.h"

namespace {

// A str's UTF-8 bytes up to its first NUL; the library's texts end there. Text that cannot be
// encoded (lone surrogates) reads as empty.
ZxString utf8Of(PyObject* o) {
  Py_ssize_t n = 0;
  const char* s = PyUnicode_AsUTF8AndSize(o, &n);
  if (!s) {
    PyErr_Clear();
    return ZxString();
  }
  return ZxString(s, static_cast<int>(strnlen(s, static_cast<size_t>(n))));
}

void unrecognized() {
  std::fputs("unrecognized object encountered during conversion.\n", stdout);
  std::fflush(stdout);
}

// Marks a container as being packed, so that one holding itself is not followed for ever.
class Visit {
 public:
  explicit Visit(PyObject* o) : _o(o), _state(Py_ReprEnter(o)) {
    if (_state < 0) PyErr_Clear();
  }
  ~Visit() {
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
  pack(value, child, depth + 1);
  if (name) child->name(*name);
  node->push(child);
}

// Text of an int in full precision, or of a float in its shortest form; false when the
// interpreter cannot write it (an int past its digit limit).
bool numberText(PyObject* o, ZxString& text) {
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
  bool container =
      PyTuple_Check(o) || PyList_Check(o) || PyDict_Check(o) ||
      (!PyUnicode_Check(o) && !PyLong_Check(o) && !PyFloat_Check(o) && PyMapping_Check(o));
  if (container) {
    Visit visit(o);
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
      for (Py_ssize_t i = 0; i < PyList_GET_SIZE(snapshot); ++i)
        packChild(PyList_GET_ITEM(snapshot, i), node, nullptr, depth);
      Py_DECREF(snapshot);
      return;
    }
    if (PyDict_Check(o)) {
      zxpy::eachEntry(o, [&](PyObject* key, PyObject* value) {
        ZxString name;
        bool named = PyUnicode_Check(key);
        if (named) name = _py_utf8(key);
        packChild(value, node, named ? &name : nullptr, depth);
      });
      return;
    }
    PyObject* keys = PyMapping_Keys(o);
    if (!keys) {
      PyErr_Clear();
      unrecognized();
      return;
    }
    zxpy::eachItem(keys, [&](PyObject* key) {
      if (!PyUnicode_Check(key)) return;
      PyObject* value = PyObject_GetItem(o, key);
      if (!value) {
        PyErr_Clear();
        return;
      }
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
    node->value(ZxString(""));
  } else {
    unrecognized();
  }
}

PyObject* unpack(const ZxPackage* node, int depth) {
  if (!node || depth >= zxpy::kMaxDepth) return zxpy::none();
  int n = node->length();
  if (n == 0) {
    if (node->value().length() > 0) return zxpy::str(node->value());
    return zxpy::none();
  }
  if (node->get(0)->name().length() > 0) {
    PyObject* dict = PyDict_New();
    if (!dict) return nullptr;
    for (int i = 0; i < n; ++i) {
      const ZxPackage* child = node->get(i);
      // A child without a name has no key to go under.
      if (child->name().length() == 0) continue;
      PyObject* key = zxpy::str(child->name());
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
  if (!o) return ZxString();
  if (PyUnicode_Check(o)) return utf8Of(o);
  if (PyLong_Check(o)) {
    unsigned long long bits = PyLong_AsUnsignedLongLongMask(o);
    if (PyErr_Occurred()) PyErr_Clear();
    return ZxString(static_cast<int>(static_cast<uint32_t>(bits)));
  }
  return ZxString();
}

ZxString _py_utf8(PyObject* o) {
  if (!o || !PyUnicode_Check(o)) return ZxString();
  return utf8Of(o);
}

long long _py_int64(PyObject* o) {
  if (!o) return 0;
  if (PyLong_Check(o)) {
    long long v = PyLong_AsLongLong(o);
    if (v == -1 && PyErr_Occurred()) PyErr_Clear();  // beyond 64 bits: -1
    return v;
  }
  if (PyUnicode_Check(o)) {
    ZxString text = utf8Of(o);
    return std::strtoll(text.value(), nullptr, 10);
  }
  return 0;
}

int _py_int(PyObject* o) {
  if (o && PyUnicode_Check(o)) {
    // atoi's reading: glibc's atoi is strtol cut to int.
    ZxString text = utf8Of(o);
    return static_cast<int>(std::strtol(text.value(), nullptr, 10));
  }
  return static_cast<int>(_py_int64(o));
}

namespace zxpy {

// Dictionary keys are the converters' fixed texts: each is made into an interned str once and
// kept for the life of the process, instead of a new str per record and key. Keyed by the
// text's address; used only with the interpreter lock held.
PyObject* keyObject(const char* key) {
  static std::unordered_map<const char*, PyObject*> keys;
  auto it = keys.find(key);
  if (it != keys.end()) return it->second;
  PyObject* k = PyUnicode_InternFromString(key);
  if (k) keys.emplace(key, k);
  return k;
}

void readNames(PyObject* seq, ZxStringList& names) {
  eachItem(seq, [&](PyObject* item) {
    if (!_py_is_str(item)) return;
    auto* name = new ZxString(_py_utf8(item));
    if (!names.append(name)) delete name;
  });
}

PyObject* lookup(PyObject* dict, const char* key) {
  if (!_py_is_dict(dict)) return nullptr;
  PyObject* k = keyObject(key);
  if (!k) {
    PyErr_Clear();
    return nullptr;
  }
  PyObject* value = PyDict_GetItemWithError(dict, k);
  if (!value && PyErr_Occurred()) PyErr_Clear();
  return value;
}

bool put(PyObject* dict, const char* key, PyObject* value) {
  if (!value) return false;
  PyObject* k = keyObject(key);
  int rc = k ? PyDict_SetItem(dict, k, value) : -1;
  Py_DECREF(value);
  return rc == 0;
}

bool put(PyObject* dict, PyObject* key, PyObject* value) {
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
  ZxPackage root;
  _pack(o, &root);
  return root.compact();
}

PyObject* zx_py_package_value(const ZxString& text) {
  if (text.length() == 0) return zxpy::none();
  ZxPackage root;
  if (!root.expand(text)) return zxpy::none();
  return _unpack(&root);
}
