#pragma once

#include <QGraphicsScene>

#include "ui/panel/JobPanel.h"

class QSlider;

namespace ui::widget {
class ThumbnailViewer;
}

namespace ui::panel {

// A thumbnail per frame of the selected job, added letting events run between them; a newer
// fill stops an older one before its layout. Hidden, the panel is filled when it shows.
class ThumbnailsPanel : public JobPanel {
  Q_OBJECT

 public:
  ThumbnailsPanel(const JobSelection& selection, widget::ThumbnailViewer* viewer,
                  QSlider* sizeSlider);
  ~ThumbnailsPanel() override;

  void showJob(const std::shared_ptr<type::KilnJob>& job) override;
  // The frames of the record models now.
  void update();
  // Its dock showed.
  void shown();
  // A size chosen on the slider, applied once the slider rests.
  void sizeChanged();
  // Set while the panel is hidden; its next show fills it.
  bool& pending() { return _pending; }

 private:
  widget::ThumbnailViewer* _viewer;
  QSlider* _sizeSlider;
  // Owned here, not by the viewer: the viewer goes with the window's children.
  std::unique_ptr<QGraphicsScene> _scene;
  quint32 _generation = 0;
  bool _pending = false;
};

}  // namespace ui::panel
