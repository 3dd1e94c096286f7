#include "plugin/pack/util/CommandLineJob.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <climits>
#include <cmath>

#include "util/PythonContext.h"
#include "util/python/Conversion.h"
#include "util/python/PythonLock.h"

namespace plugin::pack::util {

namespace {

// Kept out of every context, so no plug-in can replace what the readers call.
constexpr const char* readersSource = R"(
import ast
import collections
import pickle


class _JobUnpickler(pickle.Unpickler):
    def find_class(self, module, name):
        if (module, name) == ("collections", "OrderedDict"):
            return collections.OrderedDict
        raise pickle.UnpicklingError("a job file may not name %s.%s" % (module, name))


def read_text(text):
    return ast.literal_eval(text)


def read_pickle(path):
    with open(path, "rb") as file:
        return _JobUnpickler(file).load()
)";

PyObject* readers = nullptr;

py::dict readerNames() {
  return ::util::python::namesOfSource(readersSource, readers);
}

// Calls the reader with the input as a value and leaves its result as the main context's "job".
std::optional<QVariantMap> readInMainContext(const char* reader, const QString& input) {
  const PythonQtObjectPtr main = ::util::getMainKilnPythonContext();
  ::util::python::PythonLock lock;
  if (!lock.held() || main.isNull()) return std::nullopt;
  py::dict globals = py::reinterpret_borrow<py::module_>(main.object()).attr("__dict__");
  globals["job"] = py::str("");
  try {
    py::object job = readerNames()[reader](::util::python::toPython(input));
    globals["job"] = job;
    if (!py::isinstance<py::dict>(job)) return std::nullopt;
    return ::util::python::fromPython(job).toMap();
  } catch (py::error_already_set&) {
    // SyntaxError, ValueError, UnpicklingError, OSError, RecursionError, MemoryError ...
    ::util::python::printError();
    return std::nullopt;
  }
}

// The values the Python readers give for the same job: a whole number that fits an int is one
// (Qt would make every JSON number a double or a 64-bit integer, which the form's text
// converters do not take), null is no value.
QVariant fromJson(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Object: {
      QVariantMap map;
      const QJsonObject object = value.toObject();
      for (auto entry = object.begin(); entry != object.end(); ++entry)
        map.insert(entry.key(), fromJson(entry.value()));
      return map;
    }
    case QJsonValue::Array: {
      const QJsonArray array = value.toArray();
      QVariantList list;
      list.reserve(array.size());
      for (const QJsonValue& element : array) list.append(fromJson(element));
      return list;
    }
    case QJsonValue::Double: {
      const double number = value.toDouble();
      if (std::trunc(number) == number && number >= INT_MIN && number <= INT_MAX)
        return static_cast<int>(number);
      return value.toVariant();
    }
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Bool:
      return value.toBool();
    default:
      return {};
  }
}

}  // namespace

std::optional<QVariantMap> readJobDictionaryText(const QString& text) {
  return readInMainContext("read_text", text.simplified());
}

std::optional<QVariantMap> readPickledJob(const QString& path) {
  if (!QFile::exists(path)) return std::nullopt;
  return readInMainContext("read_pickle", path);
}

std::optional<QVariantMap> readJsonJob(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QJsonDocument document =
      QJsonDocument::fromJson(QString::fromUtf8(file.readAll()).toUtf8());
  if (!document.isObject()) return std::nullopt;
  return fromJson(document.object()).toMap();
}

}  // namespace plugin::pack::util
