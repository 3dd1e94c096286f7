#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "util/python/Pybind.h"

// Values between QVariant and Python, as PythonQtObjectPtr describes them. Call with the
// interpreter lock held.
namespace util::python {

py::object toPython(const QVariant& value);
// Never raises: a value that fails to convert gives an invalid QVariant.
QVariant fromPython(py::handle object);

py::str toPython(const QString& text);
QString toQString(py::handle text);

// Inside a catch block: prints the exception being handled (a Python error with its traceback)
// to Python's standard error and marks the thread's last evaluation as failed.
void printError();
void setHadError(bool failed);
bool hadError();

// The names a piece of Python source leaves when run once in a namespace of its own, kept in
// `cache` until the interpreter ends. Under the interpreter lock.
py::dict namesOfSource(const char* source, PyObject*& cache);

// A bound class of QVariant-held values: a QVariant of metaTypeId becomes toPy's object, and an
// object that fromPy accepts becomes its QVariant. Registered under the interpreter lock.
void addConversion(int metaTypeId, std::function<py::object(const QVariant&)> toPy,
                   std::function<bool(py::handle, QVariant&)> fromPy);

// The conversion of a record class bound with pybind11: copies both ways.
template <typename T>
void addRecordConversion() {
  addConversion(
      qMetaTypeId<T>(), [](const QVariant& value) { return py::cast(value.value<T>()); },
      [](py::handle object, QVariant& out) {
        if (!py::isinstance<T>(object)) return false;
        out = QVariant::fromValue(object.cast<T>());
        return true;
      });
}

// Each value as its bound class's object, in order: a record is copied, a shared pointer shared.
template <typename T>
py::list toPythonList(const QList<T>& values) {
  py::list list(values.size());
  for (qsizetype i = 0; i < values.size(); ++i)
    PyList_SET_ITEM(list.ptr(), i, py::cast(values[i]).release().ptr());
  return list;
}

}  // namespace util::python

// pybind11 conversions of the Qt values that bound functions take and return.
namespace pybind11::detail {

template <>
struct type_caster<QString> {
  PYBIND11_TYPE_CASTER(QString, const_name("str"));
  bool load(handle source, bool) {
    if (!source || !PyUnicode_Check(source.ptr())) return false;
    value = util::python::toQString(source);
    return true;
  }
  static handle cast(const QString& text, return_value_policy, handle) {
    return util::python::toPython(text).release();
  }
};

// Values that go through QVariant's conversion; loading accepts what converts to the type.
template <typename T>
struct qvariant_caster {
  PYBIND11_TYPE_CASTER(T, const_name("object"));
  bool load(handle source, bool) {
    const QVariant converted = util::python::fromPython(source);
    if constexpr (std::is_same_v<T, QVariant>) {
      value = converted;
    } else {
      if (!converted.canConvert<T>()) return false;
      value = converted.value<T>();
    }
    return true;
  }
  static handle cast(const T& data, return_value_policy, handle) {
    return util::python::toPython(QVariant::fromValue(data)).release();
  }
};

template <>
struct type_caster<QVariant> : qvariant_caster<QVariant> {};
template <>
struct type_caster<QStringList> : qvariant_caster<QStringList> {};
template <>
struct type_caster<QVariantList> : qvariant_caster<QVariantList> {};
template <>
struct type_caster<QVariantMap> : qvariant_caster<QVariantMap> {};
template <>
struct type_caster<QDateTime> : qvariant_caster<QDateTime> {};

}  // namespace pybind11::detail
