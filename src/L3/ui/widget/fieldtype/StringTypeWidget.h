#pragma once

#include <QPointer>

#include "ui/widget/fieldtype/FieldTypeWidget.h"

class QLineEdit;

namespace ui::widget::fieldtype {

// A line edit; every piece of its text between term separators (blanks around them dropped)
// becomes one contains term.
class StringTypeWidget : public FieldTypeWidget {
  Q_OBJECT

 public:
  using FieldTypeWidget::FieldTypeWidget;

  QFrame* buildWidget_(const QString& title, const QVariant& first,
                       const QVariant& second) override;
  std::shared_ptr<FieldTypeWidget> create_() const override;
  void set_(const QList<model::Term>& terms) override;

 private:
  void updateSearch(const QString& text);

  QPointer<QLineEdit> _edit;
};

}  // namespace ui::widget::fieldtype
