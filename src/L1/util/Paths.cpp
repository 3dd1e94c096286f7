/*
 * Shortens a list of paths to tails that tell them apart, and rewrites path beginnings by
 * configured rules; the two jobs share no state. A PathMapper compiles its rules when constructed
 * and map() only applies them, so a later change of the setting needs a new mapper.
 */
#include "util/Paths.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "type/ValueTypes.h"

namespace util {

namespace {

QString normalizedSeparators(QString path) {
  static const QRegularExpression slashes(QStringLiteral("/+"));
  return path.replace(QLatin1Char('\\'), QLatin1Char('/')).replace(slashes, QStringLiteral("/"));
}

}  // namespace

QList<QString> uniqueDirectories(const QList<QString>& paths) {
  if (paths.isEmpty()) return {};
  if (paths.size() == 1) return {QFileInfo(paths.first()).fileName()};
  // Equal paths have no part that differs; each gets an empty text, so the result still has one
  // entry per path.
  if (std::all_of(paths.cbegin(), paths.cend(),
                  [&](const QString& path) { return path == paths.first(); }))
    return QList<QString>(paths.size());

  QList<QStringList> parts;
  qsizetype fewest = -1;
  for (const QString& path : paths) {
    parts.append(path.split(QLatin1Char('/')));
    fewest = fewest < 0 ? parts.last().size() : std::min(fewest, parts.last().size());
  }
  EBZ_ASSERT(parts.size() == paths.size(), QStringLiteral("Failed to split paths"));

  QList<QStringList> tails(paths.size());
  const auto partAt = [&](qsizetype path, qsizetype depth) {
    return parts[path][parts[path].size() - 1 - depth];
  };
  // Tails grow from the last part upwards until no other path shares its part with the first:
  // /a/x/v1/f and /a/y/v1/f share f and v1, differ at x and y, and give x/v1/f and y/v1/f. The
  // shortest path bounds the depth, which keeps partAt's index from going below zero.
  for (qsizetype depth = 0; depth < fewest; ++depth) {
    bool shared = false;
    for (qsizetype i = 0; i < paths.size(); ++i) {
      tails[i].prepend(partAt(i, depth));
      shared = shared || (i > 0 && partAt(i, depth) == partAt(0, depth));
    }
    if (!shared) break;
  }
  QList<QString> result;
  for (const QStringList& tail : tails) result << tail.join(QLatin1Char('/'));
  return result;
}

// Reads the setting and compiles the rules on each call; for many paths, keep one PathMapper.
QString mapPath(const QString& path) {
  return PathMapper().map(path);
}

PathMapper::PathMapper()
    : PathMapper(config::ConfigManager::me()
                     ->config(config::constants::configUIViewerPathRemapping)
                     ->value()
                     .value<StringMap>()) {}

PathMapper::PathMapper(const QList<std::pair<QString, QString>>& pairs) {
  // The from-text is a plain text, not a pattern; the to-text holds no backslash any more, so it
  // cannot name a capture.
  for (const auto& [from, to] : pairs)
    _rules.append({QRegularExpression(
                       QLatin1Char('^') + QRegularExpression::escape(normalizedSeparators(from)),
                       QRegularExpression::CaseInsensitiveOption),
                   normalizedSeparators(to)});
}

QString PathMapper::map(const QString& path) const {
  QString mapped = path;
  // Rules chain, each working on the result of the one before, so their order matters. With no
  // rules the path comes back untouched, backslashes included.
  for (const auto& [beginning, to] : _rules) {
    mapped = normalizedSeparators(mapped);
    mapped.replace(beginning, to);
  }
  return mapped;
}

}  // namespace util
