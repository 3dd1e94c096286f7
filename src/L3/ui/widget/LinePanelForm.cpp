/*
 * Lays out a text line, a panel and a button column in an editor and swaps line and panel for one
 * another. The widgets belong to their Qt parents and this object only points at them, so its
 * copies all act on the same widgets. No open flag is kept: the panel's own hidden state is the
 * only record, which toggle() reads and changes.
 */
#include "ui/widget/LinePanelForm.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui::widget {

LinePanelForm::LinePanelForm(QWidget* editor, QHBoxLayout* layout, QWidget* panel,
                             const QString& panelName)
    : _panel(panel), _lineEdit(new QLineEdit(editor)), _selectButton(new QToolButton(editor)) {
  editor->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
  editor->setLayoutDirection(Qt::LeftToRight);
  layout->setSpacing(0);

  _lineEdit->setObjectName(QStringLiteral("lineEdit"));
  _lineEdit->setContextMenuPolicy(Qt::NoContextMenu);
  layout->addWidget(_lineEdit);

  panel->setObjectName(panelName);
  panel->setContextMenuPolicy(Qt::NoContextMenu);
  panel->hide();
  layout->addWidget(panel);

  auto* column = new QVBoxLayout();
  column->setObjectName(QStringLiteral("verticalLayout"));
  _selectButton->setObjectName(QStringLiteral("selectButton"));
  _selectButton->setText(QStringLiteral("..."));
  _selectButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  _selectButton->setAutoRaise(false);
  _selectButton->setArrowType(Qt::NoArrow);
  column->addWidget(_selectButton);
  // Takes up the spare height below the button, so the button stays at the top when a tall panel
  // opens.
  column->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
  layout->addLayout(column);
}

bool LinePanelForm::isOpen() const {
  // isHidden() tells the panel's own state. isVisible() would also be false for an open panel
  // whose editor is not on screen.
  return !_panel->isHidden();
}

void LinePanelForm::toggle(const std::function<void()>& open) const {
  if (isOpen()) {
    _panel->hide();
    _lineEdit->show();
    return;
  }
  // Runs while the line is still shown and the panel still hidden, so the panel appears already
  // filled in.
  open();
  _panel->show();
  _lineEdit->hide();
}

void LinePanelForm::connectButton(QObject* context, const std::function<void()>& open) const {
  // The form is captured by value, so the connection does not depend on how long this object
  // lives.
  QObject::connect(_selectButton, &QToolButton::released, context,
                   [form = *this, open] { form.toggle(open); });
}

QFrame* LinePanelForm::gridPanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Raised);
  auto* grid = new QGridLayout(panel);
  grid->setObjectName(QStringLiteral("gridLayout"));
  return panel;
}

void LinePanelForm::addLabel(QGridLayout* grid, const QString& name, const QString& text, int row,
                             int column) {
  auto* label = new QLabel(text, grid->parentWidget());
  label->setObjectName(name);
  grid->addWidget(label, row, column);
}

}  // namespace ui::widget
