#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "type/Path.h"
#include "ui/widget/Widget.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ui::widget {

class IPathDialogs;

// One file-system path: a text field, or an editable drop-down of prepared paths, and a
// "Browse..." button whose dialog follows the argument's keys at each press.
class FileSystemBrowseWidget : public Widget {
  Q_OBJECT

 public:
  explicit FileSystemBrowseWidget(QWidget* parent = nullptr);

  // The path of the shown control, with the editor's two rendering flags.
  type::Path path() const;
  void setButtonText(const QString& text);
  // The drop-down holds the value instead of the text field.
  void setMultiPath(bool multiPath);
  bool multiPath() const { return _multiPath; }
  void setUseNativeSeparators(bool use) { _useNativeSeparators = use; }
  void setBuildPath(bool build) { _buildPath = build; }
  // An open-file dialog instead of a directory dialog unless the argument names another.
  void forceFileMode(bool fileMode) { _fileMode = fileMode; }

  QLineEdit* pathText() const { return _pathText; }
  QComboBox* pathCombo() const { return _pathCombo; }
  QPushButton* browseButton() const { return _browseButton; }

  // Qt's dialogs unless replaced; an empty pointer puts Qt's back.
  static void setDialogs(const std::shared_ptr<IPathDialogs>& dialogs);
  // The dialogs in use, also by other editors that ask for paths.
  static std::shared_ptr<IPathDialogs> dialogs();

 public slots:
  // Into the text field, and as a new last item of the drop-down, made current.
  void setPath(const QString& path);
  // The drop-down's items, the first one current; the text field is left alone.
  void setPath(const QList<QString>& paths);
  void browseFileSystem();

 signals:
  void textChanged(QString text);

 private:
  QString render(const QString& text) const;

  QComboBox* _pathCombo;
  QLineEdit* _pathText;
  QPushButton* _browseButton;
  bool _multiPath = false;
  bool _useNativeSeparators = false;
  bool _buildPath = false;
  bool _fileMode = false;
};

}  // namespace ui::widget
