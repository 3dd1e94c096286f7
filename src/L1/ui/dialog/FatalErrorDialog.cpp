/*
 * Builds the error window and the mail made from it. The constructor lays out the widgets,
 * composes the error text once and hands the log's path to the drag zone; the mail button then
 * turns the same text into a mailto link for the desktop's mail program. The link only names the
 * log file, so the user attaches it by dragging. For a fatal error the button reads Abort, yet the
 * dialog closes nothing but itself.
 */
#include "ui/dialog/FatalErrorDialog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "ui/widget/DragZoneWidget.h"
#include "version/Version.h"

namespace ui::dialog {
namespace {

namespace constants = config::constants;

QString logPath() {
  // Asked of the configuration at each use, so the drag zone keeps the path of construction time
  // while a report takes the current one.
  return config::InternalConfigManager::config(constants::configInternalKilnUILogPath);
}

// A query value in its encoded form, so that nothing in the text ('&', '#', '%') is read as
// part of the link's syntax.
QString queryValue(const QString& text) {
  // For example, "A&B" becomes "A%26B"; left alone, the ampersand would end the value there.
  return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

}  // namespace

FatalErrorDialog::FatalErrorDialog(const exception::KilnUIError& error, QWidget* parent)
    : QDialog(parent) {
  // Creates the widgets that the rest of the constructor fills; their pointers are null until
  // then.
  buildForm();

  QString message = tr("An error has occurred in KilnUI.");
  if (error.isFatal()) {
    message += tr("\n\nKiln will close immediately instead of running in an inconsistent state.\n");
    // Replaces the Close button set in buildForm(). Both have the reject role, so either one
    // closes the dialog through reject().
    _buttonBox->setStandardButtons(QDialogButtonBox::Abort);
  }
  _messageLabel->setText(message);

  _versionText = version::versionString();
  // The version is filled in before the error text is joined on, so a %1 inside that text stays as
  // it is.
  _details =
      QStringLiteral("KilnUI %1 Error:\n    ").arg(_versionText) + QString::fromUtf8(error.what());
  if (!error.furtherInformation().isEmpty())
    _details += QStringLiteral("\n\nFurther information:\n") + error.furtherInformation();
  // Plain text, so markup characters in an error message are shown and not interpreted.
  _errorText->setPlainText(_details);

  _logsDragZone->setDragFilenames({logPath()});
  connect(_emailButton, &QPushButton::clicked, this, &FatalErrorDialog::emailNow);
}

void FatalErrorDialog::buildForm() {
  setObjectName(QStringLiteral("FatalErrorDialog"));
  resize(888, 595);
  setMinimumSize(500, 350);
  setWindowTitle(tr("KilnUI: An error has occurred"));

  auto* grid = new QGridLayout(this);
  grid->setObjectName(QStringLiteral("gridLayout"));

  auto* groupBox = new QGroupBox(this);
  groupBox->setObjectName(QStringLiteral("groupBox"));
  groupBox->setFlat(true);
  groupBox->setMinimumHeight(200);
  auto* column = new QVBoxLayout(groupBox);
  column->setObjectName(QStringLiteral("verticalLayout"));

  _messageLabel = new QLabel(groupBox);
  _messageLabel->setObjectName(QStringLiteral("messageLabel"));
  _messageLabel->setWordWrap(true);
  column->addWidget(_messageLabel);

  _errorText = new QTextBrowser(groupBox);
  _errorText->setObjectName(QStringLiteral("errorText"));
  _errorText->setFrameShape(QFrame::NoFrame);
  _errorText->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  _errorText->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  _errorText->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  _errorText->setLineWrapMode(QTextEdit::WidgetWidth);
  column->addWidget(_errorText);

  // Has no parent until addLayout() below puts it into the column; its widgets get the group box
  // as parent at once.
  auto* dragGrid = new QGridLayout;
  dragGrid->setObjectName(QStringLiteral("gridLayout_2"));
  _logsDragLabel = new QLabel(tr("Drag the log from the arrow below into an email to %1.")
                                  .arg(constants::supportEmailAddress),
                              groupBox);
  _logsDragLabel->setObjectName(QStringLiteral("logsDragLabel"));
  dragGrid->addWidget(_logsDragLabel, 0, 0, 1, 3);

  _logsDragZone = new widget::DragZoneWidget(groupBox);
  _logsDragZone->setObjectName(QStringLiteral("logsDragZone"));
  _logsDragZone->setMinimumSize(50, 50);
  _logsDragZone->setMaximumSize(200, 200);
  dragGrid->addWidget(_logsDragZone, 2, 0);

  auto* buttonColumn = new QVBoxLayout;
  buttonColumn->setObjectName(QStringLiteral("verticalLayout_3"));
  // The stretching spacer takes the spare height and keeps the button at the bottom, beside the
  // drag zone.
  buttonColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  _emailButton = new QPushButton(tr("Send Report as Email"), groupBox);
  _emailButton->setObjectName(QStringLiteral("emailButton"));
  _emailButton->setToolTip(tr("Drag these log files to the email."));
  _emailButton->setAutoFillBackground(false);
  buttonColumn->addWidget(_emailButton);
  dragGrid->addLayout(buttonColumn, 2, 1);
  dragGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 2);
  column->addLayout(dragGrid);
  grid->addWidget(groupBox, 1, 0);

  _buttonBox = new QDialogButtonBox(this);
  _buttonBox->setObjectName(QStringLiteral("buttonBox"));
  _buttonBox->setOrientation(Qt::Horizontal);
  _buttonBox->setCenterButtons(false);
  _buttonBox->setStandardButtons(QDialogButtonBox::Close);
  grid->addWidget(_buttonBox, 4, 0);
  connect(_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

const QString& FatalErrorDialog::details() const {
  return _details;
}

QUrl FatalErrorDialog::reportUrl() const {
  const QString subject = QStringLiteral("KilnUI %1 Error:").arg(_versionText);
  // The path goes into the closing line alone: arg() applies to the literal before the join, so
  // percent signs in the details are untouched.
  const QString body =
      _details + QStringLiteral("\n\n--- Please attach the log file %1\n\n").arg(logPath());
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("subject"), queryValue(subject));
  query.addQueryItem(QStringLiteral("body"), queryValue(body));
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(constants::supportEmailAddress);
  url.setQuery(query);
  return url;
}

void FatalErrorDialog::emailNow() {
  QDesktopServices::openUrl(reportUrl());
}

}  // namespace ui::dialog
