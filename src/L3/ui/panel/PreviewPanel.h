#pragma once

#include <QPointer>
#include <functional>

#include "ui/panel/JobPanel.h"

class QDockWidget;

namespace model {
class FrameItem;
}
namespace ui::widget {
class PreviewWidget;
}

namespace ui::panel {

// The preview of the selected job's frames. Its widget lives only while the dock shows: the
// dock's show makes it and its hide deletes it, so a hidden preview holds no images.
class PreviewPanel : public JobPanel {
  Q_OBJECT

 public:
  // `closing` tells when the window is going, when no widget is made any more; `shownWidget` is
  // the window's record of the dock's widget, kept up to date.
  PreviewPanel(const JobSelection& selection, QDockWidget* dock, QWidget*& shownWidget,
               std::function<bool()> closing);

  void showJob(const std::shared_ptr<type::KilnJob>& job) override;
  // The frames of the record models now.
  void update();
  void clear();
  void setFrame(const model::FrameItem* frame);
  void visibilityChanged(bool visible);
  // The dock was placed anew; docked, it shows no widget until it is shown again.
  void moved(Qt::DockWidgetArea area);
  // The widget, made (letting events run) when there is none; null without the dock.
  widget::PreviewWidget* ensureWidget();
  widget::PreviewWidget* widget() const;
  // Set while the panel is hidden; its next show fills it.
  bool& pending() { return _pending; }

 private:
  void drop();

  QPointer<QDockWidget> _dock;
  QWidget*& _shownWidget;
  std::function<bool()> _closing;
  QPointer<widget::PreviewWidget> _widget;
  bool _pending = false;
};

}  // namespace ui::panel
