#pragma once

class QHBoxLayout;
class QToolButton;
class QTreeView;
class QVBoxLayout;
class QWidget;

namespace ui::widget {

// The form the banned-hosts and running-instances panels share: a row with the refresh button
// (the caller adds the rest of the row) above a sortable, read-only record tree.
struct RecordPanelForm {
  void setupUi(QWidget* panel, const char* name);
  // Every column of the tree to its contents.
  void fitColumns() const;

  QVBoxLayout* verticalLayout = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QToolButton* refreshButton = nullptr;
  QTreeView* tree = nullptr;
};

}  // namespace ui::widget
