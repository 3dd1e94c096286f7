#pragma once

#include <QTableWidget>

namespace ui::widget {

// Stands in until its own work lands: only what the main window's form needs of it.
class PropertiesWidget : public QTableWidget {
  Q_OBJECT

 public:
  explicit PropertiesWidget(QWidget* parent = nullptr) : QTableWidget(parent) {}
};

}  // namespace ui::widget
