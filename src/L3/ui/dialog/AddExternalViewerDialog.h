#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QAction;
class QDialogButtonBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace ui::dialog {

// Edits one external viewer: its name, executable and argument template, with the template
// variables offered from a menu. A text holding the stored form's separator cannot be saved
// (OK is disabled): it would split into the wrong parts.
class AddExternalViewerDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AddExternalViewerDialog(QWidget* parent = nullptr);
  AddExternalViewerDialog(const QString& name, const QString& executable,
                          const QString& commandLine, QWidget* parent = nullptr);

  QString name() const;
  QString executable() const;
  QString commandLine() const;

  // The variables of argument templates, in the order the menu offers them.
  static const QStringList& templateVariables();

  QLineEdit* nameEdit() const { return nameEdit_; }
  QLineEdit* executableEdit() const { return executableEdit_; }
  QPlainTextEdit* commandLineText() const { return commandLineText_; }
  QPushButton* browseButton() const { return browseButton_; }
  QToolButton* addVariableButton() const { return addVariableButton_; }
  QDialogButtonBox* buttonBox() const { return buttonBox_; }
  QMenu* variableMenu() const { return variableMenu_; }
  // Where the menu pops up: 2 pixels right of "+", level with its top.
  QPoint variableMenuPosition() const;

 private:
  void init();
  void insertVariable(const QString& variable);
  void browse();
  void executableEdited();
  void refuseSeparator();

  QLineEdit* nameEdit_ = nullptr;
  QLineEdit* executableEdit_ = nullptr;
  QPlainTextEdit* commandLineText_ = nullptr;
  QPushButton* browseButton_ = nullptr;
  QToolButton* addVariableButton_ = nullptr;
  QDialogButtonBox* buttonBox_ = nullptr;
  QMenu* variableMenu_ = nullptr;
  QList<QAction*> variableActions_;
};

}  // namespace ui::dialog
