#pragma once

#include "ui/widget/Widget.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ui::widget {

// The dependencies of a job as one text of entries "event-scope-job id" joined by ",": a line
// the user may edit freely, and an add row that composes one entry and appends it once.
class DependencyWidget : public Widget {
  Q_OBJECT

 public:
  explicit DependencyWidget(QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);

 signals:
  void textChanged(const QString& text);

 private:
  void showAddRow(bool adding);
  void appendEntry();

  QFrame* _textViewFrame;
  QLineEdit* _dependencyText;
  QPushButton* _addDependencyButton;
  QFrame* _addDependencyFrame;
  QComboBox* _eventCombo;
  QComboBox* _scopeCombo;
  QLineEdit* _jobIdText;
  QToolButton* _cancelAddDependencyButton;
  QToolButton* _acceptAddDependencyButton;
};

}  // namespace ui::widget
