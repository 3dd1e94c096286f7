#pragma once

#include <QSize>
#include <QString>

class QFrame;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace ui::widget {

// The form of an editor whose control sits above a row of buttons: object name (when it has
// none), size, window title, and the margin-less "verticalLayout" without spacing it returns.
QVBoxLayout* verticalForm(QWidget* editor, const QString& objectName, const QSize& size,
                          const QString& title);

// The "buttonFrame" row under such a control: a spacer that takes the width, then the square
// "addItemButton" and "removeItemButton" of the main window's standard size (32 pixels before
// there is one), their icons "add.png" and "remove.png" 8 pixels smaller, drawn in the
// window-text colour of the main window's palette (the application's before there is one).
struct AddRemoveRow {
  QFrame* frame;
  QSpacerItem* spacer;
  QToolButton* add;
  QToolButton* remove;
};
AddRemoveRow addRemoveRow(QWidget* editor, QVBoxLayout* layout, const QSize& spacer);

// The icons and square size of such a pair of buttons, as the row gives them.
void buildAddRemoveIcons(QToolButton* add, QToolButton* remove);

}  // namespace ui::widget
