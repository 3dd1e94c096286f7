#include "type/ExternalViewer.h"

#include "util/Strings.h"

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

const QString ExternalViewer::storedSeparator = QStringLiteral("%SEPARATOR%");

QString ExternalViewer::storedText() const {
  return QStringLiteral("%1%4%2%4%3")
      .arg(_enabled ? QStringLiteral("true") : QStringLiteral("false"), _executable,
           util::packForDB(_commandLineArguments), storedSeparator);
}

std::optional<ExternalViewer> ExternalViewer::fromStoredText(const QString& name,
                                                             const QString& text) {
  const QStringList parts = util::unpackFromDB(text).split(storedSeparator, Qt::KeepEmptyParts);
  if (parts.size() != 3) return std::nullopt;
  return ExternalViewer(name, parts.at(1), parts.at(2),
                        parts.at(0).contains(QLatin1String("true"), Qt::CaseInsensitive));
}

}  // namespace type
