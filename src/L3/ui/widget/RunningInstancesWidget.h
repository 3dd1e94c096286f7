#pragma once

#include <QListView>
#include <QVBoxLayout>
#include <QWidget>

namespace ui::widget {

// Stands in until its own work lands: only what the main window's form needs of it.
class RunningInstancesWidget : public QWidget {
  Q_OBJECT

 public:
  explicit RunningInstancesWidget(QWidget* parent = nullptr)
      : QWidget(parent), _list(new QListView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_list);
  }
  QListView* listView() const { return _list; }

 private:
  QListView* _list;
};

}  // namespace ui::widget
