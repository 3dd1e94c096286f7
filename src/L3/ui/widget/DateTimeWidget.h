#pragma once

#include <QDateTime>

#include "ui/widget/Widget.h"

class QDateTimeEdit;

namespace ui::widget {

// Edits a local date and time; a new editor shows five minutes from now.
class DateTimeWidget : public Widget {
  Q_OBJECT

 public:
  explicit DateTimeWidget(QWidget* parent = nullptr);

  // An invalid date-time leaves the editor as it is.
  void setDateTime(const QDateTime& dateTime);
  QDateTime dateTime() const;
  QDateTimeEdit* dateTimeEdit() const { return _edit; }

  // Five minutes from now on the application clock.
  static QDateTime soon();

 signals:
  void dateTimeChanged(const QDateTime& dateTime);

 private:
  QDateTimeEdit* _edit;
};

}  // namespace ui::widget
