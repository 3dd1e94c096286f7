#pragma once

#include <QList>
#include <QWidget>

#include "ui/widget/PropertySection.h"
#include "ui/widget/TableItemSetter.h"

class QTableWidget;
class QVBoxLayout;

namespace ui::widget {

// A two-column table of named values in titled sections, each followed by a blank row.
class PropertiesWidget : public QWidget {
  Q_OBJECT

 public:
  explicit PropertiesWidget(QWidget* parent = nullptr);

  // Replaces the table's contents with the sections, in the application font, and fits rows.
  void setData(const QList<PropertySection>& sections);
  // Removes every item; the rows stay.
  void clear();
  // Fits the first column and every row to their contents, each row then 10 pixels taller.
  void fitRows();

  QTableWidget* propertiesTable() const { return _propertiesTable; }

 private:
  QVBoxLayout* _verticalLayout = nullptr;
  QTableWidget* _propertiesTable = nullptr;
  TableItemSetter _setter;
};

}  // namespace ui::widget
