#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

typedef struct _object PyObject;

// A counted reference to a Python object (a context is a module held this way); copies share
// the object. Usable from any thread: every operation takes the interpreter lock. Python errors
// are printed to the interpreter's standard error (with the traceback) and yield an invalid
// QVariant; PythonQt::hadError() tells them apart.
//
// Values cross as QVariant: None, bool, int, float, str, bytes, lists, tuples, dicts (text keys),
// Qt objects (a Qt object handed to C++ this way becomes C++'s to parent or delete), Qt values
// such as QDateTime, the application's records, and any other object as a PythonQtObjectPtr.
class PythonQtObjectPtr {
 public:
  // Start symbols of evalScript, as the interpreter numbers them.
  static constexpr int singleInput = 256;
  static constexpr int fileInput = 257;
  static constexpr int evalInput = 258;

  PythonQtObjectPtr() = default;
  // Takes a new reference to the object (the caller holds the interpreter lock).
  explicit PythonQtObjectPtr(PyObject* object);
  PythonQtObjectPtr(const PythonQtObjectPtr& other);
  PythonQtObjectPtr(PythonQtObjectPtr&& other) noexcept;
  PythonQtObjectPtr& operator=(const PythonQtObjectPtr& other);
  PythonQtObjectPtr& operator=(PythonQtObjectPtr&& other) noexcept;
  ~PythonQtObjectPtr();

  bool isNull() const { return _object == nullptr; }
  PyObject* object() const { return _object; }
  bool operator==(const PythonQtObjectPtr& other) const { return _object == other._object; }

  // Runs the text in the module's namespace. File input (statements) gives no value, evaluation
  // input the expression's value. fileName names the code in tracebacks.
  QVariant evalScript(const QString& script, int start = fileInput,
                      const QString& fileName = QString()) const;
  // Module (or attribute) variables; reading one that does not exist gives an invalid QVariant
  // and prints nothing.
  void addVariable(const QString& name, const QVariant& value) const;
  QVariant getVariable(const QString& name) const;
  void removeVariable(const QString& name) const;
  // Calls the callable of that (dotted) name in the namespace, or the object itself.
  QVariant call(const QString& callable, const QVariantList& args = QVariantList(),
                const QVariantMap& kwargs = QVariantMap()) const;
  QVariant call(const QVariantList& args = QVariantList(),
                const QVariantMap& kwargs = QVariantMap()) const;

 private:
  void release();

  PyObject* _object = nullptr;
};

Q_DECLARE_METATYPE(PythonQtObjectPtr)
