#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "type/KilnSubJob.h"
#include "type/KilnWork.h"

namespace type {
class KilnJob;
class KilnWorker;
}  // namespace type

namespace ui {
class IMainWindow;
}

namespace plugin::integration {

// The log level of what plug-ins log through the facade, shown in the window's log panel.
inline const QString logLevelPlugin = QStringLiteral("PLUGIN");

// The main window and the application's services as Python code reaches them (the class KilnUI
// of PythonQt.ebz). Holds nothing: every call asks the window or a service afresh. GUI thread.
//
// Scripts may keep what the selections give past a refresh of the lists or a modal dialog:
// jobs and workers share the lists' records, frames and instances are copies.
class KilnUI : public QObject {
 public:
  using QObject::QObject;

  // Where every facade finds the main window: start-up points it at the plug-in registry's, a
  // test at its own. Without a source (or window) the selections are empty.
  using MainWindowSource = std::function<ui::IMainWindow*()>;
  static void setMainWindowSource(MainWindowSource source);

  // The window's selections, in its order.
  QList<std::shared_ptr<type::KilnJob>> selectedJobs() const;
  QList<std::shared_ptr<type::KilnWorker>> selectedWorkers() const;
  QList<type::KilnWork> selectedFrames() const;
  QList<type::KilnSubJob> selectedInstances() const;
  QList<type::KilnSubJob> selectedRunningInstances() const;

  // The submission dialog filled from the job; a message box when no submission plug-in takes
  // the job.
  void openSubmit(int jobId) const;
  // At the level PLUGIN (the log pane), then once more as a Qt debug message.
  void log(const QString& message) const;
  // After the viewer path remapping; with backslashes on Windows.
  QString mapOutputPath(const QString& outputPath) const;
  // Area -> key -> current value of every catalogue entry but the secret ones.
  QVariantMap config() const;
  // Job status -> the theme's colour, made to stand out.
  QVariantMap theme() const;
  // The pipeline variable's value; null, with one warning logged, for a name that is none.
  QVariant pipelineVariable(const QString& variableName) const;
};

}  // namespace plugin::integration
