/*
 * Keeps a path as a QFileInfo, as its parts and as a network flag, which setPath sets together.
 * The two switches only take effect when path() renders the text, so they can be set before or
 * after the path.
 */
#include "type/Path.h"

#include <QDir>

namespace type {

Path::Path(const QString& path, bool useNativeSeparators)
    : _useNativeSeparators(useNativeSeparators) {
  setPath(path);
}

void Path::setPath(const QString& path) {
  const QString text = QDir::toNativeSeparators(path);
  // Both spellings are tested because the conversion above turns slashes into backslashes on
  // Windows.
  _networkPrefix = text.startsWith(QLatin1String("//")) || text.startsWith(QLatin1String("\\\\"));
  _file.setFile(text);
  // Dropping empty parts also loses a leading "//", which is why the flag is kept apart and path()
  // puts the prefix back.
  _parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

void Path::setUseNativeSeparators(bool use) {
  _useNativeSeparators = use;
}

void Path::setBuildPath(bool build) {
  _buildPath = build;
}

bool Path::isDir() const {
  return _file.isDir();
}

QString Path::path(int backslashDoubling) const {
  QString result = _file.filePath();
  if (_buildPath) {
    if (_networkPrefix) result = QLatin1String("//") + _parts.join(QLatin1Char('/'));
    // Each pass doubles what the last one left: with 2 passes one backslash becomes 4, with 0 the
    // text stays as it is.
    for (int i = 0; i < backslashDoubling; ++i)
      result.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  } else if (_useNativeSeparators) {
    result = QDir::toNativeSeparators(result);
  }
  return result;
}

const QStringList& Path::parts() const {
  return _parts;
}

bool Path::networkPrefix() const {
  return _networkPrefix;
}

}  // namespace type
