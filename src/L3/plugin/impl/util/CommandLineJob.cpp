#include "plugin/impl/util/CommandLineJob.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <climits>
#include <cmath>

#include "util/PythonContext.h"
#include "util/python/Conversion.h"
#include "util/python/LiteralObject.h"
#include "util/python/PythonLock.h"

namespace plugin::impl {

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
  return util::python::namesOfSource(readersSource, readers);
}

// Reads with the reader and leaves its result as the main context's "job".
template <typename Read>
std::optional<QVariantMap> readInMainContext(Read read) {
  const PythonQtObjectPtr main = util::getMainKilnPythonContext();
  util::python::PythonLock lock;
  if (!lock.held() || main.isNull()) return std::nullopt;
  py::dict globals = py::reinterpret_borrow<py::module_>(main.object()).attr("__dict__");
  globals["job"] = py::str("");
  try {
    py::object job = read();
    globals["job"] = job;
    if (!py::isinstance<py::dict>(job)) return std::nullopt;
    return util::python::fromPython(job).toMap();
  } catch (py::error_already_set&) {
    // SyntaxError, ValueError, UnpicklingError, OSError, RecursionError, MemoryError ...
    util::python::printError();
    return std::nullopt;
  }
}

// Whether QString::simplified would give the text back as it is: no white space at either end,
// none but single blanks inside. Cheaper to find than to make the copy.
bool isSimplified(const QString& text) {
  const QChar* at = text.constData();
  const QChar* const end = at + text.size();
  bool afterBlank = true;  // a blank first is one at an end
  for (; at != end; ++at) {
    const char16_t c = at->unicode();
    if (c == u' ') {
      if (afterBlank) return false;
      afterBlank = true;
    } else {
      if (c < 0x80 ? (c >= u'\t' && c <= u'\r') : at->isSpace()) return false;
      afterBlank = false;
    }
  }
  return text.isEmpty() || !afterBlank;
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
  const QString simplified = isSimplified(text) ? text : text.simplified();
  return readInMainContext([&simplified] {
    // The evaluator's parser takes seconds over a big agenda; the texts it alone reads go to it.
    py::object read = util::python::literalObject(simplified);
    return read ? read : readerNames()["read_text"](util::python::toPython(simplified));
  });
}

std::optional<QVariantMap> readPickledJob(const QString& path) {
  if (!QFile::exists(path)) return std::nullopt;
  return readInMainContext(
      [&path] { return readerNames()["read_pickle"](util::python::toPython(path)); });
}

std::optional<QVariantMap> readJsonJob(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QJsonDocument document =
      QJsonDocument::fromJson(QString::fromUtf8(file.readAll()).toUtf8());
  if (!document.isObject()) return std::nullopt;
  return fromJson(document.object()).toMap();
}

}  // namespace plugin::impl
