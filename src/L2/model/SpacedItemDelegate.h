#pragma once

#include <QStyledItemDelegate>

namespace model {

// Stands in until its own work lands: only what the main window's form needs of it.
class SpacedItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit SpacedItemDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
};

}  // namespace model
