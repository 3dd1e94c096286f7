#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QVBoxLayout;

namespace ui::dialog {

// A modeless "Please wait..." window shown for the lifetime of a scope. Pending events run once
// after showing (so it paints) and once after closing.
class ScopedMessageDialog : public QDialog {
  Q_OBJECT

 public:
  ScopedMessageDialog(const QString& message, QWidget* parent = nullptr);
  ~ScopedMessageDialog() override;

  QLabel* messageText() const { return _messageText; }

 private:
  QVBoxLayout* _verticalLayout = nullptr;
  QLabel* _messageText = nullptr;
};

}  // namespace ui::dialog
