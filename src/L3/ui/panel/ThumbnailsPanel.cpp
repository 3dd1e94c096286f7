/*
 * Fills a graphics view with one thumbnail per frame path and fills it again when the size slider
 * moves. Each fill takes a new token in _generation and lets events run after each image, so a job
 * change can start another fill inside the first; the token tells the outer one to give up. A fill
 * put off while hidden waits in _pending for shown().
 */
#include "ui/panel/ThumbnailsPanel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QSlider>
#include <QTimer>

#include "config/Constants.h"
#include "image/ImageManager.h"
#include "model/DataModelManager.h"
#include "model/FrameModel.h"
#include "ui/widget/ThumbnailViewer.h"

namespace ui::panel {

ThumbnailsPanel::ThumbnailsPanel(const JobSelection& selection, widget::ThumbnailViewer* viewer,
                                 QSlider* sizeSlider)
    : JobPanel(selection),
      _viewer(viewer),
      _sizeSlider(sizeSlider),
      _scene(std::make_unique<QGraphicsScene>()) {
  _viewer->setRenderHint(QPainter::Antialiasing);
  _viewer->setDragMode(QGraphicsView::ScrollHandDrag);
  _viewer->setOptimizationFlag(QGraphicsView::DontSavePainterState);
  _viewer->setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
  _viewer->setScene(_scene.get());
  connect(_sizeSlider, &QSlider::valueChanged, this, &ThumbnailsPanel::sizeChanged);
}

ThumbnailsPanel::~ThumbnailsPanel() {
  if (_viewer) _viewer->setScene(nullptr);
}

void ThumbnailsPanel::showJob(const std::shared_ptr<type::KilnJob>&) {
  if (hidden(_viewer))
    _pending = true;
  else
    update();
}

void ThumbnailsPanel::update() {
  image::ImageManager::clearCache(config::constants::imageCategoryThumbnailer, false);
  const quint32 token = QRandomGenerator::global()->generate();
  _generation = token;
  _viewer->clear();
  const QStringList paths = model::DataModelManager::frameModel()->framePaths();
  const QPointer<ThumbnailsPanel> self(this);
  for (const QString& path : paths) {
    _viewer->addImage(path);
    QCoreApplication::processEvents();
    // The panel may be gone, so self is tested before _generation. A fill that stops here leaves
    // _pending alone; only one that reaches the end clears it.
    if (!self || _generation != token) return;
  }
  _viewer->layoutThumbnails(true);
  _pending = false;
}

void ThumbnailsPanel::shown() {
  if (_pending) update();
}

void ThumbnailsPanel::sizeChanged() {
  // Each change starts its own 100 ms shot. The slider is read when the shot fires, so the shots
  // of a quick drag use its latest position. With this as context, a shot is dropped if the panel
  // dies first.
  QTimer::singleShot(100, Qt::PreciseTimer, this, [this] {
    _viewer->setThumbnailWidth(_sizeSlider->value());
    update();
  });
}

}  // namespace ui::panel
