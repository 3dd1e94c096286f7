#pragma once

#include <QDateTime>
#include <QPointer>

#include "ui/widget/fieldtype/RangeTypeWidget.h"

class QDateTimeEdit;

namespace ui::widget::fieldtype {

// Two date-time edits, "Between", "Before" or "After" the "from" moment; moments are written as
// the lists show them, so the comparators read them back.
class DateTypeWidget : public RangeTypeWidget {
  Q_OBJECT

 public:
  DateTypeWidget();

  QFrame* buildWidget_(const QString& title, const QVariant& first,
                       const QVariant& second) override;
  std::shared_ptr<FieldTypeWidget> create_() const override;

 public slots:
  void updateSearch(QDateTime);

 protected:
  QString fromText() const override;
  QString toText() const override;

 private:
  QPointer<QDateTimeEdit> _from;
  QPointer<QDateTimeEdit> _to;
};

}  // namespace ui::widget::fieldtype
