/*
 * Starts a child process when the dialog is shown and turns its signals into text and button
 * state. Output chunks go through one stateful decoder into the text browser while the process
 * runs. A normal end, a failed start and a missing script each add their own message where there
 * is one and then meet in finish(), which makes the button box usable again. The operation and the
 * command are read at the moment of showing, so setting them later affects only the next run.
 */
#include "ui/dialog/DatabaseAdminDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "config/Constants.h"
#include "platform/SystemInfo.h"

namespace ui::dialog {

DatabaseAdminDialog::DatabaseAdminDialog(QWidget* parent)
    : QDialog(parent),
      _program(QStringLiteral("python3")),
      _script(platform::SystemInfo::databaseScriptLocation()) {
  setObjectName(QStringLiteral("DatabaseAdminDialog"));
  _verticalLayout = new QVBoxLayout(this);
  _verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  _titleLabel = new QLabel(this);
  _titleLabel->setObjectName(QStringLiteral("titleLabel"));
  _titleLabel->setMaximumHeight(100);
  _verticalLayout->addWidget(_titleLabel);
  _detailsFrame = new QFrame(this);
  _detailsFrame->setObjectName(QStringLiteral("detailsFrame"));
  _detailsFrame->setFrameShape(QFrame::StyledPanel);
  _detailsFrame->setFrameShadow(QFrame::Raised);
  _gridLayout2 = new QGridLayout(_detailsFrame);
  _gridLayout2->setObjectName(QStringLiteral("gridLayout_2"));
  _gridLayout2->setContentsMargins(0, 0, 0, 0);
  _gridLayout2->setSpacing(0);
  _textBrowser = new QTextBrowser(_detailsFrame);
  _textBrowser->setObjectName(QStringLiteral("textBrowser"));
  _textBrowser->setReadOnly(true);
  _gridLayout2->addWidget(_textBrowser, 0, 0);
  _verticalLayout->addWidget(_detailsFrame);
  _buttonBox = new QDialogButtonBox(this);
  _buttonBox->setObjectName(QStringLiteral("buttonBox"));
  _buttonBox->setOrientation(Qt::Horizontal);
  _buttonBox->setStandardButtons(QDialogButtonBox::Close);
  _buttonBox->setEnabled(false);
  _verticalLayout->addWidget(_buttonBox);
  connect(_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  setWindowTitle(tr("Database Admin"));
  _titleLabel->setText(tr("Database Admin"));

  connect(&_process, &QProcess::readyReadStandardOutput, this, &DatabaseAdminDialog::readOutput);
  connect(&_process, &QProcess::finished, this, &DatabaseAdminDialog::scriptFinished);
  // Only a failed start is handled here, because QProcess does not emit finished() for it. A crash
  // emits both signals and is reported by scriptFinished(), so handling it here too would report
  // it twice.
  connect(&_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) scriptFailedToStart();
  });
}

DatabaseAdminDialog::~DatabaseAdminDialog() {
  // The handlers touch widgets that are gone by the time the member's destructor ends the child.
  _process.disconnect(this);
  if (_process.state() != QProcess::NotRunning) {
    _process.kill();
    _process.waitForFinished();
  }
}

void DatabaseAdminDialog::setOperationArgument(const QString& operation) {
  _operation = operation;
}

void DatabaseAdminDialog::setCommand(const QString& program, const QString& script) {
  _program = program;
  _script = script;
}

void DatabaseAdminDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Hiding and showing the dialog during a run keeps that run, since a QProcess cannot start a
  // second child while one is active.
  if (_process.state() != QProcess::NotRunning) return;
  _titleLabel->setText(tr("Running checks"));
  _buttonBox->setEnabled(false);
  // Drops an incomplete character that the output of an earlier run may have ended with, so that
  // it does not spoil the first one of this run.
  _decoder.resetState();
  // The interpreter would only say it cannot open the file, under an exit code.
  if (!QFileInfo(_script).isFile()) {
    _textBrowser->append(tr("The check script %1 does not exist.").arg(_script));
    finish();
    return;
  }
  // The suffix goes on a local copy. Added to _program itself, it would grow with each showing:
  // python3.exe, then python3.exe.exe.
  QString program = _program;
  if (platform::SystemInfo::os() == config::constants::stringPlatformWindows)
    program += QLatin1String(".exe");
  _process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  _process.start(program, {_script, _operation}, QIODevice::ReadWrite);
}

// A chunk may end inside a UTF-8 character; the decoder keeps the first bytes and completes the
// character with the next chunk. One line break at most is cut, the line feed before the carriage
// return: "ok\r\n" becomes "ok", while "ok\n\n" keeps one break.
void DatabaseAdminDialog::readOutput() {
  QString text = _decoder.decode(_process.readAllStandardOutput());
  // A printed line ends in a line break, which would leave an empty paragraph after it.
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
  _textBrowser->append(text);
}

void DatabaseAdminDialog::scriptFinished(int exitCode, QProcess::ExitStatus status) {
  // Output still unread has to be shown before the message about the end. The check avoids
  // appending an empty paragraph when there is none.
  if (_process.bytesAvailable() > 0) readOutput();
  // Tested before the exit code, which has no meaning after a crash.
  if (status == QProcess::CrashExit)
    _textBrowser->append(tr("The check script ended abnormally."));
  else if (exitCode != 0)
    _textBrowser->append(tr("The check script failed with exit code %1.").arg(exitCode));
  finish();
}

void DatabaseAdminDialog::scriptFailedToStart() {
  _textBrowser->append(
      tr("Could not start %1: %2").arg(_process.program(), _process.errorString()));
  finish();
}

void DatabaseAdminDialog::finish() {
  _titleLabel->setText(tr("Finished checks"));
  _buttonBox->setEnabled(true);
}

}  // namespace ui::dialog
