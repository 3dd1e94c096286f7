/*
 * Turns stored viewer settings into job menu actions and starts a viewer on the frames now in the
 * frame model. A start maps the paths, cuts them by folder, derives one set of tokens per group
 * and launches one process for each. The menu side goes through the plug-in registry, where the
 * old group of actions is replaced before the menu is filled again. What an action runs is the
 * caller's callback.
 */
#include "ui/util/ExternalViewerActions.h"

#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

#include "config/Constants.h"
#include "logging/LogManager.h"
#include "model/DataModelManager.h"
#include "model/FrameModel.h"
#include "platform/Launch.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/MenuFunctionPlugin.h"
#include "type/KilnJob.h"
#include "ui/IMainWindow.h"
#include "util/Paths.h"

namespace ui {

const QString externalViewersGroup = QStringLiteral("External Viewers");

// Takes its own copy because it sorts in place. Only the previous path's folder is compared, so a
// folder can come back in a later group: /j/a.exr, /j/b/1.exr and /j/c.exr give three groups, the
// first and last both in /j.
QList<QStringList> frameGroups(QStringList paths) {
  std::sort(paths.begin(), paths.end());
  QList<QStringList> groups;
  QString folder;
  for (const QString& path : std::as_const(paths)) {
    const QString own = QFileInfo(path).path();
    // The empty test makes sure there is a group for last() to return on the first path.
    if (groups.isEmpty() || own != folder) groups.append(QStringList());
    groups.last().append(path);
    folder = own;
  }
  return groups;
}

QMap<QString, QString> frameTokens(const QStringList& group) {
  QMap<QString, QString> tokens;
  if (group.isEmpty()) return tokens;
  const QFileInfo first(group.first());
  tokens.insert(QStringLiteral("FRAME_PATH"), first.absolutePath());
  tokens.insert(QStringLiteral("FRAME_FILEPATH"), first.absoluteFilePath());
  tokens.insert(QStringLiteral("FRAME_FILENAME"), first.fileName());
  // baseName stops at the first point and suffix starts after the last one: shot.0001.exr gives
  // "shot" and "exr".
  tokens.insert(QStringLiteral("FRAME_BASENAME"), first.baseName());
  tokens.insert(QStringLiteral("FRAME_EXTENSION"), first.suffix());
  const auto range = [&tokens](const QString& start, const QString& end) {
    tokens.insert(QStringLiteral("FRAME_START"), start);
    tokens.insert(QStringLiteral("FRAME_END"), end);
  };
  if (group.size() == 1) {
    range(QStringLiteral("1"), QStringLiteral("1"));
    return tokens;
  }
  QStringList sorted = group;
  std::sort(sorted.begin(), sorted.end());
  static const QRegularExpression digits(QStringLiteral("(\\d+)"));
  qsizetype at = -1;
  qsizetype length = 0;
  // There is no break, so a later differing run replaces an earlier one. For /v2/a_0009.exr and
  // /v2/a_0010.exr the run "2" is equal in both, then "0009" differs from "0010", giving at = 6
  // and length = 4.
  for (auto runs = digits.globalMatch(sorted.at(0)); runs.hasNext();) {
    const QRegularExpressionMatch run = runs.next();
    if (run.captured(1) != sorted.at(1).mid(run.capturedStart(1), run.capturedLength(1))) {
      at = run.capturedStart(1);
      length = run.capturedLength(1);
    }
  }
  if (at < 0) {
    range(QStringLiteral("0"), QStringLiteral("0"));
    tokens.insert(QStringLiteral("FRAME_HASHED_FILEPATH"), QString());
    tokens.insert(QStringLiteral("FRAME_PADDED_HASH_FILEPATH"), QString());
    return tokens;
  }
  QList<int> numbers;
  // The same columns are read from each path, so 0009 and 0010 become 9 and 10. Text there that is
  // not a number, or does not fit an int, counts as 0.
  for (const QString& path : std::as_const(sorted)) {
    bool number = false;
    const int value = path.mid(at, length).toInt(&number, 10);
    numbers.append(number ? value : 0);
  }
  // Sorted by value, so the first and last are the lowest and highest frame whatever the text
  // order of the paths; the range above becomes "9" to "10", without padding.
  std::sort(numbers.begin(), numbers.end());
  range(QString::number(numbers.first()), QString::number(numbers.last()));
  // replace changes the string it is called on, so each token starts from a fresh copy. The
  // example gives /v2/a_#.exr here and /v2/a_####.exr below.
  tokens.insert(QStringLiteral("FRAME_HASHED_FILEPATH"),
                QString(sorted.at(0)).replace(at, length, QStringLiteral("#")));
  tokens.insert(QStringLiteral("FRAME_PADDED_HASH_FILEPATH"),
                QString(sorted.at(0)).replace(at, length, QString(length, QLatin1Char('#'))));
  return tokens;
}

void openInExternalViewer(IMainWindow* window, const type::ExternalViewer& viewer) {
  const QStringList paths = model::DataModelManager::frameModel()->framePaths();
  if (paths.isEmpty() || !window) return;
  // Every selected job would start the same viewer on the same frames: one start is enough.
  const auto jobs = window->selectedJobs();
  if (std::none_of(jobs.cbegin(), jobs.cend(), [](const auto& job) { return bool(job); })) return;
  const util::PathMapper mapper;
  // Mapped before grouping, so that the folders compared and the tokens handed over are those of
  // the mapped paths.
  QStringList mapped;
  for (const QString& path : paths) mapped.append(mapper.map(path));
  // Frame paths come from other users' jobs: they become whole arguments, never command text.
  for (const QStringList& group : frameGroups(mapped))
    platform::startProcess(viewer.executable(), viewer.commandLineArgumentList(frameTokens(group)));
}

// Must be given a menu: jobMenu is used without a null test.
void rebuildExternalViewerActions(const QVariantMap& viewers, QMenu* jobMenu,
                                  const std::function<void(const type::ExternalViewer&)>& open) {
  const auto registry = plugin::PluginManager::me();
  // Without this the actions of the previous settings would stay registered beside the new ones.
  registry->clearInternalPluginContext(externalViewersGroup);
  for (auto entry = viewers.cbegin(); entry != viewers.cend(); ++entry) {
    const auto viewer = type::ExternalViewer::fromStoredText(entry.key(), entry.value().toString());
    if (!viewer) {
      // One broken entry must not cost the viewers named after it their actions.
      KILN_LOG(config::constants::logLevelWarning,
               QStringLiteral("External viewer '%1' skipped: its setting does not hold an "
                              "enabled flag, an executable and a command line")
                   .arg(entry.key()));
      continue;
    }
    // The action outlives this call and the loop's viewer, so it holds its own copies of the
    // callback and of the viewer.
    auto action = std::make_shared<plugin::impl::MenuFunctionPlugin>(
        [open, shown = *viewer](const QVariant&) { open(shown); },
        QStringLiteral("Open in %1").arg(entry.key()), config::constants::pluginTypeJobContextMenu,
        QString(), nullptr);
    // A viewer that is switched off still gets its action; the action just answers false when
    // asked whether it is enabled.
    const bool enabled = viewer->enabled();
    action->setUpdateEnabled([enabled](bool) { return enabled; });
    action->setFolderStructure({QStringLiteral("Open In")});
    registry->addInternalPlugin(externalViewersGroup, action);
  }
  // The whole menu is emptied, not just the viewers' entries, because setupMenu below fills it for
  // the entire job menu plug-in type.
  jobMenu->clear();
  registry->initInternalPlugins(externalViewersGroup);
  registry->setupMenu(config::constants::pluginTypeJobContextMenu, jobMenu);
}

}  // namespace ui
