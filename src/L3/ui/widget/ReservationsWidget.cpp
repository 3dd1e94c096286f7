/*
 * Keeps a reservations text in a line edit and offers a panel with two number fields and a check
 * box for it. Finishing an edit in the panel runs updateLineEdit, which rebuilds the whole line,
 * and the line's textChanged passes the result on. The form's button runs setPanelFromText, which
 * reads the numbers back with the panel's signals blocked. Zero means no reservation in both
 * directions: it writes no clause, and a missing clause reads as zero.
 */
#include "ui/widget/ReservationsWidget.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>

namespace ui::widget {

namespace {

QSpinBox* reservationSpin(QWidget* parent, const QString& name) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  // setValue clamps to this range, so 2000000 read from the text shows as 999999.
  spin->setRange(0, 999999);
  spin->setContextMenuPolicy(Qt::NoContextMenu);
  return spin;
}

// A captured run of digits as a 32-bit signed number; one that does not fit reads as 0.
int reservedNumber(const QRegularExpressionMatch& match) {
  bool fits = false;
  const int number = match.captured(1).toInt(&fits);
  return fits ? number : 0;
}

}  // namespace

ReservationsWidget::ReservationsWidget(QWidget* parent)
    : Widget(parent),
      _form(this, buildForm(QStringLiteral("ReservationsWidget"), QSize(400, 20), tr("Form")),
            LinePanelForm::gridPanel(this), QStringLiteral("reservationsFrame")) {
  QWidget* panel = _form.panel();
  // The cast is unchecked: the panel's layout must be a QGridLayout.
  auto* grid = static_cast<QGridLayout*>(panel->layout());
  grid->setHorizontalSpacing(1);
  grid->setVerticalSpacing(2);
  LinePanelForm::addLabel(grid, QStringLiteral("label"), tr("host.memory"), 0, 0);
  _hostMemorySpin = reservationSpin(panel, QStringLiteral("hostMemorySpin"));
  grid->addWidget(_hostMemorySpin, 0, 1);
  LinePanelForm::addLabel(grid, QStringLiteral("label_3"), tr("MB"), 0, 2);
  LinePanelForm::addLabel(grid, QStringLiteral("label_2"), tr("host.processors "), 1, 0);
  _hostProcessorsSpin = reservationSpin(panel, QStringLiteral("hostProcessorsSpin"));
  grid->addWidget(_hostProcessorsSpin, 1, 1);
  _allProcessorsCheck = new QCheckBox(tr("All"), panel);
  _allProcessorsCheck->setObjectName(QStringLiteral("allProcessorsCheck"));
  _allProcessorsCheck->setContextMenuPolicy(Qt::NoContextMenu);
  grid->addWidget(_allProcessorsCheck, 1, 2);

  // Typed text and text composed by updateLineEdit both arrive here, so listeners need no other
  // signal.
  connect(_form.lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
    emit textChanged(text);
    valueDidChange();
  });
  _form.connectButton(this, [this] { setPanelFromText(); });
  // editingFinished comes with Return or loss of focus, so the line is not rewritten at each
  // digit. The check box has no such intermediate state and acts at once.
  connect(_hostMemorySpin, &QSpinBox::editingFinished, this, &ReservationsWidget::updateLineEdit);
  connect(_hostProcessorsSpin, &QSpinBox::editingFinished, this,
          &ReservationsWidget::updateLineEdit);
  connect(_allProcessorsCheck, &QCheckBox::stateChanged, this, &ReservationsWidget::updateLineEdit);
}

QString ReservationsWidget::text() const {
  return _form.lineEdit()->text();
}

void ReservationsWidget::setText(const QString& text) {
  _form.lineEdit()->setText(text);
}

// With 4 processors, the box ticked and 8000 of memory the text is "host.processors=4+,
// host.memory=8000". The plus belongs to the processor clause, so at 0 processors the box adds
// nothing.
void ReservationsWidget::updateLineEdit() {
  const QString all = _allProcessorsCheck->isChecked() ? QStringLiteral("+") : QString();
  QStringList clauses;
  if (_hostProcessorsSpin->value() > 0)
    clauses << QStringLiteral("host.processors=%1%2")
                   .arg(QString::number(_hostProcessorsSpin->value()), all);
  if (_hostMemorySpin->value() > 0)
    clauses << QStringLiteral("host.memory=%1").arg(_hostMemorySpin->value());
  setText(clauses.join(QStringLiteral(", ")));
}

// The controls take the text's values quietly: a rebuild half-way through would write the
// memory size the panel showed before.
void ReservationsWidget::setPanelFromText() {
  const QString line = text();
  // In "host.processors=4+" group 1 is "4" and group 2 is "+"; without a plus, group 2 is empty.
  // The greedy .* makes the last such clause count.
  static const QRegularExpression processors(
      QStringLiteral("^.*host\\.processors=(\\d+)(\\+)*.*$"));
  static const QRegularExpression memory(QStringLiteral("^.*host\\.memory=(\\d+).*$"));
  const QRegularExpressionMatch counted = processors.match(line);
  const QRegularExpressionMatch sized = memory.match(line);
  // The blockers last until the method returns, after which the controls signal again. The text
  // itself is left as typed.
  const QSignalBlocker blockProcessors(_hostProcessorsSpin);
  const QSignalBlocker blockAll(_allProcessorsCheck);
  const QSignalBlocker blockMemory(_hostMemorySpin);
  // A clause that is missing resets its control, so no value from an earlier text stays in the
  // panel.
  _hostProcessorsSpin->setValue(counted.hasMatch() ? reservedNumber(counted) : 0);
  _allProcessorsCheck->setChecked(counted.hasMatch() && !counted.captured(2).isEmpty());
  _hostMemorySpin->setValue(sized.hasMatch() ? reservedNumber(sized) : 0);
}

}  // namespace ui::widget
