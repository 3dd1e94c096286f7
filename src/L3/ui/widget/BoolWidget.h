#pragma once

#include <QVariant>

#include "ui/widget/Widget.h"

class QCheckBox;

namespace ui::widget {

// A check box whose value is a bool or, with the bool map on, one of two texts.
class BoolWidget : public Widget {
  Q_OBJECT

 public:
  explicit BoolWidget(QWidget* parent = nullptr);

  // The map text of the state when the map is on, else the state.
  QVariant value() const;
  bool isChecked() const;
  void setText(const QString& text);
  void setUseBoolMap(bool use);
  void setBoolMapStrings(const QString& trueText, const QString& falseText);
  bool usesBoolMap() const { return _useBoolMap; }
  const QString& trueText() const { return _trueText; }
  const QString& falseText() const { return _falseText; }
  QCheckBox* checkBox() const { return _checkBox; }

 public slots:
  void setChecked(bool value);

 signals:
  void valueChanged(bool value);

 private:
  QCheckBox* _checkBox;
  QString _trueText;
  QString _falseText;
  bool _useBoolMap = false;
};

}  // namespace ui::widget
