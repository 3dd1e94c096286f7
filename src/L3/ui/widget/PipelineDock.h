#pragma once

#include <QDockWidget>

namespace ui::widget {

// Stands in until its own work lands: only what the main window's form needs of it.
class PipelineDock : public QDockWidget {
  Q_OBJECT

 public:
  explicit PipelineDock(QWidget* parent = nullptr)
      : QDockWidget(QStringLiteral("Pipeline"), parent) {}
};

}  // namespace ui::widget
