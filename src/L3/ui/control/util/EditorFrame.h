#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <utility>

class QAbstractButton;
class QFrame;
class QTableWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace ui::widget {
class TableWidget;
}

namespace ui::control::util {

// The outer frame of a collection editor and its margin-less vertical layout without spacing,
// which takes the list or table and then the button row.
std::pair<QFrame*, QVBoxLayout*> editorFrame(QWidget* parent);

// A row of buttons from the left, the width left over after them.
void addButtonRow(QVBoxLayout* layout, const QList<QAbstractButton*>& buttons);

// The square add and remove buttons in the main window's size and text colour.
std::pair<QToolButton*, QToolButton*> addRemoveButtons(QWidget* parent);

// A read-only table of rows without header, grid or sorting.
void plainTable(QTableWidget* table);

// The rows of the selected cells, each once, highest first, so that removing them in that
// order moves none still to remove.
QList<int> selectedRowsDescending(const QTableWidget* table);

// A frame holding the editor's table (no header, no grid, at least 300 by 200, the last column
// stretched), and add and remove buttons under it that act on release.
struct TableFrame {
  QFrame* frame;
  ui::widget::TableWidget* editor;
  QTableWidget* table;
  QToolButton* add;
  QToolButton* remove;
};
TableFrame tableFrame(QWidget* parent);

// Fits the columns and rows to their contents.
void fitTable(QTableWidget* table);

}  // namespace ui::control::util
