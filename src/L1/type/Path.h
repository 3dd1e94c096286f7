#pragma once

#include <QFileInfo>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace type {

// A file-system path of settings and arguments, rendered as given, with native separators, or
// rebuilt from its parts (keeping a network path's leading "//").
class Path {
 public:
  Path() = default;
  Path(const QString& path, bool useNativeSeparators);

  void setPath(const QString& path);
  void setUseNativeSeparators(bool use);
  void setBuildPath(bool build);
  bool isDir() const;
  // When rebuilt, every backslash is doubled backslashDoubling times (for texts that are
  // unescaped that many times on their way).
  QString path(int backslashDoubling) const;
  const QStringList& parts() const;
  bool networkPrefix() const;

 private:
  QFileInfo _file;
  QStringList _parts;
  bool _useNativeSeparators = false;
  bool _networkPrefix = false;
  bool _buildPath = false;
};

}  // namespace type

Q_DECLARE_METATYPE(type::Path)
