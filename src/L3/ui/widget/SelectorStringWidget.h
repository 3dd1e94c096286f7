#pragma once

#include "ui/widget/LinePanelForm.h"
#include "ui/widget/Widget.h"
#include "util/python/PythonQtObjectPtr.h"

class QButtonGroup;
class QTableWidget;

namespace ui::widget {

// A text naming values out of those a Python selector returns, joined by a separator: typed
// into a line, or chosen in a table of the selector's values with check boxes (several) or
// radio buttons (one), which then rewrites the text.
class SelectorStringWidget : public Widget {
  Q_OBJECT

 public:
  SelectorStringWidget(const PythonQtObjectPtr& selector, const QString& separator,
                       QWidget* parent = nullptr);
  ~SelectorStringWidget() override;

  // Check boxes (true) or radio buttons (false) from the next opening of the table on.
  void setMultiSelect(bool multiSelect);
  QString text() const;
  void setText(const QString& text);

  // What the "..." button does: closes the open table, or fills it anew from the selector and
  // the text and opens it. Fails "Invalid selector" when the editor has none (its button is
  // disabled then).
  void toggleTable();

 signals:
  void textChanged(const QString& text);

 private:
  void fillTable();
  void clearTable();
  void rebuildText();

  PythonQtObjectPtr _selector;
  QString _separator;
  bool _multiSelect = false;
  QTableWidget* _valueTable;
  QButtonGroup* _buttons = nullptr;
  LinePanelForm _form;
};

}  // namespace ui::widget
