#pragma once

#include <QWidget>

namespace ui {

class KilnUIMainWindow;

// Stands in until its own work lands: only what the main window's form needs of it.
class MiniJobsView : public QWidget {
  Q_OBJECT

 public:
  explicit MiniJobsView(KilnUIMainWindow* window, QWidget* parent = nullptr)
      : QWidget(parent), _window(window) {}

 private:
  KilnUIMainWindow* _window;
};

}  // namespace ui
