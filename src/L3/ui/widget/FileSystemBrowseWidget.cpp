/*
 * Lets the user type, pick or browse for one file-system path. An edit in either input control
 * runs the same handler, which emits textChanged and then calls valueDidChange. A press of the
 * button reads the argument's config, opens one of three modal dialogs and feeds a non-empty
 * answer to setPath, which writes both controls and so comes back through that handler. The
 * dialogs sit behind one shared pointer for all editors, so replacing them affects every later
 * press.
 */
#include "ui/widget/FileSystemBrowseWidget.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

#include "config/Constants.h"
#include "platform/SystemInfo.h"
#include "plugin/Argument.h"
#include "ui/widget/IPathDialogs.h"

namespace ui::widget {

// The header only declares this destructor; this is the single definition that implementations of
// the interface link against.
IPathDialogs::~IPathDialogs() = default;

namespace {

// Forwards to QFileDialog's static functions and holds no state, so one instance can serve every
// editor.
class QtPathDialogs : public IPathDialogs {
 public:
  QString existingDirectory(QWidget* parent, const QString& title, const QString& start) override {
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
  }
  QString openFileName(QWidget* parent, const QString& title, const QString& start,
                       const QString& filter) override {
    return QFileDialog::getOpenFileName(parent, title, start, filter);
  }
  QString saveFileName(QWidget* parent, const QString& title, const QString& start,
                       const QString& filter) override {
    return QFileDialog::getSaveFileName(parent, title, start, filter);
  }
};

// Returned by reference so that setDialogs can replace the pointer and dialogs can fill it in. It
// starts out empty.
std::shared_ptr<IPathDialogs>& pathDialogs() {
  static std::shared_ptr<IPathDialogs> dialogs;
  return dialogs;
}

}  // namespace

FileSystemBrowseWidget::FileSystemBrowseWidget(QWidget* parent) : Widget(parent) {
  QHBoxLayout* layout =
      buildForm(QStringLiteral("FileSystemBrowseWidget"), QSize(501, 33), tr("Form"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  _pathCombo = new QComboBox(this);
  _pathCombo->setEditable(true);
  _pathCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  addControl(layout, _pathCombo, QStringLiteral("pathCombo"));
  // Matches _multiPath, which starts false; setMultiPath later keeps exactly one of the two
  // controls visible.
  _pathCombo->hide();
  _pathText = new QLineEdit(this);
  _pathText->setMinimumSize(200, 0);
  addControl(layout, _pathText, QStringLiteral("pathText"));
  _browseButton = new QPushButton(tr("Browse..."), this);
  addControl(layout, _browseButton, QStringLiteral("browseButton"));

  connect(_browseButton, &QPushButton::released, this, &FileSystemBrowseWidget::browseFileSystem);
  const auto changed = [this](const QString& text) {
    emit textChanged(text);
    valueDidChange();
  };
  // Both controls stay connected even while hidden, so one setPath call can emit textChanged more
  // than once.
  connect(_pathText, &QLineEdit::textChanged, this, changed);
  connect(_pathCombo, &QComboBox::currentTextChanged, this, changed);
}

void FileSystemBrowseWidget::setDialogs(const std::shared_ptr<IPathDialogs>& dialogs) {
  pathDialogs() = dialogs;
}

std::shared_ptr<IPathDialogs> FileSystemBrowseWidget::dialogs() {
  // Creates Qt's dialogs on first use, and again after setDialogs was given an empty pointer.
  if (!pathDialogs()) pathDialogs() = std::make_shared<QtPathDialogs>();
  return pathDialogs();
}

// Reads the two flags at the time of the call, so changing a flag later does not rewrite text that
// is already shown.
QString FileSystemBrowseWidget::render(const QString& text) const {
  type::Path path(text, _useNativeSeparators);
  path.setBuildPath(_buildPath);
  return path.path(0);
}

// Picks the control by _multiPath and not by visibility, so the result is the same while the form
// itself is hidden.
type::Path FileSystemBrowseWidget::path() const {
  type::Path path(_multiPath ? _pathCombo->currentText() : _pathText->text(), _useNativeSeparators);
  path.setBuildPath(_buildPath);
  return path;
}

void FileSystemBrowseWidget::setButtonText(const QString& text) {
  _browseButton->setText(text);
}

void FileSystemBrowseWidget::setMultiPath(bool multiPath) {
  _multiPath = multiPath;
  _pathCombo->setVisible(multiPath);
  _pathText->setVisible(!multiPath);
}

// Each call appends, even for a path that is already listed. With two items present the new one is
// the third, at index count() - 1 = 2.
void FileSystemBrowseWidget::setPath(const QString& path) {
  const QString rendered = render(path);
  _pathText->setText(rendered);
  _pathCombo->addItem(rendered);
  _pathCombo->setCurrentIndex(_pathCombo->count() - 1);
}

// Replaces the earlier items; an empty list leaves the drop-down with none and so with no current
// item.
void FileSystemBrowseWidget::setPath(const QList<QString>& paths) {
  _pathCombo->clear();
  for (const QString& path : paths) _pathCombo->addItem(render(path));
  _pathCombo->setCurrentIndex(0);
}

void FileSystemBrowseWidget::browseFileSystem() {
  const std::shared_ptr<plugin::Argument>& owner = argument();
  if (!owner) return;
  // The fallback kind; the config keys read below may override it.
  QString kind = _fileMode ? QStringLiteral("file_open") : QStringLiteral("directory");
  QString filter = platform::SystemInfo::os() == config::constants::stringPlatformWindows
                       ? QStringLiteral("All Files (*.*)")
                       : QStringLiteral("All Files (*)");
  QString start = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
  QString title;

  // Read at each press: a plug-in may reconfigure the argument while the form is open.
  const QVariantMap& config = owner->config();
  const auto text = [&config](const char* key) {
    return config.value(QLatin1String(key)).toString();
  };
  // "opttype" takes precedence: when it is present, "file_glob" is not read and the filter keeps
  // its default.
  if (config.contains(QStringLiteral("opttype"))) {
    kind = text("opttype");
  } else if (config.contains(QStringLiteral("file_glob"))) {
    kind = QStringLiteral("file_open");
    filter = text("file_glob");
  }
  if (config.contains(QStringLiteral("label"))) setButtonText(text("label"));
  if (config.contains(QStringLiteral("window_title"))) title = text("window_title");
  if (config.contains(QStringLiteral("start_dir"))) start = text("start_dir");

  // The starting place is chosen in rising priority: the home directory, then "start_dir", then
  // the path already in the editor.
  const QString current = path().path(0);
  if (!current.isEmpty()) {
    type::Path shown(current, _useNativeSeparators);
    shown.setBuildPath(_buildPath);
    start = shown.isDir() ? current : shown.path(0);
  }

  // This copy of the pointer keeps the dialogs alive while a modal one is open, even if setDialogs
  // swaps them meanwhile. The call is qualified because the local variable hides the method's
  // name.
  const std::shared_ptr<IPathDialogs> dialogs = FileSystemBrowseWidget::dialogs();
  QString chosen;
  // Any kind other than the two file kinds, an unknown "opttype" included, ends in the directory
  // dialog.
  if (kind == QLatin1String("file_save")) {
    chosen = dialogs->saveFileName(this, title.isEmpty() ? tr("Save File") : title, start, filter);
  } else if (kind == QLatin1String("file_open")) {
    chosen =
        dialogs->openFileName(this, title.isEmpty() ? tr("Select File") : title, start, filter);
  } else {
    chosen =
        dialogs->existingDirectory(this, title.isEmpty() ? tr("Select Directory") : title, start);
  }
  // A cancelled dialog returns empty text, and the old path then stays.
  if (!chosen.isEmpty()) setPath(chosen);
}

}  // namespace ui::widget
