#pragma once

#include <QGraphicsView>

namespace ui::widget {

// Stands in until its own work lands: only what the main window's form needs of it.
class ThumbnailViewer : public QGraphicsView {
  Q_OBJECT

 public:
  explicit ThumbnailViewer(QWidget* parent = nullptr) : QGraphicsView(parent) {}

  void setThumbnailWidth(int width) { _thumbnailWidth = width; }
  int thumbnailWidth() const { return _thumbnailWidth; }

 private:
  int _thumbnailWidth = 200;
};

}  // namespace ui::widget
