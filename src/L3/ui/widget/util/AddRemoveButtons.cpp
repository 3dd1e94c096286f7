/*
 * Builds the parts shared by editors that have a control above an add and a remove button. An
 * editor first gets its form and layout from verticalForm, puts its control into that layout, and
 * then passes the layout to addRemoveRow, which appends the button row at the end. The returned
 * pointers are for wiring only: Qt's parents and layouts own the objects.
 */
#include "ui/widget/util/AddRemoveButtons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include "image/ButtonIcon.h"
#include "ui/ThemeManager.h"

namespace ui::widget {

QVBoxLayout* verticalForm(QWidget* editor, const QString& objectName, const QSize& size,
                          const QString& title) {
  if (editor->objectName().isEmpty()) editor->setObjectName(objectName);
  editor->resize(size);
  editor->setWindowTitle(title);
  // Constructing the layout on the editor installs it, so the editor must not have a layout yet.
  auto* layout = new QVBoxLayout(editor);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

AddRemoveRow addRemoveRow(QWidget* editor, QVBoxLayout* layout, const QSize& spacer) {
  AddRemoveRow row{};
  row.frame = new QFrame(editor);
  row.frame->setObjectName(QStringLiteral("buttonFrame"));
  row.frame->setFrameShape(QFrame::NoFrame);
  row.frame->setFrameShadow(QFrame::Plain);
  row.frame->setLineWidth(0);
  auto* buttons = new QHBoxLayout(row.frame);
  buttons->setObjectName(QStringLiteral("horizontalLayout"));
  buttons->setSpacing(0);
  buttons->setContentsMargins(0, 0, 0, 0);
  row.spacer = new QSpacerItem(spacer.width(), spacer.height(), QSizePolicy::Expanding,
                               QSizePolicy::Minimum);
  // The spacer goes in first and expands, which pushes both buttons to the right edge; the layout
  // takes ownership of it.
  buttons->addItem(row.spacer);
  row.add = new QToolButton(row.frame);
  row.add->setObjectName(QStringLiteral("addItemButton"));
  row.remove = new QToolButton(row.frame);
  row.remove->setObjectName(QStringLiteral("removeItemButton"));
  buttons->addWidget(row.add);
  buttons->addWidget(row.remove);
  layout->addWidget(row.frame);
  buildAddRemoveIcons(row.add, row.remove);
  return row;
}

void buildAddRemoveIcons(QToolButton* add, QToolButton* remove) {
  const QPalette palette = ThemeManager::palette();
  const QColor colour = palette.color(palette.currentColorGroup(), QPalette::WindowText);
  // Only the width is read, so the icons stay square.
  const int side = ThemeManager::standardButtonSize().width();
  image::buildButtonIcon(add, QStringLiteral("add.png"), colour, side);
  image::buildButtonIcon(remove, QStringLiteral("remove.png"), colour, side);
}

}  // namespace ui::widget
