#include "ui/widget/SelectorStringWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "logging/LogManager.h"
#include "util/python/Conversion.h"
#include "util/python/Pybind.h"
#include "util/python/PythonLock.h"

namespace ui::widget {

namespace {

// The selector's result when it is a list or tuple of texts; a raise (its traceback goes to
// Python's error stream) or any other result gives no choices.
QStringList selectorChoices(const PythonQtObjectPtr& selector) {
  QStringList choices;
  bool readable = true;
  {
    util::python::PythonLock lock;
    if (!lock.held()) return {};
    util::python::setHadError(false);
    try {
      const py::object result = py::reinterpret_borrow<py::object>(selector.object())();
      readable = py::isinstance<py::list>(result) || py::isinstance<py::tuple>(result);
      if (readable) {
        for (py::handle item : result) {
          readable = readable && PyUnicode_Check(item.ptr());
          if (readable) choices << util::python::toQString(item);
        }
      }
    } catch (...) {
      util::python::printError();
      return {};
    }
  }
  if (readable) return choices;
  KILN_LOG(config::constants::logLevelWarning,
           QStringLiteral("A selector returned something other than a list of texts"));
  return {};
}

// The values the text names: white space is left out of text and separator, and runs of the
// separator count as one. A separator of white space only cuts at runs of white space.
QStringList chosenValues(const QString& text, const QString& separator) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QString cut = QString(separator).remove(blanks);
  if (cut.isEmpty()) return text.split(blanks, Qt::SkipEmptyParts);
  return QString(text).remove(blanks).split(cut, Qt::SkipEmptyParts, Qt::CaseSensitive);
}

QTableWidget* valueTable(QWidget* parent) {
  auto* table = new QTableWidget(parent);
  table->setColumnCount(2);
  table->setFrameShape(QFrame::NoFrame);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setShowGrid(false);
  table->setWordWrap(false);
  table->setCornerButtonEnabled(false);
  table->horizontalHeader()->setVisible(false);
  table->verticalHeader()->setVisible(false);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

}  // namespace

SelectorStringWidget::SelectorStringWidget(const PythonQtObjectPtr& selector,
                                           const QString& separator, QWidget* parent)
    : Widget(parent),
      _selector(selector),
      _separator(separator),
      _valueTable(valueTable(this)),
      _form(this, buildForm(QStringLiteral("SelectorStringWidget"), QSize(400, 20), tr("Form")),
            _valueTable, QStringLiteral("valueTable")) {
  // Without a selector there is nothing to choose from; a press would only fail.
  _form.selectButton()->setEnabled(!_selector.isNull());
  connect(_form.lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
    emit textChanged(text);
    valueDidChange();
  });
  _form.connectButton(this, [this] { fillTable(); });
}

SelectorStringWidget::~SelectorStringWidget() = default;

void SelectorStringWidget::setMultiSelect(bool multiSelect) {
  _multiSelect = multiSelect;
}

QString SelectorStringWidget::text() const {
  return _form.lineEdit()->text();
}

void SelectorStringWidget::setText(const QString& text) {
  _form.lineEdit()->setText(text);
}

void SelectorStringWidget::toggleTable() {
  _form.toggle([this] { fillTable(); });
}

void SelectorStringWidget::clearTable() {
  // The old buttons go with their rows; unhooked first, so their last toggles write nothing.
  if (_buttons) {
    for (QAbstractButton* button : _buttons->buttons()) button->disconnect(this);
    delete _buttons;
    _buttons = nullptr;
  }
  _valueTable->setRowCount(0);
}

// Every row is filled and ticked before any toggle is connected, so opening leaves the text as
// it is. With radio buttons only the first named choice is ticked.
void SelectorStringWidget::fillTable() {
  clearTable();
  EBZ_ASSERT(!_selector.isNull(), QStringLiteral("Invalid selector"));
  const QStringList choices = selectorChoices(_selector);
  const QStringList chosen = chosenValues(text(), _separator);
  _buttons = new QButtonGroup(this);
  _buttons->setExclusive(!_multiSelect);
  _valueTable->setRowCount(static_cast<int>(choices.size()));
  bool ticked = false;
  for (int row = 0; row < choices.size(); ++row) {
    const QString& choice = choices.at(row);
    QAbstractButton* button =
        _multiSelect ? static_cast<QAbstractButton*>(new QCheckBox()) : new QRadioButton();
    const bool named = std::any_of(chosen.cbegin(), chosen.cend(), [&choice](const QString& value) {
      return value.compare(choice, Qt::CaseInsensitive) == 0;
    });
    if (named && (_multiSelect || !ticked)) {
      button->setChecked(true);
      ticked = true;
    }
    _buttons->addButton(button);
    _valueTable->setCellWidget(row, 0, button);
    auto* label = new QLabel(choice);
    label->setTextFormat(Qt::PlainText);
    _valueTable->setCellWidget(row, 1, label);
  }
  for (QAbstractButton* button : _buttons->buttons())
    connect(button, &QAbstractButton::toggled, this, &SelectorStringWidget::rebuildText);
  _valueTable->resizeColumnsToContents();
  _valueTable->resizeRowsToContents();
}

void SelectorStringWidget::rebuildText() {
  QStringList ticked;
  for (int row = 0; row < _valueTable->rowCount(); ++row) {
    const auto* button = qobject_cast<QAbstractButton*>(_valueTable->cellWidget(row, 0));
    const auto* label = qobject_cast<QLabel*>(_valueTable->cellWidget(row, 1));
    if (button && label && button->isChecked()) ticked << label->text();
  }
  setText(ticked.join(_separator));
}

}  // namespace ui::widget
