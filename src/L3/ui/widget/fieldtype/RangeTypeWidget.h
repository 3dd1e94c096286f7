#pragma once

#include <QPointer>
#include <QStringList>

#include "ui/widget/fieldtype/FieldTypeWidget.h"

class QComboBox;
class QLabel;

namespace ui::widget::fieldtype {

// What the integer and date editors share: a condition combo (between, at most, at least), a
// "from" and a "to" value with "and" between them, the "to" shown for "between" only, and the
// one or two ordering terms they give.
class RangeTypeWidget : public FieldTypeWidget {
  Q_OBJECT

 public:
  enum Condition { Between = 0, AtMost = 1, AtLeast = 2 };

  void set_(const QList<model::Term>& terms) override;
  // Recomputes the terms and reports them.
  void updateSearch();

 protected:
  RangeTypeWidget(const QStringList& conditions, int comboMinimumWidth);

  // The frame with the combo, from, "and", to and a stretch; reports the first terms.
  QFrame* buildRange(QWidget* from, QWidget* to);
  virtual QString fromText() const = 0;
  virtual QString toText() const = 0;
  // After set_ picked the condition for these bounds.
  virtual void setBounds(int lower, int upper, bool hasLower, bool hasUpper);

 private:
  void setCondition(int condition);

  QStringList _conditions;
  int _comboMinimumWidth;
  QPointer<QComboBox> _combo;
  QPointer<QLabel> _and;
  QPointer<QWidget> _to;
};

}  // namespace ui::widget::fieldtype
