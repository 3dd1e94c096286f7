/*
 * Runs the condition combo and the two value widgets that a subclass passes to buildRange. Any
 * change ends in updateSearch, which reads the values through the subclass's text methods and
 * emits the terms. In the other direction, set_ turns terms into bounds, picks the condition and
 * leaves the values to setBounds.
 */
#include "ui/widget/fieldtype/RangeTypeWidget.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include "model/filter/FilterTerms.h"
#include "ui/widget/fieldtype/util/ComputeRangeFromTerms.h"

namespace ui::widget::fieldtype {

RangeTypeWidget::RangeTypeWidget(const QStringList& conditions, int comboMinimumWidth)
    : _conditions(conditions), _comboMinimumWidth(comboMinimumWidth) {}

QFrame* RangeTypeWidget::buildRange(QWidget* from, QWidget* to) {
  QFrame* frame = editorFrame();
  // The cast holds because editorFrame installs a QHBoxLayout.
  auto* layout = static_cast<QHBoxLayout*>(frame->layout());
  _combo = new QComboBox(frame);
  _combo->addItems(_conditions);
  _combo->setMinimumWidth(_comboMinimumWidth);
  _combo->view()->setMinimumSize(100, 48);
  _and = new QLabel(QStringLiteral("and"), frame);
  _to = to;
  layout->addWidget(_combo);
  layout->addWidget(from);
  layout->addWidget(_and);
  layout->addWidget(to);
  layout->addStretch();
  // Connected after the items are added: the first one moves the index from -1 to 0, and the
  // handler would then use _and and _to before they are set.
  connect(_combo, &QComboBox::currentIndexChanged, this, [this](int condition) {
    _and->setHidden(condition != Between);
    _to->setHidden(condition != Between);
    updateSearch();
  });
  updateSearch();
  return frame;
}

void RangeTypeWidget::updateSearch() {
  if (!_combo) return;
  const QMap<QString, QString> codes = model::filter::getFilterTerms();
  const QString atLeast = codes.value(QStringLiteral("UI_FILTER_COLUMN_GREATER_OR_EQUAL_TO"));
  const QString atMost = codes.value(QStringLiteral("UI_FILTER_COLUMN_LESS_OR_EQUAL_TO"));
  // Between with 3 and 8 gives at least 3 and at most 8; AtMost with 3 gives at most 3 alone.
  QList<QString> terms{(_combo->currentIndex() == AtMost ? atMost : atLeast) + fromText()};
  // The condition decides, not whether the popup is on screen yet.
  if (!_to->isHidden()) terms.append(atMost + toText());
  emit searchUpdated(terms);
}

void RangeTypeWidget::set_(const QList<model::Term>& terms) {
  if (!_combo) return;
  int lower = 0, upper = 0;
  bool hasLower = false, hasUpper = false;
  fieldtype::computeRangeFromTerms(terms, lower, upper, hasLower, hasUpper);
  // Terms without a bound leave the editor as it is.
  if (!hasLower && !hasUpper) return;
  setCondition(hasLower && hasUpper ? Between : (hasUpper ? AtMost : AtLeast));
  setBounds(lower, upper, hasLower, hasUpper);
}

void RangeTypeWidget::setBounds(int, int, bool, bool) {}

void RangeTypeWidget::setCondition(int condition) {
  // A changed index runs the combo's handler, which shows or hides "to" and reports the terms.
  _combo->setCurrentIndex(condition);
}

}  // namespace ui::widget::fieldtype
