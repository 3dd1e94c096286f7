/*
 * Supplies the date-time side of the range editor: it builds the two edits, hands them to
 * buildRange, and gives their moments as text when the base class composes the terms. A change in
 * either edit leads back to the base class, which reports the terms anew.
 */
#include "ui/widget/fieldtype/DateTypeWidget.h"

#include <QDateTimeEdit>

#include "util/Clock.h"
#include "util/DateText.h"

namespace ui::widget::fieldtype {
namespace {

QDateTimeEdit* dateTimeEdit(const QDateTime& moment) {
  auto* edit = new QDateTimeEdit(moment);
  edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd hh:mm:ss ap"));
  edit->setCalendarPopup(true);
  return edit;
}

}  // namespace

DateTypeWidget::DateTypeWidget()
    : RangeTypeWidget(
          {QStringLiteral("Between"), QStringLiteral("Before"), QStringLiteral("After")}, 80) {}

QFrame* DateTypeWidget::buildWidget_(const QString&, const QVariant&, const QVariant&) {
  // Read once so both edits start from the same moment: at 14:30 the range runs from 00:00 to
  // 14:30 of that day.
  const QDateTime now = util::Clock::now();
  _from = dateTimeEdit(QDateTime(now.date(), QTime(0, 0)));
  _to = dateTimeEdit(now);
  connect(_from, &QDateTimeEdit::dateTimeChanged, this,
          qOverload<QDateTime>(&DateTypeWidget::updateSearch));
  connect(_to, &QDateTimeEdit::dateTimeChanged, this,
          qOverload<QDateTime>(&DateTypeWidget::updateSearch));
  return buildRange(_from, _to);
}

std::shared_ptr<FieldTypeWidget> DateTypeWidget::create_() const {
  return std::make_shared<DateTypeWidget>();
}

// The argument is there to match the signal; the edits are read afresh through fromText and
// toText.
void DateTypeWidget::updateSearch(QDateTime) {
  RangeTypeWidget::updateSearch();
}

QString DateTypeWidget::fromText() const {
  return util::formatDateTimeWithSeconds(_from->dateTime());
}

QString DateTypeWidget::toText() const {
  return util::formatDateTimeWithSeconds(_to->dateTime());
}

}  // namespace ui::widget::fieldtype
