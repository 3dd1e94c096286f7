/*
 * Three readers turn stored text into Qt containers through one template, read, which takes the
 * interpreter lock, runs the small Python function in readerSource and passes the parsed object to
 * the caller's conversion. Each conversion checks the outer shape before it reads entries, so a
 * valid literal of the wrong kind ends as nothing, like a rejected text.
 */
#include "util/python/Literal.h"

#include "util/python/Conversion.h"
#include "util/python/PythonLock.h"

namespace util::python {

namespace {

// Parsed, not run: a bare name true or false becomes a constant before the evaluator, which
// accepts nothing but literals, sees the tree.
constexpr const char* readerSource = R"(
import ast

class _BareBools(ast.NodeTransformer):
    def visit_Name(self, node):
        if node.id in ("true", "false"):
            return ast.copy_location(ast.Constant(node.id == "true"), node)
        return node

def read(text, bare_bools):
    tree = ast.parse(text.lstrip(" \t"), mode="eval")
    if bare_bools:
        tree = ast.fix_missing_locations(_BareBools().visit(tree))
    return ast.literal_eval(tree)
)";

PyObject* reader = nullptr;

py::object readerFunction() {
  return namesOfSource(readerSource, reader)["read"];
}

// The literal, or nothing when the evaluator rejects the text.
template <typename Result, typename Convert>
std::optional<Result> read(const QString& text, bool bareBools, Convert convert) {
  // Declared before the try block so that the Python objects made there drop their references
  // while the lock is still held.
  PythonLock lock;
  if (!lock.held()) return std::nullopt;
  try {
    return convert(readerFunction()(toPython(text), bareBools));
  } catch (py::error_already_set&) {
    return std::nullopt;  // SyntaxError, ValueError, RecursionError, MemoryError ...
  }
}

// Goes through QVariant, so the text has Qt's spelling: True becomes "true".
QString textOf(py::handle value) {
  return fromPython(value).toString();
}

}  // namespace

std::optional<QVariantMap> readDictLiteral(const QString& text, bool bareBools) {
  return read<QVariantMap>(text, bareBools,
                           [](const py::object& value) -> std::optional<QVariantMap> {
                             // Without this check toMap() would turn a list into an empty map, the
                             // same answer as for "{}".
                             if (!py::isinstance<py::dict>(value)) return std::nullopt;
                             return fromPython(value).toMap();
                           });
}

std::optional<QList<std::pair<QString, QString>>> readDictPairs(const QString& text) {
  using Pairs = QList<std::pair<QString, QString>>;
  return read<Pairs>(text, false, [](const py::object& value) -> std::optional<Pairs> {
    if (!py::isinstance<py::dict>(value)) return std::nullopt;
    Pairs pairs;
    // The dict has already merged duplicate keys: {'a': 1, 'b': 2, 'a': 3} gives (a, 3), then (b,
    // 2).
    for (auto [key, item] : py::reinterpret_borrow<py::dict>(value))
      pairs.append({textOf(key), textOf(item)});
    return pairs;
  });
}

std::optional<QList<QStringList>> readListRows(const QString& text) {
  using Rows = QList<QStringList>;
  return read<Rows>(text, false, [](const py::object& value) -> std::optional<Rows> {
    if (!py::isinstance<py::list>(value) && !py::isinstance<py::tuple>(value)) return std::nullopt;
    Rows rows;
    for (py::handle element : value) {
      QStringList row;
      // [(1, 2), 'x', ()] gives the rows [1, 2], [x] and an empty one.
      if (py::isinstance<py::list>(element) || py::isinstance<py::tuple>(element)) {
        for (py::handle cell : element) row << textOf(cell);
      } else {
        row << textOf(element);
      }
      rows.append(row);
    }
    return rows;
  });
}

}  // namespace util::python
