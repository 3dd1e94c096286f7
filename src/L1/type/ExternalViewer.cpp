/*
 * Keeps a viewer's command line as a template and turns it into the text or argument list to run
 * and into the text to store. storedText joins the three parts and fromStoredText takes them apart
 * again. Both go by storedSeparator, so its text must stay the same for settings already stored to
 * be read.
 */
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

namespace {

QString withValues(QString text, const QMap<QString, QString>& values) {
  for (auto entry = values.cbegin(); entry != values.cend(); ++entry)
    text.replace(QStringLiteral("{%1}").arg(entry.key()), entry.value());
  return text;
}

}  // namespace

QString ExternalViewer::commandLineArguments(const QMap<QString, QString>& values) const {
  return withValues(_commandLineArguments, values);
}

QStringList ExternalViewer::commandLineArgumentList(const QMap<QString, QString>& values) const {
  QStringList arguments = splitCommandLine(_commandLineArguments);
  for (QString& argument : arguments) argument = withValues(argument, values);
  return arguments;
}

QStringList ExternalViewer::splitCommandLine(const QString& text) {
  QStringList arguments;
  QString current;
  // Tells an argument that is still empty from no argument: a pair of quotes with nothing between
  // them yields an empty argument, a run of blanks yields none.
  bool inArgument = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
      if (inArgument) arguments.append(current);
      current.clear();
      inArgument = false;
      continue;
    }
    inArgument = true;
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const qsizetype close = text.indexOf(c, i + 1);
      if (close > i) {
        // Quoted text joins the argument being built, so x"b c"d gives the single argument xb cd.
        // Moving i to the closing quote lets the loop go on after it.
        current += text.mid(i + 1, close - i - 1);
        i = close;
        continue;
      }
    }
    current += c;
  }
  if (inArgument) arguments.append(current);
  return arguments;
}

const QString ExternalViewer::storedSeparator = QStringLiteral("%SEPARATOR%");

QString ExternalViewer::storedText() const {
  // One arg call fills all places in a single pass, so a %1 inside the executable or the template
  // stays as it is.
  return QStringLiteral("%1%4%2%4%3")
      .arg(_enabled ? QStringLiteral("true") : QStringLiteral("false"), _executable,
           util::packForDB(_commandLineArguments), storedSeparator);
}

std::optional<ExternalViewer> ExternalViewer::fromStoredText(const QString& name,
                                                             const QString& text) {
  // Empty parts are kept so that a viewer with an empty template still yields three parts.
  const QStringList parts = util::unpackFromDB(text).split(storedSeparator, Qt::KeepEmptyParts);
  if (parts.size() != 3) return std::nullopt;
  return ExternalViewer(name, parts.at(1), parts.at(2),
                        parts.at(0).contains(QLatin1String("true"), Qt::CaseInsensitive));
}

}  // namespace type
