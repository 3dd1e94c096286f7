#pragma once

#include <QList>
#include <QString>

#include "ui/widget/Widget.h"

class QListWidget;

namespace ui::widget {

// A one-column list of texts: a choice list whose value is the selected items, or, editable, a
// list whose "+" and "-" buttons add and remove items.
class ListWidget : public Widget {
  Q_OBJECT

 public:
  ListWidget(QWidget* parent, bool editable);

  QListWidget* listWidget() { return _list; }
  const QListWidget* listWidget() const { return _list; }
  // Several items (extended selection) or one.
  void setMultiSelect(bool multiSelect);
  bool multiSelect() const;
  // Replaces the items; blank ones are dropped.
  void addItems(const QList<QString>& items);
  // Drops every item that is empty or white space only; marks the rest editable when the list
  // is.
  void cleanList();
  int count() const;
  // Selects exactly the items whose text is in selection (each item with such a text; the last
  // one only in single selection), in one step.
  void setSelection(const QList<QString>& selection);
  QList<QString> selection() const;

 signals:
  void selectionChanged(const QList<QString>& selection);
  void valueChanged();

 private:
  QListWidget* _list;
  const bool _editable;
};

}  // namespace ui::widget
