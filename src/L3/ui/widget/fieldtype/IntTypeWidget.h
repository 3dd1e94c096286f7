#pragma once

#include <QPointer>

#include "ui/widget/fieldtype/RangeTypeWidget.h"

class QSpinBox;

namespace ui::widget::fieldtype {

// Two spin boxes (0 to 99999999): "Between (or Equal)", "Less Than (or Equal)" or "Greater Than
// (or Equal)" the "from" value.
class IntTypeWidget : public RangeTypeWidget {
  Q_OBJECT

 public:
  IntTypeWidget();

  QFrame* buildWidget_(const QString& title, const QVariant& first,
                       const QVariant& second) override;
  std::shared_ptr<FieldTypeWidget> create_() const override;

 public slots:
  void updateSearch(int);

 protected:
  QString fromText() const override;
  QString toText() const override;
  void setBounds(int lower, int upper, bool hasLower, bool hasUpper) override;

 private:
  QPointer<QSpinBox> _from;
  QPointer<QSpinBox> _to;
};

}  // namespace ui::widget::fieldtype
