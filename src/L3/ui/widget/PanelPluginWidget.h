#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "util/python/PythonQtObjectPtr.h"

class QFrame;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

namespace ui::widget {

class CodeEditor;

// The content of one panel plug-in: the panel file's code run in a Python context of its own,
// whose UserUIPlugin().build_layout() gives the layout shown. Above it, for pipeline developers,
// an editor of the code: edits take effect 2000 ms after the last one, before they are saved.
class PanelPluginWidget : public QWidget {
  Q_OBJECT

 public:
  // The file must exist; it is read into the editor and the content built once.
  explicit PanelPluginWidget(const QString& path, QWidget* parent = nullptr);
  ~PanelPluginWidget() override;

  // The main window's palette on the line-number column and the two button icons.
  void setThemeColors();

  // The widget that the last build made, null when it gave no layout.
  QWidget* content() const { return _content; }
  CodeEditor* editor() const;
  QToolButton* editButton() const;
  QToolButton* saveButton() const;
  QWidget* ideFrame() const;
  QPlainTextEdit* outputText() const;
  QPlainTextEdit* errorText() const;
  // The single-shot rebuild timer: edits, the end of the settings and a theme change restart it.
  QTimer* rebuildTimer() { return &_rebuildTimer; }

 public slots:
  // Runs the editor's text (not the file) and shows the layout that build_layout returns.
  void buildUI();

 private slots:
  // Unless the widget is going: the next build 2000 ms from now.
  void restartRebuildTimer();

 private:
  struct Form;

  void save();
  void appendOutput(QPlainTextEdit* pane, const QString& text);
  void logBuildFailure(const QString& traceback);

  std::unique_ptr<Form> _form;
  PythonQtObjectPtr _context;
  QTimer _rebuildTimer;
  QSize _editIconSize;
  QSize _editButtonSize;
  QPointer<QWidget> _content;
  // The editor's text at its last edit.
  QString _editorText;
  const QString _path;
  QString _loggedFailure;
  bool _buildingAllowed = true;
  bool _destroyed = false;
  bool _outputConnected = false;
};

}  // namespace ui::widget
