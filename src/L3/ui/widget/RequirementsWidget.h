#pragma once

#include "ui/widget/LinePanelForm.h"
#include "ui/widget/Widget.h"

class QCheckBox;
class QComboBox;

namespace ui::widget {

// A job's worker requirements: an expression typed into a line, or written from a panel that
// offers an operating system, one job of a kind per worker and only empty workers.
class RequirementsWidget : public Widget {
  Q_OBJECT

 public:
  explicit RequirementsWidget(QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);

 signals:
  void textChanged(const QString& text);

 public slots:
  // The panel's clauses, in their fixed order, replace the whole text.
  void updateLineEdit();

 private:
  void setPanelFromText();

  QComboBox* _hostOsCombo;
  QCheckBox* _oneOfAKindCheck;
  QCheckBox* _onlyStartOnEmptyWorkerCheck;
  LinePanelForm _form;
};

}  // namespace ui::widget
