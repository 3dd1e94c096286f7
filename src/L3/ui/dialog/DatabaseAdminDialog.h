#pragma once

#include <QDialog>
#include <QProcess>
#include <QString>
#include <QStringDecoder>

class QDialogButtonBox;
class QFrame;
class QGridLayout;
class QLabel;
class QShowEvent;
class QTextBrowser;
class QVBoxLayout;

namespace ui::dialog {

// Runs the farm database check script with one operation ("all", "ghost-workers", ...) each time
// the dialog is shown and shows what it prints, a paragraph per chunk as it arrives. Close is
// usable once the script has ended or could not be started; how it ended is said under its
// output when it did not end well, and a missing script with its path. Standard error is not
// shown. Destroying the dialog ends a script still running.
class DatabaseAdminDialog : public QDialog {
  Q_OBJECT

 public:
  explicit DatabaseAdminDialog(QWidget* parent = nullptr);
  ~DatabaseAdminDialog() override;

  // Set before the dialog is shown.
  void setOperationArgument(const QString& operation);
  const QString& operationArgument() const { return _operation; }
  // The interpreter (found through the search path) and the script; the platform's by default.
  void setCommand(const QString& program, const QString& script);

  QLabel* titleLabel() const { return _titleLabel; }
  QTextBrowser* textBrowser() const { return _textBrowser; }
  QDialogButtonBox* buttonBox() const { return _buttonBox; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void readOutput();
  void scriptFinished(int exitCode, QProcess::ExitStatus status);
  void scriptFailedToStart();
  void finish();

  QString _operation;
  QString _program;
  QString _script;
  QProcess _process;
  QStringDecoder _decoder{QStringDecoder::Utf8};
  QVBoxLayout* _verticalLayout = nullptr;
  QLabel* _titleLabel = nullptr;
  QFrame* _detailsFrame = nullptr;
  QGridLayout* _gridLayout2 = nullptr;
  QTextBrowser* _textBrowser = nullptr;
  QDialogButtonBox* _buttonBox = nullptr;
};

}  // namespace ui::dialog
