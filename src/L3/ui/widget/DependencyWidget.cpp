/*
 * Edits a job's dependencies through two rows of which one is shown at a time: a free text line,
 * and a row that composes an entry from event, scope and job id. The text line holds the whole
 * value. Accepting an entry rewrites it through setText, so typed and composed changes both leave
 * by the line edit's textChanged, which emits the widget's own signal and calls valueDidChange.
 */
#include "ui/widget/DependencyWidget.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace ui::widget {

namespace {

QFrame* rowFrame(QWidget* parent, const QString& name) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  frame->setFrameShape(QFrame::NoFrame);
  frame->setMinimumWidth(100);
  return frame;
}

QHBoxLayout* rowLayout(QFrame* frame, const QString& name) {
  auto* layout = new QHBoxLayout(frame);
  layout->setObjectName(name);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

// The icon is given as a file name below the fixed resource folder. The parent owns the button.
QToolButton* iconButton(QWidget* parent, const QString& name, const QString& icon) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(QIcon(QStringLiteral(":/resources/icons/jobList/") + icon));
  button->setIconSize(QSize(10, 10));
  return button;
}

}  // namespace

DependencyWidget::DependencyWidget(QWidget* parent) : Widget(parent) {
  QHBoxLayout* layout = buildForm(QStringLiteral("DependencyWidget"), QSize(400, 20), tr("Form"));

  _textViewFrame = rowFrame(this, QStringLiteral("textViewFrame"));
  QHBoxLayout* textRow = rowLayout(_textViewFrame, QStringLiteral("textViewLayout"));
  _dependencyText = new QLineEdit(_textViewFrame);
  _dependencyText->setObjectName(QStringLiteral("dependencyText"));
  // The line shows no menu of its own; a request for one is left to the parent widget.
  _dependencyText->setContextMenuPolicy(Qt::NoContextMenu);
  textRow->addWidget(_dependencyText);
  _addDependencyButton = new QPushButton(tr("Add"), _textViewFrame);
  _addDependencyButton->setObjectName(QStringLiteral("addDependencyButton"));
  textRow->addWidget(_addDependencyButton);
  layout->addWidget(_textViewFrame);

  _addDependencyFrame = rowFrame(this, QStringLiteral("addDependencyFrame"));
  QHBoxLayout* addRow = rowLayout(_addDependencyFrame, QStringLiteral("addDependencyLayout"));
  auto* link = new QLabel(tr("link"), _addDependencyFrame);
  link->setObjectName(QStringLiteral("linkLabel"));
  addRow->addWidget(link);
  _eventCombo = new QComboBox(_addDependencyFrame);
  _eventCombo->setObjectName(QStringLiteral("eventCombo"));
  // These words go into the entry as they are, so unlike the labels they are not passed through
  // tr(). DependencyGraphWidget compares such words literally when it picks line colours and
  // dashes.
  _eventCombo->addItems({QStringLiteral("complete"), QStringLiteral("done"),
                         QStringLiteral("failed"), QStringLiteral("killed")});
  _eventCombo->setMinimumWidth(100);
  addRow->addWidget(_eventCombo);
  _scopeCombo = new QComboBox(_addDependencyFrame);
  _scopeCombo->setObjectName(QStringLiteral("scopeCombo"));
  _scopeCombo->addItems({QStringLiteral("job"), QStringLiteral("work"), QStringLiteral("subjob")});
  _scopeCombo->setMinimumWidth(80);
  addRow->addWidget(_scopeCombo);
  _jobIdText = new QLineEdit(_addDependencyFrame);
  _jobIdText->setObjectName(QStringLiteral("jobIdText"));
  _jobIdText->setPlaceholderText(tr("job id"));
  _jobIdText->setMinimumWidth(100);
  addRow->addWidget(_jobIdText);
  _cancelAddDependencyButton =
      iconButton(_addDependencyFrame, QStringLiteral("cancelAddDependencyButton"),
                 QStringLiteral("jobListStatusFailed_64x64.png"));
  addRow->addWidget(_cancelAddDependencyButton);
  _acceptAddDependencyButton =
      iconButton(_addDependencyFrame, QStringLiteral("acceptAddDependencyButton"),
                 QStringLiteral("jobListStatusComplete_64x64.png"));
  // textChanged reports changes only, so the button has to start disabled to match the empty job
  // id.
  _acceptAddDependencyButton->setEnabled(false);
  addRow->addWidget(_acceptAddDependencyButton);
  // The text row starts out shown, so this one starts hidden; from here on showAddRow switches
  // both together.
  _addDependencyFrame->hide();
  layout->addWidget(_addDependencyFrame);

  connect(_addDependencyButton, &QPushButton::released, this, [this] { showAddRow(true); });
  connect(_jobIdText, &QLineEdit::textChanged, this,
          [this](const QString& id) { _acceptAddDependencyButton->setEnabled(!id.isEmpty()); });
  connect(_cancelAddDependencyButton, &QToolButton::released, this, [this] { showAddRow(false); });
  connect(_acceptAddDependencyButton, &QToolButton::released, this, &DependencyWidget::appendEntry);
  // textChanged, unlike textEdited, is also sent when setText alters the text from code, so
  // callers of setText cause the same notifications as typing.
  connect(_dependencyText, &QLineEdit::textChanged, this, [this](const QString& text) {
    emit textChanged(text);
    valueDidChange();
  });
}

QString DependencyWidget::text() const {
  return _dependencyText->text();
}

void DependencyWidget::setText(const QString& text) {
  _dependencyText->setText(text);
}

// The job id and the two choices are left as they are, so reopening the add row offers the
// previous entry again.
void DependencyWidget::showAddRow(bool adding) {
  _textViewFrame->setVisible(!adding);
  _addDependencyFrame->setVisible(adding);
  (adding ? _jobIdText : _dependencyText)->setFocus();
}

void DependencyWidget::appendEntry() {
  // One pass of arg(): a "%" typed into the job id stays as typed.
  const QString entry =
      QStringLiteral("%1-%2-%3")
          .arg(_eventCombo->currentText(), _scopeCombo->currentText(), _jobIdText->text());
  static const QRegularExpression comma(QStringLiteral("\\s*,\\s*"));
  QStringList entries;
  // Splitting empty text would give one empty entry and the result ",complete-job-12".
  if (!text().isEmpty()) entries = text().split(comma);
  entries.append(entry);
  // The first occurrence is kept: adding "done-job-7" to "done-job-7 , failed-job-9" gives
  // "done-job-7,failed-job-9", with the spaces around the comma gone.
  entries.removeDuplicates();
  setText(entries.join(QLatin1Char(',')));
  showAddRow(false);
}

}  // namespace ui::widget
