#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "type/ExternalViewer.h"

class QMenu;

namespace ui {
class IMainWindow;
}

namespace ui {

// The built-in plug-in group that holds one "Open in %1" action per configured viewer.
extern const QString externalViewersGroup;

// The paths sorted (case-sensitively), then cut into runs of consecutive paths that share a
// folder, in order.
QList<QStringList> frameGroups(QStringList paths);

// The frame tokens of one non-empty group: the first path's folder, path, file name, base name
// and extension; FRAME_START and FRAME_END; and, for two paths or more, the first path with its
// frame-number field (the last run of digits that differs between the first two sorted paths)
// as one "#" and as one "#" per digit. One path: "1" to "1" and no hashed paths. No differing
// run: "0" to "0" and empty hashed paths.
QMap<QString, QString> frameTokens(const QStringList& group);

// Starts the viewer on the current job's frames: once per group of frame files, each with its
// own tokens, when the window has at least one job selected. Nothing without frames.
void openInExternalViewer(IMainWindow* window, const type::ExternalViewer& viewer);

// Replaces the group's actions with those of the stored viewers (name to stored text, in name
// order), then clears the job menu and fills it from the registry again. A malformed stored text
// is skipped with a warning. `open` is what an action runs.
void rebuildExternalViewerActions(const QVariantMap& viewers, QMenu* jobMenu,
                                  const std::function<void(const type::ExternalViewer&)>& open);

}  // namespace ui
