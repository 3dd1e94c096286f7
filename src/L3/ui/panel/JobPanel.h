#pragma once

#include <QObject>
#include <memory>

#include "ui/panel/JobSelection.h"

class QWidget;

namespace ui::panel {

// One detail panel of the main window: what it shows of the selected job, and the work of
// filling it. The window decides when; the panel knows only its widgets and the selection.
class JobPanel : public QObject {
  Q_OBJECT

 public:
  explicit JobPanel(const JobSelection& selection) : _selection(selection) {}

  // Fills the panel for the job; null clears it.
  virtual void showJob(const std::shared_ptr<type::KilnJob>& job) = 0;

  // Whether nothing of the widget can be seen (a hidden dock, a tab behind another).
  static bool hidden(const QWidget* widget);

 protected:
  const JobSelection& _selection;
};

}  // namespace ui::panel
