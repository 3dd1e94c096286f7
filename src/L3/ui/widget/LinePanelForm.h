#pragma once

#include <QString>
#include <functional>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QObject;
class QToolButton;
class QWidget;

namespace ui::widget {

// The form of the editors that offer a panel for a farm text: the line holding the value, the
// panel that takes the line's place while open, and a column with the "..." button at its top
// that switches between the two. Right clicks on the line and the panel reach the editor's menu.
class LinePanelForm {
 public:
  // Adds the line, the panel (hidden) and the button column to the editor's layout.
  LinePanelForm(QWidget* editor, QHBoxLayout* layout, QWidget* panel, const QString& panelName);

  QLineEdit* lineEdit() const { return _lineEdit; }
  QWidget* panel() const { return _panel; }
  QToolButton* selectButton() const { return _selectButton; }
  bool isOpen() const;

  // Closes an open panel; opens a closed one after open() has set it from the line.
  void toggle(const std::function<void()>& open) const;
  // toggle(open) on every release of the button.
  void connectButton(QObject* context, const std::function<void()>& open) const;

  // A panel of controls: a raised frame holding a grid, and the grid's named labels.
  static QFrame* gridPanel(QWidget* parent);
  static void addLabel(QGridLayout* grid, const QString& name, const QString& text, int row,
                       int column);

 private:
  QWidget* _panel;
  QLineEdit* _lineEdit;
  QToolButton* _selectButton;
};

}  // namespace ui::widget
