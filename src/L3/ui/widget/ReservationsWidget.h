#pragma once

#include "ui/widget/LinePanelForm.h"
#include "ui/widget/Widget.h"

class QCheckBox;
class QSpinBox;

namespace ui::widget {

// The resources a job reserves on a worker: a text typed into a line, or written from a panel
// that offers a number of processors (or all of them) and an amount of memory.
class ReservationsWidget : public Widget {
  Q_OBJECT

 public:
  explicit ReservationsWidget(QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);

 signals:
  void textChanged(const QString& text);

 public slots:
  // The panel's clauses, in their fixed order, replace the whole text.
  void updateLineEdit();

 private:
  void setPanelFromText();

  QSpinBox* _hostMemorySpin;
  QSpinBox* _hostProcessorsSpin;
  QCheckBox* _allProcessorsCheck;
  LinePanelForm _form;
};

}  // namespace ui::widget
