#include "util/python/Conversion.h"

#include <QAssociativeIterable>
#include <QByteArray>
#include <QObject>
#include <QSequentialIterable>
#include <QSysInfo>
#include <QVariantHash>
#include <array>
#include <climits>
#include <vector>

#include "type/ValueTypes.h"
#include "util/python/PythonLock.h"
#include "util/python/PythonQtObjectPtr.h"

namespace util::python {

namespace {

thread_local bool lastFailed = false;

struct Conversion {
  int metaTypeId;
  std::function<py::object(const QVariant&)> toPy;
  std::function<bool(py::handle, QVariant&)> fromPy;
};

// Filled and read under the interpreter lock.
std::vector<Conversion>& conversions() {
  static std::vector<Conversion> list;
  return list;
}

// What PyQt6 conversions need, taken on first use and dropped when the interpreter ends.
struct PyQt {
  py::object sip, qobject, qvariant;
  bool gui = false;
};
PyQt* pyqt = nullptr;

PyQt& pyQt() {
  if (!pyqt) {
    auto* made = new PyQt;
    made->sip = py::module_::import("PyQt6.sip");
    py::module_ core = py::module_::import("PyQt6.QtCore");
    made->qobject = core.attr("QObject");
    made->qvariant = core.attr("QVariant");
    if (pyqt) {  // another thread got there while an import let it run
      delete made;
    } else {
      pyqt = made;
      atFinalize([] {
        delete pyqt;
        pyqt = nullptr;
      });
    }
  }
  return *pyqt;
}

// PyQt6 converts Qt values only once it has seen their module.
void needGui(int metaTypeId) {
  PyQt& qt = pyQt();
  if (!qt.gui && metaTypeId >= QMetaType::FirstGuiType && metaTypeId <= QMetaType::LastGuiType) {
    py::module_::import("PyQt6.QtGui");
    qt.gui = true;
  }
}

py::object qobjectToPython(QObject* object) {
  if (!object) return py::none();
  PyQt& qt = pyQt();
  return qt.sip.attr("wrapinstance")(reinterpret_cast<quintptr>(object), qt.qobject);
}

// A Qt value that PyQt6 knows (QDateTime, QColor, QSize ...): PyQt6 reads it out of the variant.
py::object qtValueToPython(const QVariant& value) {
  try {
    needGui(value.userType());
    PyQt& qt = pyQt();
    py::object wrapper =
        qt.sip.attr("wrapinstance")(reinterpret_cast<quintptr>(&value), qt.qvariant);
    // PyQt6 hands a wrapped variant back as the value it holds: a copy of its own.
    if (!py::isinstance(wrapper, qt.qvariant)) return wrapper;
    py::object result = wrapper.attr("value")();
    if (py::isinstance(result, qt.qvariant)) return py::none();
    return result;
  } catch (py::error_already_set&) {
    return py::none();  // a type PyQt6 does not know
  }
}

// A PyQt6 object: a Qt object goes to C++ as its pointer (and from then on belongs to C++),
// a Qt value through PyQt6's own variant.
bool pyQtToVariant(py::handle object, QVariant& out) {
  PyObject* loaded = PyImport_GetModule(py::str("PyQt6.QtCore").ptr());
  if (!loaded) return false;
  Py_DECREF(loaded);
  PyQt& qt = pyQt();
  if (!py::isinstance(object, qt.sip.attr("simplewrapper"))) return false;
  if (py::isinstance(object, qt.qobject)) {
    auto* pointer =
        reinterpret_cast<QObject*>(qt.sip.attr("unwrapinstance")(object).cast<quintptr>());
    if (qt.sip.attr("ispyowned")(object).cast<bool>())
      qt.sip.attr("transferto")(object, py::none());
    out = QVariant::fromValue(pointer);
    return true;
  }
  py::object variant = qt.qvariant(object);
  const QVariant& held =
      *reinterpret_cast<const QVariant*>(qt.sip.attr("unwrapinstance")(variant).cast<quintptr>());
  if (qstrcmp(held.typeName(), "PyQt_PyObject") == 0) return false;
  out = held;
  return true;
}

// The texts of the string objects met in one conversion of a tree, which holds them all alive
// for its length: a big literal shares a few key and value objects among many entries.
class TreeTexts {
 public:
  const QString& text(PyObject* object) {
    Entry& entry = _entries[(reinterpret_cast<quintptr>(object) >> 4) % _entries.size()];
    if (entry.object != object) entry = {object, toQString(object)};
    return entry.text;
  }

