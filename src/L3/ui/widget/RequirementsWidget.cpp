/*
 * Keeps a requirements expression in a line edit and offers a panel that can write or read it. A
 * change to a panel control goes to updateLineEdit, which composes the clauses and sets the line.
 * The line's textChanged then emits the widget's own signal and calls valueDidChange, so typed and
 * composed text take the same way out. In the other direction, the form's button runs
 * setPanelFromText, which looks for the known clauses in the text.
 */
#include "ui/widget/RequirementsWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace ui::widget {

namespace {

// Written into the text as it stands, but compared with white space removed, so the spacing of a
// typed clause does not matter.
const QString oneOfAKindClause = QStringLiteral("not(job.kind in host.duty.kind)");
const QString emptyWorkerClause = QStringLiteral("host.processors.used=0");

QString withoutWhiteSpace(QString text) {
  static const QRegularExpression space(QStringLiteral("\\s"));
  return text.remove(space);
}

}  // namespace

RequirementsWidget::RequirementsWidget(QWidget* parent)
    : Widget(parent),
      _form(this, buildForm(QStringLiteral("RequirementsWidget"), QSize(400, 20), tr("Form")),
            LinePanelForm::gridPanel(this), QStringLiteral("requirementsFrame")) {
  QWidget* panel = _form.panel();
  // The cast is unchecked: the panel's layout must be a QGridLayout.
  auto* grid = static_cast<QGridLayout*>(panel->layout());
  LinePanelForm::addLabel(grid, QStringLiteral("label"), tr("host.os"), 0, 0);
  _hostOsCombo = new QComboBox(panel);
  _hostOsCombo->setObjectName(QStringLiteral("hostOsCombo"));
  _hostOsCombo->addItems(
      {QString(), QStringLiteral("winnt"), QStringLiteral("osx"), QStringLiteral("linux")});
  grid->addWidget(_hostOsCombo, 0, 1);
  LinePanelForm::addLabel(grid, QStringLiteral("label_2"), tr("Only 1 of a \"kind\" job"), 1, 0);
  _oneOfAKindCheck = new QCheckBox(panel);
  _oneOfAKindCheck->setObjectName(QStringLiteral("oneOfAKindCheck"));
  grid->addWidget(_oneOfAKindCheck, 1, 1);
  LinePanelForm::addLabel(grid, QStringLiteral("label_3"), tr("Only start on an empty worker"), 2,
                          0);
  _onlyStartOnEmptyWorkerCheck = new QCheckBox(panel);
  _onlyStartOnEmptyWorkerCheck->setObjectName(QStringLiteral("onlyStartOnEmptyWorkerCheck"));
  grid->addWidget(_onlyStartOnEmptyWorkerCheck, 2, 1);
  // With this policy a right click on a control is left to its parent widget.
  for (QWidget* control : std::initializer_list<QWidget*>{_hostOsCombo, _oneOfAKindCheck,
                                                          _onlyStartOnEmptyWorkerCheck})
    control->setContextMenuPolicy(Qt::NoContextMenu);

  connect(_form.lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
    emit textChanged(text);
    valueDidChange();
  });
  _form.connectButton(this, [this] { setPanelFromText(); });
  connect(_hostOsCombo, &QComboBox::currentTextChanged, this, &RequirementsWidget::updateLineEdit);
  connect(_oneOfAKindCheck, &QCheckBox::stateChanged, this, &RequirementsWidget::updateLineEdit);
  connect(_onlyStartOnEmptyWorkerCheck, &QCheckBox::stateChanged, this,
          &RequirementsWidget::updateLineEdit);
}

QString RequirementsWidget::text() const {
  return _form.lineEdit()->text();
}

// Setting the text already shown emits nothing, because the line edit signals real changes.
void RequirementsWidget::setText(const QString& text) {
  _form.lineEdit()->setText(text);
}

// With linux chosen and the first box ticked the text becomes "host.os=linux && not(job.kind in
// host.duty.kind)". With nothing chosen it becomes empty.
void RequirementsWidget::updateLineEdit() {
  QStringList clauses;
  if (!_hostOsCombo->currentText().isEmpty())
    clauses << QStringLiteral("host.os=%1").arg(_hostOsCombo->currentText());
  if (_oneOfAKindCheck->isChecked()) clauses << oneOfAKindClause;
  if (_onlyStartOnEmptyWorkerCheck->isChecked()) clauses << emptyWorkerClause;
  setText(clauses.join(QStringLiteral(" && ")));
}

// Each control that changes here rewrites the text through updateLineEdit, so the text keeps
// what was typed only while the panel agrees with it.
void RequirementsWidget::setPanelFromText() {
  // Both copies are taken before a control changes, so the later checks still read the original
  // text after updateLineEdit has rewritten the line.
  const QString compact = withoutWhiteSpace(text());
  // "host.os = linux && a=1" is compacted to "host.os=linux&&a=1" and then split to "host.os=linux
  // a=1", so that \S+ stops after "linux". The leading .* is greedy, so the last host.os clause
  // counts when there are several.
  const QString clauses = QString(compact).replace(QStringLiteral("&&"), QStringLiteral(" "));
  static const QRegularExpression os(QStringLiteral("^.*host\\.os=(\\S+).*$"));
  const QRegularExpressionMatch named = os.match(clauses);
  if (named.hasMatch()) {
    // MatchFixedString ignores case, so "Linux" finds "linux". Index 0 is the blank entry and -1
    // means not found, and neither changes the selection.
    const int found = _hostOsCombo->findText(named.captured(1), Qt::MatchFixedString);
    if (found > 0) _hostOsCombo->setCurrentIndex(found);
  }
  _oneOfAKindCheck->setChecked(compact.contains(withoutWhiteSpace(oneOfAKindClause)));
  static const QRegularExpression empty(QStringLiteral("^.*host\\.processors\\.used=0.*$"));
  _onlyStartOnEmptyWorkerCheck->setChecked(empty.match(clauses).hasMatch());
}

}  // namespace ui::widget
