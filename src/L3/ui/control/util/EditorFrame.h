#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <functional>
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

namespace ui::control {

// The outer frame of a collection editor and its margin-less vertical layout without spacing,
// which takes the list or table and then the button row.
std::pair<QFrame*, QVBoxLayout*> editorFrame(QWidget* parent);

// A row of buttons from the left, the width left over after them.
void addButtonRow(QVBoxLayout* layout, const QList<QAbstractButton*>& buttons);

// The square add and remove buttons in the main window's size and text colour.
std::pair<QToolButton*, QToolButton*> addRemoveButtons(QWidget* parent);

// A frame holding a table editor without its own row buttons, its table without header, grid
// or sorting.
struct TableFrame {
  QFrame* frame;
  QVBoxLayout* layout;
  ui::widget::TableWidget* editor;
  QTableWidget* table;
  QToolButton* add;
  QToolButton* remove;
};
// A check list: nothing in the table is edited; no buttons yet.
TableFrame checkListFrame(QWidget* parent);
// Texts edited in place, at least 300 by 200, the last column stretched; add and remove buttons
// under it.
TableFrame textTableFrame(QWidget* parent);
// On release of remove, the selected rows go, then write runs; so it does on every edit.
void connectRemoveAndEdits(const TableFrame& made, const std::function<void()>& write);

// Fits the columns and rows to their contents.
void fitTable(QTableWidget* table);

}  // namespace ui::control