 private:
  struct Entry {
    PyObject* object = nullptr;
    QString text;
  };
  std::array<Entry, 64> _entries;
};

QVariant treeFromPython(py::handle object, TreeTexts& texts);

QVariant listFromPython(py::handle sequence, TreeTexts& texts) {
  QVariantList list;
  if (PyList_Check(sequence.ptr()) || PyTuple_Check(sequence.ptr()))
    list.reserve(PySequence_Fast_GET_SIZE(sequence.ptr()));
  for (py::handle item : sequence) list.append(treeFromPython(item, texts));
  return list;
}

}  // namespace

py::str toPython(const QString& text) {
  int byteOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? -1 : 1;
  PyObject* made = PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(text.utf16()),
                                         text.size() * 2, "surrogatepass", &byteOrder);
  if (!made) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(made);
}

QString toQString(py::handle text) {
  // Latin-1 and two-byte texts are copied as they are held, unit by unit.
  if (PyUnicode_IS_READY(text.ptr())) {
    const Py_ssize_t length = PyUnicode_GET_LENGTH(text.ptr());
    switch (PyUnicode_KIND(text.ptr())) {
      case PyUnicode_1BYTE_KIND:
        return QString::fromLatin1(reinterpret_cast<const char*>(PyUnicode_1BYTE_DATA(text.ptr())),
                                   length);
      case PyUnicode_2BYTE_KIND:
        return QString(reinterpret_cast<const QChar*>(PyUnicode_2BYTE_DATA(text.ptr())), length);
      default:
        break;
    }
  }
  Py_ssize_t size = 0;
  if (const char* utf8 = PyUnicode_AsUTF8AndSize(text.ptr(), &size))
    return QString::fromUtf8(utf8, size);
  PyErr_Clear();  // lone surrogates: carried over unit by unit
  py::object units = py::reinterpret_steal<py::object>(PyUnicode_AsEncodedString(
      text.ptr(), QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "utf-16-le" : "utf-16-be",
      "surrogatepass"));
  if (!units) {
    PyErr_Clear();
    return QString();
  }
  return QString(reinterpret_cast<const QChar*>(PyBytes_AS_STRING(units.ptr())),
                 PyBytes_GET_SIZE(units.ptr()) / 2);
}

