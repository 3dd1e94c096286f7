#pragma once

#include <QDialog>
#include <QString>

#include "exception/KilnUIError.h"

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTextBrowser;

namespace ui::widget {
class DragZoneWidget;
}

namespace ui::dialog {

// Shows a caught error with a prepared e-mail report and the log file ready to drag into it.
// Whether the application ends afterwards is the caller's decision.
class FatalErrorDialog : public QDialog {
  Q_OBJECT

 public:
  FatalErrorDialog(const exception::KilnUIError& error, QWidget* parent = nullptr);

  // The error text shown, which the report's body repeats.
  const QString& details() const;
  // The report to the support address: subject, the details and a request for the log file.
  QUrl reportUrl() const;

 public slots:
  // Opens the report in the user's mail program.
  void emailNow();

 private:
  void buildForm();

  QLabel* _messageLabel = nullptr;
  QTextBrowser* _errorText = nullptr;
  QLabel* _logsDragLabel = nullptr;
  widget::DragZoneWidget* _logsDragZone = nullptr;
  QPushButton* _emailButton = nullptr;
  QDialogButtonBox* _buttonBox = nullptr;
  QString _versionText;  // worked out once: it may look the supervisor's name up
  QString _details;
};

}  // namespace ui::dialog
