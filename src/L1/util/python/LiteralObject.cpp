#include "util/python/LiteralObject.h"

#include <QHash>
#include <QScopeGuard>
#include <QVarLengthArray>
#include <array>
#include <vector>

#include "util/LiteralParser.h"
#include "util/python/Conversion.h"

namespace util::python {

namespace {

constexpr int kMaxDepth = 64;

// Builds the objects that the interpreter's own reading would: its dicts, sets and numbers judge
// equal keys, hashing and every number's value.
struct ObjectBuilder {
  using Value = py::object;
  using Items = std::vector<py::object>;
  using Map = py::dict;

  static void append(Items& items, Value&& item) { items.push_back(std::move(item)); }

  static std::optional<Value> sequence(Items&& items, LiteralShape shape) {
    const auto count = static_cast<Py_ssize_t>(items.size());
    PyObject* made = shape == LiteralShape::Tuple ? PyTuple_New(count) : PyList_New(count);
    if (!made) return failed();
    for (Py_ssize_t i = 0; i < count; ++i) {
      PyObject* item = items[static_cast<size_t>(i)].release().ptr();
      if (shape == LiteralShape::Tuple)
        PyTuple_SET_ITEM(made, i, item);
      else
        PyList_SET_ITEM(made, i, item);
    }
    py::object sequence = py::reinterpret_steal<py::object>(made);
    if (shape != LiteralShape::Set) return sequence;
    PyObject* set = PySet_New(sequence.ptr());
    if (!set) return failed();
    return py::reinterpret_steal<py::object>(set);
  }

  static bool hashable(const Value& value) {
    if (PyObject_Hash(value.ptr()) != -1) return true;
    PyErr_Clear();
    return false;
  }

  static bool insert(Map& map, Value&& key, Value&& item) {
    if (PyDict_SetItem(map.ptr(), key.ptr(), item.ptr()) == 0) return true;
    PyErr_Clear();
    return false;
  }

  static Value map(Map&& map) { return std::move(map); }

  // Bytes and the invalid combinations (ur, uu, rr) are the interpreter's to judge.
  static bool prefix(QStringView prefix) {
    return prefix.isEmpty() || (prefix.size() == 1 && QStringView(u"uUrR").contains(prefix[0]));
  }

  std::optional<Value> text(QStringView text) {
    // A big literal repeats its keys and many of its values: one object serves each of them, as
    // the interpreter's compiler shares a code object's equal constants.
    if (text.size() > kSharedTextLength) return newText(text);
    SharedText& shared = _shared[qHash(text) % _shared.size()];
    if (!shared.object || shared.text != text) {
      std::optional<Value> made = newText(text);
      if (!made) return made;
      shared = {text.toString(), std::move(*made)};
    }
    return shared.object;
  }

  static std::optional<Value> newText(QStringView text) {
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    char16_t widest = 0;
    for (qsizetype i = 0; i < size; ++i) widest |= units[i];
    if (widest >= 0x100) return toPython(text.toString());
    PyObject* made = PyUnicode_New(size, widest < 0x80 ? 0x7F : 0xFF);
    if (!made) return failed();
    Py_UCS1* out = PyUnicode_1BYTE_DATA(made);
    for (qsizetype i = 0; i < size; ++i) out[i] = static_cast<Py_UCS1>(units[i]);
    return py::reinterpret_steal<py::object>(made);
  }

  static std::optional<Value> number(QStringView digits, int base, bool floating, bool) {
    // Only signs, digits, points and "e": each one byte.
    QVarLengthArray<char, 32> latin;
    for (const QChar unit : digits) latin.append(static_cast<char>(unit.unicode()));
    latin.append('\0');
    PyObject* made = nullptr;
    if (floating) {
      py::object source = py::reinterpret_steal<py::object>(
          PyUnicode_FromStringAndSize(latin.data(), latin.size() - 1));
      made = source ? PyFloat_FromString(source.ptr()) : nullptr;
    } else {
      made = PyLong_FromString(latin.data(), nullptr, base);
    }
    if (!made) return failed();
    return py::reinterpret_steal<py::object>(made);
  }

  static Value boolean(bool value) { return py::bool_(value); }
  static Value none() { return py::none(); }

  static std::optional<Value> failed() {
    PyErr_Clear();
    return std::nullopt;
  }

  static constexpr qsizetype kSharedTextLength = 32;
  struct SharedText {
    QString text;
    py::object object;
  };
  std::array<SharedText, 256> _shared;
};

// Characters whose reading the interpreter's parser and the one here could tell apart: control
// characters (a null ends its source; line breaks change its tokens), unpaired surrogates (which
// its source cannot hold) and the escapes that may name a lone surrogate.
bool plainCharacters(QStringView text) {
  const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = units[i];
    if (c < 0x20) return false;
    if (c == u'\\' && i + 1 < size && (units[i + 1] == u'u' || units[i + 1] == u'U')) return false;
    if (QChar::isHighSurrogate(c)) {
      if (i + 1 == size || !QChar::isLowSurrogate(units[i + 1])) return false;
      ++i;
    } else if (QChar::isLowSurrogate(c)) {
      return false;
    }
  }
  return true;
}

}  // namespace

py::object literalObject(QStringView text) {
  if (!plainCharacters(text)) return {};
  // A literal holds no cycles: the collector's passes over a big one's containers, while they
  // are made, would find nothing to free.
  const bool collecting = PyGC_Disable();
  const auto restore = qScopeGuard([collecting] {
    if (collecting) PyGC_Enable();
  });
  ObjectBuilder builder;
  std::optional<py::object> read =
      LiteralParser<ObjectBuilder>(text, builder, kMaxDepth).document();
  return read ? std::move(*read) : py::object();
}

}  // namespace util::python