py::object toPython(const QVariant& value) {
  if (!value.isValid()) return py::none();
  const int type = value.userType();
  switch (type) {
    case QMetaType::Nullptr:
      return py::none();
    case QMetaType::Bool:
      return py::bool_(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
      return py::int_(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
      return py::int_(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return py::float_(value.toDouble());
    case QMetaType::QString:
      return toPython(value.toString());
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      return py::bytes(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    case QMetaType::QStringList: {
      py::list list;
      for (const QString& text : value.toStringList()) list.append(toPython(text));
      return list;
    }
    case QMetaType::QVariantList: {
      py::list list;
      for (const QVariant& item : value.toList()) list.append(toPython(item));
      return list;
    }
    case QMetaType::QVariantMap: {
      py::dict dict;
      const QVariantMap map = value.toMap();
      for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
        dict[toPython(entry.key())] = toPython(entry.value());
      return dict;
    }
    case QMetaType::QVariantHash: {
      py::dict dict;
      const QVariantHash hash = value.toHash();
      for (auto entry = hash.cbegin(); entry != hash.cend(); ++entry)
        dict[toPython(entry.key())] = toPython(entry.value());
      return dict;
    }
    default:
      break;
  }
  // The application's pairs (a choice list with its current choice, the entries of a text map)
  // as two-item tuples: Qt hands them to no container view.
  if (value.metaType() == QMetaType::fromType<ChoiceValue>()) {
    const ChoiceValue choice = value.value<ChoiceValue>();
    return py::make_tuple(toPython(QVariant(choice.first)), toPython(choice.second));
  }
  if (value.metaType() == QMetaType::fromType<std::pair<QString, QString>>()) {
    const auto pair = value.value<std::pair<QString, QString>>();
    return py::make_tuple(toPython(pair.first), toPython(pair.second));
  }
  if (type == qMetaTypeId<PythonQtObjectPtr>()) {
    PyObject* object = value.value<PythonQtObjectPtr>().object();
    return object ? py::reinterpret_borrow<py::object>(object) : py::none();
  }
  for (const Conversion& conversion : conversions())
    if (conversion.metaTypeId == type) return conversion.toPy(value);
  if (value.metaType().flags() & QMetaType::PointerToQObject)
    return qobjectToPython(*static_cast<QObject* const*>(value.constData()));
  // Containers of the application's values (tables, maps of maps).
  if (value.canConvert<QVariantList>() && value.canConvert<QSequentialIterable>()) {
    py::list list;
    for (const QVariant& item : value.value<QSequentialIterable>()) list.append(toPython(item));
    return list;
  }
  if (value.canConvert<QAssociativeIterable>()) {
    py::dict dict;
    const QAssociativeIterable map = value.value<QAssociativeIterable>();
    for (auto entry = map.begin(); entry != map.end(); ++entry)
      dict[toPython(entry.key())] = toPython(entry.value());
    return dict;
  }
  return qtValueToPython(value);
}

namespace {

QVariant treeFromPython(py::handle object, TreeTexts& texts) {
  try {
    PyObject* o = object.ptr();
    if (!o || o == Py_None) return {};
    if (PyBool_Check(o)) return QVariant(o == Py_True);
    if (PyLong_Check(o)) {
      int overflow = 0;
      const long long number = PyLong_AsLongLongAndOverflow(o, &overflow);
      if (!overflow) {
        if (number >= INT_MIN && number <= INT_MAX) return QVariant(static_cast<int>(number));
        return QVariant(static_cast<qlonglong>(number));
      }
      if (overflow > 0) {
        const unsigned long long positive = PyLong_AsUnsignedLongLong(o);
        if (!PyErr_Occurred()) return QVariant(static_cast<qulonglong>(positive));
        PyErr_Clear();
      }
      return toQString(py::str(object));  // beyond 64 bits: its digits
    }
    if (PyFloat_Check(o)) return QVariant(PyFloat_AS_DOUBLE(o));
    if (PyUnicode_Check(o)) return texts.text(o);
    if (PyBytes_Check(o))
      return QByteArray(PyBytes_AS_STRING(o), static_cast<qsizetype>(PyBytes_GET_SIZE(o)));
    if (PyByteArray_Check(o))
      return QByteArray(PyByteArray_AS_STRING(o), static_cast<qsizetype>(PyByteArray_GET_SIZE(o)));
    if (PyList_Check(o) || PyTuple_Check(o) || PyAnySet_Check(o))
      return listFromPython(object, texts);
    if (PyDict_Check(o)) {
      QVariantMap map;
      for (auto [key, item] : py::reinterpret_borrow<py::dict>(object))
        map.insert(PyUnicode_Check(key.ptr()) ? texts.text(key.ptr()) : fromPython(key).toString(),
                   treeFromPython(item, texts));
      return map;
    }
    QVariant converted;
    for (const Conversion& conversion : conversions())
      if (conversion.fromPy(object, converted)) return converted;
    if (pyQtToVariant(object, converted)) return converted;
    py::object enumeration = py::module_::import("enum").attr("Enum");
    if (py::isinstance(object, enumeration)) return fromPython(object.attr("value"));
  } catch (py::error_already_set&) {
    return {};
  }
  return QVariant::fromValue(PythonQtObjectPtr(object.ptr()));
}

}  // namespace

QVariant fromPython(py::handle object) {
  TreeTexts texts;
  return treeFromPython(object, texts);
}

namespace {

// A traceback-less error (a syntax error, one raised from C++) has a null traceback, which
// pybind11 cannot pass: Python's None stands for it.
void printException(const py::error_already_set& error) {
  py::handle trace = error.trace();
  py::module_::import("traceback")
      .attr("print_exception")(error.type(), error.value(), trace ? trace : py::none());
}

}  // namespace

void printError() {
  lastFailed = true;
  try {
    try {
      throw;
    } catch (py::error_already_set& error) {
      printException(error);
    } catch (py::builtin_exception& error) {
      error.set_error();
      printException(py::error_already_set());
    } catch (const std::exception& error) {
      py::module_::import("sys").attr("stderr").attr("write")(std::string(error.what()) + "\n");
    }
  } catch (...) {
    PyErr_Clear();  // nothing is left to print it with
  }
}

void setHadError(bool failed) {
  lastFailed = failed;
}

bool hadError() {
  return lastFailed;
}

void addConversion(int metaTypeId, std::function<py::object(const QVariant&)> toPy,
                   std::function<bool(py::handle, QVariant&)> fromPy) {
  conversions().push_back({metaTypeId, std::move(toPy), std::move(fromPy)});
}

py::dict namesOfSource(const char* source, PyObject*& cache) {
  if (!cache) {
    py::dict names;
    names["__builtins__"] = py::module_::import("builtins");
    py::exec(source, names);
    // The source may itself have filled the cache (a reader that reads again).
    if (!cache) {
      cache = names.release().ptr();
      atFinalize([&cache] { Py_CLEAR(cache); });
    }
  }
  return py::reinterpret_borrow<py::dict>(cache);
}

}  // namespace util::python
