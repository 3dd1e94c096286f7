/*
 * Makes the preview widget when its dock shows, deletes it when the dock hides, and feeds it the
 * frame paths of the shared frame model. A fill asked for while there is no widget is remembered
 * in _pending and done at the next show. Making the widget lets events run, so the panel's state
 * is checked again afterwards.
 */
#include "ui/panel/PreviewPanel.h"

#include <QCoreApplication>
#include <QDockWidget>

#include "model/DataModelManager.h"
#include "model/FrameModel.h"
#include "ui/widget/PreviewWidget.h"

namespace ui::panel {

// The caller's pointer behind shownWidget is written for as long as the panel lives, so it must
// outlive the panel.
PreviewPanel::PreviewPanel(const JobSelection& selection, QDockWidget* dock, QWidget*& shownWidget,
                           std::function<bool()> closing)
    : JobPanel(selection), _dock(dock), _shownWidget(shownWidget), _closing(std::move(closing)) {}

void PreviewPanel::showJob(const std::shared_ptr<type::KilnJob>&) {
  if (hidden(_shownWidget))
    _pending = true;
  else
    update();
}

void PreviewPanel::update() {
  if (!_widget) {
    _pending = true;
    return;
  }
  _widget->setSequence(model::DataModelManager::frameModel()->framePaths());
  _pending = false;
}

widget::PreviewWidget* PreviewPanel::widget() const {
  return _widget;
}

void PreviewPanel::clear() {
  if (_widget) _widget->clear();
}

void PreviewPanel::setFrame(const model::FrameItem* frame) {
  if (_widget) _widget->setFrame(frame);
}

void PreviewPanel::visibilityChanged(bool visible) {
  if (!visible) {
    drop();
    return;
  }
  // Read before ensureWidget, which sets _widget: a widget made just now is empty and needs
  // filling even when nothing is pending.
  const bool made = !_widget;
  // The null test must come first: ensureWidget also returns null when the panel itself was
  // deleted, and then no member may be touched. An existing widget comes back without asking
  // _closing, hence the question here.
  if (!ensureWidget() || _closing()) return;
  if (made || _pending) update();
}

void PreviewPanel::moved(Qt::DockWidgetArea area) {
  QCoreApplication::processEvents();
  if (area != Qt::NoDockWidgetArea) drop();
}

widget::PreviewWidget* PreviewPanel::ensureWidget() {
  if (_widget) return _widget;
  if (!_dock) return nullptr;
  // Goes null if the events below delete this panel, so it is tested before any member is read.
  const QPointer<PreviewPanel> self(this);
  QCoreApplication::processEvents();
  // The events may have closed the window or made a widget.
  if (!self || _closing()) return nullptr;
  // A nested call may have made the widget meanwhile; a second one would push it out of the dock.
  if (_widget) return _widget;
  QWidget* placeholder = _dock->widget();
  auto* preview = new widget::PreviewWidget(_dock);
  preview->setObjectName(QStringLiteral("previewWidget"));
  // The first frame's name gives the numbers the frames are shown by.
  preview->setFrameNamesSource([] { return model::DataModelManager::frameModel()->frameNames(); });
  _dock->setWidget(preview);
  // The form's stand-in holds no images; what replaced it goes with it.
  if (placeholder && placeholder != preview) placeholder->deleteLater();
  _widget = preview;
  _shownWidget = preview;
  return preview;
}

void PreviewPanel::drop() {
  if (!_widget) return;
  // A hidden preview holds no images.
  _widget->clear();
  delete _widget.data();
  _widget = nullptr;
  // A plain pointer, unlike the QPointer _widget, does not clear itself when the widget is
  // deleted.
  _shownWidget = nullptr;
}

}  // namespace ui::panel
