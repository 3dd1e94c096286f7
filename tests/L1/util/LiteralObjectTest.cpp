#include <gtest/gtest.h>

#include <QString>

#include "util/python/Conversion.h"
#include "util/python/LiteralObject.h"
#include "util/python/PythonLock.h"

// The literal read in C++ against the interpreter's own ast.literal_eval of the same text: the
// same object (type, value and order, compared by repr), or no object where the text is left to
// the interpreter.
namespace {

using util::python::literalObject;

class LiteralObject : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lock.held()); }

  // repr of ast.literal_eval(text), or the name of the error it raises.
  static std::string interpreterReading(const QString& text) {
    py::module_ ast = py::module_::import("ast");
    try {
      return py::repr(ast.attr("literal_eval")(util::python::toPython(text))).cast<std::string>();
    } catch (py::error_already_set& error) {
      return "raises " + py::str(error.type().attr("__name__")).cast<std::string>();
    }
  }

  util::python::PythonLock lock;
};

TEST_F(LiteralObject, ReadsAsTheInterpreterDoes) {
  for (const char* text : {
           "{'name': 'big', 'priority': 50, 'cpus': 4, 'on': True, 'off': False, 'x': None}",
           "{'agenda': [{'name': '1', 'status': 'pending', 'package': {'frame': 1}},"
           " {'name': '2', 'package': {'frame': 2}},]}",
           "{'b': 1, 'a': 2, 'b': 3}",                // a later key's value, the first's place
           "{1: 'int', True: 'bool', 1.0: 'float'}",  // equal keys are one key
           "{(1, 'a'): [], 'set': {3, 1, 2}, 't': (1,), 'g': (1), 'e': ()}",
           "[-1, +2, - 3, -0.0, 1.5e3, .5, 5., 1E-2, 0x1F, -0o17, 0b101, 1_000, 00]",
           "[123456789012345678901234567890, -9223372036854775809, 1e400]",
           R"(['\'', "\"", 'a\tb\n', '\x41\101\0', '\q', r'a\nb', u'x', 'a' "b" u'c'])",
           "'caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80'",
           "  {'lead': 'blanks'}  # and a comment",
           "1, 2",
       }) {
    const QString source = QString::fromUtf8(text);
    const py::object read = literalObject(source);
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(py::repr(read).cast<std::string>(), interpreterReading(source)) << text;
  }
}

// Left to the interpreter: what it alone reads, what it reads in another way than the reader
// here would, and what is no literal (it refuses those itself).
TEST_F(LiteralObject, LeavesTheRestToTheInterpreter) {
  for (const char* text : {
           "b'bytes'",
           "{'a': rb'x'}",
           "ur'x'",
           "uu'x'",
           "f'{x}'",
           R"('\u00e9')",
           R"('\ud800')",
           R"('\U0001F600')",
           R"('\N{EM DASH}')",
           "{'a':\n 1}",
           "{'a':\t1}",
           "'nul\x01'",
           "...",
           "set()",
           "-(1)",
           "1j",
           "1+2j",
           "--1",
           "-True",
           "{[1]: 2}",
           "{1, [2]}",
           "{**a}",
           "__import__('os').system('x')",
           "x",
           "012",
           "1__0",
           "0x",
           "'open",
           "{'a': 1",
           "{'a': 1} 2",
           "",
       }) {
    EXPECT_FALSE(literalObject(QString::fromUtf8(text))) << text;
  }
  EXPECT_FALSE(literalObject(QString(QChar(0xD800)) + QStringLiteral("'x'")));
  EXPECT_FALSE(literalObject(QStringLiteral("'") + QChar(0xDC00) + QStringLiteral("'")));
  const QString deep = QString(80, u'[') + QString(80, u']');
  EXPECT_FALSE(literalObject(deep));
  EXPECT_EQ(interpreterReading(deep).rfind("[[", 0), 0u);
}

}  // namespace
