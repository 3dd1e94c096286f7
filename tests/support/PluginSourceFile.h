#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace kilntest {

// A plug-in file of the source, under the folder; its path, or empty when it cannot be written.
inline QString writePluginFile(const QTemporaryDir& folder, const QString& name,
                               const QByteArray& source) {
  QFile file(folder.filePath(name));
  if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size()) return {};
  return file.fileName();
}

}  // namespace kilntest
