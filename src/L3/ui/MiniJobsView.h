#pragma once

#include <QMainWindow>

class QCloseEvent;

namespace ui {

class KilnUIMainWindow;

namespace widget {
class CustomModelViewDock;
}

// A small always-on-top window with one more job list, fed by the same pushed updates as the
// main list whether it is shown or not. Shown and hidden by the main window's hot key; its
// close button hides it and keeps its geometry for the next start.
class MiniJobsView : public QMainWindow {
  Q_OBJECT

 public:
  explicit MiniJobsView(KilnUIMainWindow* window, QWidget* parent = nullptr);

  // Sets the list up like the main job list and restores the saved geometry. Once.
  void init();
  widget::CustomModelViewDock* jobDock() const { return _jobDock; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  KilnUIMainWindow* _window;
  widget::CustomModelViewDock* _jobDock = nullptr;
};

}  // namespace ui
