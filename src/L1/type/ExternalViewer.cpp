#include "type/ExternalViewer.h"

namespace type {

ExternalViewer::ExternalViewer(const QString& name, const QString& executable,
                               const QString& commandLineArguments, bool enabled)
    : _name(name),
      _executable(executable),
      _commandLineArguments(commandLineArguments),
      _enabled(enabled) {}

const QString& ExternalViewer::name() const {
  return _name;
}

const QString& ExternalViewer::executable() const {
  return _executable;
}

const QString& ExternalViewer::commandLineArguments() const {
  return _commandLineArguments;
}

bool ExternalViewer::enabled() const {
  return _enabled;
}

void ExternalViewer::setEnabled(bool enabled) {
  _enabled = enabled;
}

QString ExternalViewer::commandLineArguments(const QMap<QString, QString>& values) const {
  QString arguments = _commandLineArguments;
  for (auto entry = values.cbegin(); entry != values.cend(); ++entry)
    arguments.replace(QStringLiteral("{%1}").arg(entry.key()), entry.value());
  return arguments;
}

}  // namespace type
