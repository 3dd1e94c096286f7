/*
 * Wraps a date-time editor so that a change of its value goes out both as the widget's own signal
 * and through the base class's change hook.
 */
#include "ui/widget/DateTimeWidget.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>

#include "util/Clock.h"

namespace ui::widget {

DateTimeWidget::DateTimeWidget(QWidget* parent) : Widget(parent) {
  QHBoxLayout* layout = buildForm(QStringLiteral("DateTimeWidget"), QSize(400, 25), tr("Form"));
  _edit = new QDateTimeEdit(this);
  // Keeps its own context menu (copy, paste, step): no addControl.
  _edit->setObjectName(QStringLiteral("dateTime"));
  layout->addWidget(_edit);
  _edit->setDateTime(soon());
  // Connected after the starting value is set, so construction reports no change; later calls of
  // setDateTime that alter the value do.
  connect(_edit, &QDateTimeEdit::dateTimeChanged, this, [this] {
    emit dateTimeChanged(_edit->dateTime());
    valueDidChange();
  });
}

void DateTimeWidget::setDateTime(const QDateTime& dateTime) {
  _edit->setDateTime(dateTime);
}

QDateTime DateTimeWidget::dateTime() const {
  return _edit->dateTime();
}

QDateTime DateTimeWidget::soon() {
  return util::Clock::now().addSecs(300);
}

}  // namespace ui::widget
