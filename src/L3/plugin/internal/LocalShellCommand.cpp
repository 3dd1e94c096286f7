/*
 * Turns a job's packed data into a shell command by expanding it, scanning the top-level entries
 * once and then filling in the frame placeholders. The program and argument getters test the same
 * text, so a caller gets both parts of a runnable call or neither.
 */
#include "plugin/internal/LocalShellCommand.h"

#include <QRegularExpression>
#include <memory>

#include "ZxPackage.h"
#include "farm/RecordConversion.h"

namespace plugin::internal {

LocalShellCommand localShellCommand(const QString& data) {
  const QByteArray bytes = data.toUtf8();
  ZxPackage root;
  if (!root.expand(ZxString(bytes.constData(), static_cast<int>(bytes.size())))) return {};

  static const QRegularExpression frames(QStringLiteral("^([0-9]+)-([0-9]+)$"));
  QString command;
  QString start = QStringLiteral("1");
  QString end = QStringLiteral("1");
  for (int i = 0; i < root.length(); ++i) {
    const ZxPackage* entry = root.get(i);
    if (!entry) continue;
    const QString name = farm::zxText(entry->name());
    if (name == QLatin1String("cmdline")) {
      command = farm::zxText(entry->value());
    } else if (name == QLatin1String("range")) {
      // "10-20" sets start to 10 and end to 20. A text of another form, such as "5", leaves the
      // values found so far.
      const QRegularExpressionMatch match = frames.match(farm::zxText(entry->value()));
      if (match.hasMatch()) {
        start = match.captured(1);
        end = match.captured(2);
      }
    }
  }
  // The placeholders are replaced after the loop because the range may follow the command line in
  // the package.
  command.replace(QLatin1String("ZX_FRAME_START"), start);
  command.replace(QLatin1String("ZX_FRAME_END"), end);
  command.replace(QLatin1String("ZX_FRAME_STEP"), QLatin1String("1"));

  if (command.trimmed().isEmpty()) return {};
  return {command};
}

QString LocalShellCommand::program() const {
  return command.isEmpty() ? QString() : QStringLiteral("/bin/sh");
}

QStringList LocalShellCommand::arguments() const {
  if (command.isEmpty()) return {};
  return {QStringLiteral("-c"), command};
}

}  // namespace plugin::internal
