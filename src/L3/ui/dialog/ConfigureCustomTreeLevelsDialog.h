#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

#include "model/LevelFunctions.h"

class QDialogButtonBox;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QToolButton;

namespace ui::widget {
class CodeEditor;
}

namespace ui::dialog {

// "Configure Tree Levels": deletes the user's grouping presets of a list kind from the central
// preferences at once, and edits the user's Python level functions of that kind, which it only
// hands back (functions()) for the list dock to store. Run with exec(); the two flags say what
// changed.
class ConfigureCustomTreeLevelsDialog : public QDialog {
 public:
  ConfigureCustomTreeLevelsDialog(const QList<QString>& presets,
                                  const model::LevelFunctionTable& functions, const QString& type,
                                  QWidget* parent = nullptr);
  ~ConfigureCustomTreeLevelsDialog() override;

  // By name; rows with an empty name or code are left out, a later row wins over an earlier
  // one of the same name.
  QMap<QString, model::LevelFunctions> functions() const;
  bool changesMadeToPresets() const;
  bool changesMadeToFunctions() const;

  // The code a new level function of a job list or a worker list starts with.
  static const QString& jobExample();
  static const QString& workerExample();

 private:
  void buildForm();
  // Parts of the construction, in the order the constructor runs them.
  void fillPresets(const QList<QString>& presets, const QString& type);
  void fillUserLevelFunctions(const model::LevelFunctionTable& functions);
  void connectFunctionEditing(const QString& type);
  void styleCodeEditor();
  void colourButtonIcons();
  void removePresets(const QString& type);
  void editFunctionName(QListWidgetItem* item);
  void showFunction(QListWidgetItem* current);
  void storeCode();
  void addFunction(const QString& type);
  void removeFunctions();

  bool _changesMadeToPresets = false;
  bool _changesMadeToFunctions = false;

  QTabWidget* _mainTabWidget = nullptr;
  QListWidget* _presetList = nullptr;
  QToolButton* _removePresetButton = nullptr;
  QListWidget* _levelFunctionList = nullptr;
  QToolButton* _addLevelFunctionButton = nullptr;
  QToolButton* _removeLevelFunctionButton = nullptr;
  widget::CodeEditor* _codeEditor = nullptr;
  QDialogButtonBox* _buttonBox = nullptr;
};

}  // namespace ui::dialog
