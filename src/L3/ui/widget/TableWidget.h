#pragma once

#include <QTimer>
#include <memory>

#include "type/ValueTypes.h"
#include "ui/widget/Widget.h"

class QSpacerItem;
class QTableWidget;
class QToolButton;

namespace config {
class IConfig;
}

namespace ui::widget {

// A table of texts, usually "Key" and "Value" rows, with "+" and "-" buttons under it. Check-list
// tables (a check box and a label per row) write their ticks into a configuration entry a moment
// after the last change.
class TableWidget : public Widget {
  Q_OBJECT

 public:
  explicit TableWidget(QWidget* parent = nullptr);
  // Writes ticks still waiting for their timer.
  ~TableWidget() override;

  QTableWidget* tableWidget() const { return _table; }
  // The button row takes no room.
  void hideAddRemoveRows();
  void setRows(int rows);
  // Two columns are headed "Key" and "Value", other counts are numbered.
  void setColumns(int columns);
  void setDimensions(int rows, int columns);
  // Replaces every row; at least two columns, as many as the longest row. Announced once.
  void setValue(const type::Table& rows);
  // One row per entry in key order: the key and the value's text.
  void setAsVariantMap(const QVariantMap& map);
  // Every row with one text per column; a cell without item reads as the empty text.
  type::Table value() const;
  // The first two columns of every row; empty with fewer than two columns.
  StringMap asStringMap() const;

  // Writes the ticks into config 250 ms after the last call; a later call replaces the entry.
  void sync(const std::shared_ptr<config::IConfig>& config);
  void syncValues();
  // Writes a sync still waiting for its timer now; nothing when none is.
  void flushSync();
  // The check state by label text of every row holding a check box and a label.
  QVariantMap ticks() const;
  const QTimer& syncTimer() const { return _syncTimer; }

 signals:
  void valueChanged(const type::Table& value);

 private:
  void announce();
  // Rows as high as their contents; measured once when every text is one line.
  void fitRowHeights(const type::Table& rows);
  QString cellText(int row, int column) const;

  QTableWidget* _table;
  QToolButton* _addButton;
  QToolButton* _removeButton;
  QSpacerItem* _spacer;
  QTimer _syncTimer;
  std::shared_ptr<config::IConfig> _syncConfig;
};

}  // namespace ui::widget
