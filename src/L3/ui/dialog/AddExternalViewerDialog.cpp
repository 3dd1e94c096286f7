/*
 * Lets the user enter or change an external viewer's name, executable and argument template. Both
 * constructors run init, which creates the form and connects it; the second then fills in the
 * given texts. From there the widgets hold the state: the getters read straight from them, and
 * each text change has refuseSeparator look at all three fields and switch OK on or off. The
 * executable can also come from a file dialog, and template variables are inserted from a menu
 * beside the arguments.
 */
#include "ui/dialog/AddExternalViewerDialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/SystemInfo.h"
#include "type/ExternalViewer.h"
#include "ui/widget/FileSystemBrowseWidget.h"
#include "ui/widget/IPathDialogs.h"

namespace ui::dialog {

AddExternalViewerDialog::AddExternalViewerDialog(QWidget* parent) : QDialog(parent) {
  init();
}

AddExternalViewerDialog::AddExternalViewerDialog(const QString& name, const QString& executable,
                                                 const QString& commandLine, QWidget* parent)
    : QDialog(parent) {
  // init has to come first: it creates the fields, and its connections make refuseSeparator check
  // the texts set here as well as typed ones.
  init();
  nameEdit_->setText(name);
  executableEdit_->setText(executable);
  commandLineText_->setPlainText(commandLine);
}

const QStringList& AddExternalViewerDialog::templateVariables() {
  // Names are kept without braces; insertVariable adds them. init builds one menu action per name
  // in this order, so a name added here appears in the menu without further changes.
  static const QStringList variables{QStringLiteral("FRAME_PATH"),
                                     QStringLiteral("FRAME_FILEPATH"),
                                     QStringLiteral("FRAME_HASHED_FILEPATH"),
                                     QStringLiteral("FRAME_PADDED_HASH_FILEPATH"),
                                     QStringLiteral("FRAME_FILENAME"),
                                     QStringLiteral("FRAME_BASENAME"),
                                     QStringLiteral("FRAME_EXTENSION"),
                                     QStringLiteral("FRAME_START"),
                                     QStringLiteral("FRAME_END")};
  return variables;
}

void AddExternalViewerDialog::init() {
  setObjectName(QStringLiteral("AddExternalViewerDialog"));
  resize(556, 184);
  setWindowTitle(tr("External Viewer"));
  auto* verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  auto* grid = new QGridLayout;
  grid->setObjectName(QStringLiteral("gridLayout"));

  auto* nameLabel = new QLabel(tr("Name"), this);
  nameLabel->setObjectName(QStringLiteral("nameLabel"));
  grid->addWidget(nameLabel, 0, 0);
  nameEdit_ = new QLineEdit(this);
  nameEdit_->setObjectName(QStringLiteral("nameEdit"));
  grid->addWidget(nameEdit_, 0, 1);

  auto* executableLabel = new QLabel(tr("Executable"), this);
  executableLabel->setObjectName(QStringLiteral("executableLabel"));
  grid->addWidget(executableLabel, 1, 0);
  auto* executableRow = new QHBoxLayout;
  executableRow->setSpacing(0);
  executableEdit_ = new QLineEdit(this);
  executableEdit_->setObjectName(QStringLiteral("executableEdit"));
  executableRow->addWidget(executableEdit_);
  browseButton_ = new QPushButton(tr("Browse"), this);
  browseButton_->setObjectName(QStringLiteral("browseButton"));
  executableRow->addWidget(browseButton_);
  grid->addLayout(executableRow, 1, 1);

  auto* argumentsLabel = new QLabel(tr("Arguments"), this);
  argumentsLabel->setObjectName(QStringLiteral("argumentsLabel"));
  argumentsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(argumentsLabel, 2, 0);
  auto* argumentsRow = new QHBoxLayout;
  argumentsRow->setSpacing(0);
  commandLineText_ = new QPlainTextEdit(this);
  commandLineText_->setObjectName(QStringLiteral("commandLineText"));
  argumentsRow->addWidget(commandLineText_);
  auto* buttonColumn = new QVBoxLayout;
  buttonColumn->setSpacing(0);
  addVariableButton_ = new QToolButton(this);
  addVariableButton_->setObjectName(QStringLiteral("addVariableButton"));
  addVariableButton_->setText(QStringLiteral("+"));
  buttonColumn->addWidget(addVariableButton_);
  buttonColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  argumentsRow->addLayout(buttonColumn);
  grid->addLayout(argumentsRow, 2, 1);
  verticalLayout->addLayout(grid);

  // The button box has to exist before the fields can change, because refuseSeparator looks up its
  // OK button.
  buttonBox_ =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  buttonBox_->setObjectName(QStringLiteral("buttonBox"));
  verticalLayout->addWidget(buttonBox_);
  connect(buttonBox_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttonBox_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Each call continues the chain from the widget the previous one ended on: name, executable,
  // arguments, browse, add variable. Browse thus comes after the arguments although it sits beside
  // the executable.
  setTabOrder(nameEdit_, executableEdit_);
  setTabOrder(executableEdit_, commandLineText_);
  setTabOrder(commandLineText_, browseButton_);
  setTabOrder(browseButton_, addVariableButton_);

  variableMenu_ = new QMenu(addVariableButton_);
  for (const QString& variable : templateVariables()) {
    auto* action = new QAction(variable, this);
    variableActions_.append(action);
    variableMenu_->addAction(action);
    // The lambda captures a copy of the name, not the loop's reference, so it stays valid when the
    // action is triggered later.
    connect(action, &QAction::triggered, this, [this, variable] { insertVariable(variable); });
  }
  // The position is worked out at each release, so the menu follows the button when the dialog has
  // been moved or resized.
  connect(addVariableButton_, &QToolButton::released, this,
          [this] { variableMenu_->popup(variableMenuPosition()); });
  connect(browseButton_, &QPushButton::released, this, &AddExternalViewerDialog::browse);
  // editingFinished comes on Return or when the field loses focus, so the slashes are not
  // rewritten under the user's cursor while typing.
  connect(executableEdit_, &QLineEdit::editingFinished, this,
          &AddExternalViewerDialog::executableEdited);
  connect(nameEdit_, &QLineEdit::textChanged, this, &AddExternalViewerDialog::refuseSeparator);
  connect(executableEdit_, &QLineEdit::textChanged, this,
          &AddExternalViewerDialog::refuseSeparator);
  connect(commandLineText_, &QPlainTextEdit::textChanged, this,
          &AddExternalViewerDialog::refuseSeparator);
}

// The getters return the text as it stands, without trimming, and can still be read after the
// dialog has closed, for as long as the object exists.
QString AddExternalViewerDialog::name() const {
  return nameEdit_->text();
}

QString AddExternalViewerDialog::executable() const {
  return executableEdit_->text();
}

QString AddExternalViewerDialog::commandLine() const {
  return commandLineText_->toPlainText();
}

QPoint AddExternalViewerDialog::variableMenuPosition() const {
  // For a button 30 pixels wide with its top left corner at (100, 200) on the screen, the menu
  // opens at (132, 200).
  return addVariableButton_->mapToGlobal(QPoint(addVariableButton_->width() + 2, 0));
}

void AddExternalViewerDialog::insertVariable(const QString& variable) {
  // The text goes in at the cursor and replaces a selection if there is one; FRAME_START is
  // inserted as {FRAME_START}.
  commandLineText_->insertPlainText(QStringLiteral("{%1}").arg(variable));
}

void AddExternalViewerDialog::browse() {
  const QString path = widget::FileSystemBrowseWidget::dialogs()->openFileName(
      this, tr("Choose executable"), platform::SystemInfo::applicationsPath(),
      platform::SystemInfo::executablesFilter());
  const QFileInfo chosen(path);
  // An empty path means that no file was chosen. In that case, and for a directory or a file that
  // cannot be executed, the field keeps its previous text.
  if (path.isEmpty() || !chosen.isFile() || !chosen.isExecutable()) return;
  // Setting the text emits textChanged, so the separator check runs for a browsed path too;
  // editingFinished is not emitted.
  executableEdit_->setText(path);
}

void AddExternalViewerDialog::executableEdited() {
  // Only the slashes change here: C:\tools\view.exe becomes C:/tools/view.exe. The blocker keeps
  // this replacement from emitting textChanged and running refuseSeparator again.
  const QSignalBlocker blocker(executableEdit_);
  executableEdit_->setText(executableEdit_->text().replace(QLatin1Char('\\'), QLatin1Char('/')));
}

void AddExternalViewerDialog::refuseSeparator() {
  const QString& separator = type::ExternalViewer::storedSeparator;
  // All three fields are checked whichever one changed; otherwise correcting one field would
  // enable OK while another still held the separator. Cancel stays available throughout.
  const bool refused = name().contains(separator) || executable().contains(separator) ||
                       commandLine().contains(separator);
  buttonBox_->button(QDialogButtonBox::Ok)->setEnabled(!refused);
}

}  // namespace ui::dialog
