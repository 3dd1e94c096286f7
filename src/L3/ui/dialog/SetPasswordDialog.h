#pragma once

#include <QDialog>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace ui::dialog {

// Stores the login user's Windows password, with a domain, on the farm. The password leaves the
// process only encrypted with the farm's password key, and without a key it is not sent at all.
// It is never shown, logged or kept: the field is emptied whenever the dialog closes.
class SetPasswordDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SetPasswordDialog(QWidget* parent = nullptr);

  QLineEdit* domainEdit() const { return domainEdit_; }
  QLineEdit* passwordEdit() const { return passwordEdit_; }
  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void setPassword();

  QVBoxLayout* verticalLayout_ = nullptr;
  QGridLayout* gridLayout_ = nullptr;
  QHBoxLayout* horizontalLayout_ = nullptr;
  QLineEdit* domainEdit_ = nullptr;
  QLineEdit* passwordEdit_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QPushButton* okButton_ = nullptr;
};

}  // namespace ui::dialog
