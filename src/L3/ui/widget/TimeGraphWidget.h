#pragma once

#include <QWidget>

namespace ui::widget {

// Stands in until its own work lands: only what the main window's form needs of it.
class TimeGraphWidget : public QWidget {
  Q_OBJECT

 public:
  explicit TimeGraphWidget(QWidget* parent = nullptr) : QWidget(parent) {}
};

}  // namespace ui::widget
