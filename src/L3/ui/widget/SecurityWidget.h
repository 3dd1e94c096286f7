#pragma once

#include <QWidget>

namespace ui::widget {

// Stands in until its own work lands: only what the main window's form needs of it.
class SecurityWidget : public QWidget {
  Q_OBJECT

 public:
  explicit SecurityWidget(QWidget* parent = nullptr) : QWidget(parent) {}
};

}  // namespace ui::widget
