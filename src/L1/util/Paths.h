#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

namespace util {

// For each path, in order, the shortest tail of its parts that tells the first path from the
// others (labels of images from several folders). Only the first path is sure to get a tail no
// other path shares: /a/x/r, /b/y/r and /c/y/r give x/r, y/r and y/r.
QList<QString> uniqueDirectories(const QList<QString>& paths);

// The path after the viewer path remapping setting: for each (from, to) pair in order, with
// backslashes made slashes and runs of slashes made one in all three, a path that begins with
// the from-text (whatever its letter case) begins with the to-text instead.
QString mapPath(const QString& path);

// The remapping as the setting stood when the mapper was made. Reading the setting opens the
// settings store, so whoever maps a batch of paths (a viewer refresh) keeps one mapper for it.
class PathMapper {
 public:
  PathMapper();
  explicit PathMapper(const QList<std::pair<QString, QString>>& pairs);
  QString map(const QString& path) const;

 private:
  QList<std::pair<QRegularExpression, QString>> _rules;
};

}  // namespace util
