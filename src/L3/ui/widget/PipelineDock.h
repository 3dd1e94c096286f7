#pragma once

#include <QDockWidget>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>

#include "ui/widget/util/PipelineControls.h"

class QLabel;
class QListWidget;
class QTableWidget;
class QToolButton;

namespace config {
class IPreferenceStore;
}

namespace preference {
class Preference;
}

namespace ui::widget {

// The "Pipeline" dock: the pipeline developers and the studio-wide pipeline variables of the
// central preferences. Every edit is written at once; the database's roles decide who may write,
// and a write it refuses is reported and the dock shows the store again.
class PipelineDock : public QDockWidget {
  Q_OBJECT

 public:
  using PreferenceMap = QMap<QString, std::shared_ptr<preference::Preference>>;

  explicit PipelineDock(QWidget* parent = nullptr);
  ~PipelineDock() override;

  // Fills both lists from the store and colours the buttons. Run at every show of the main
  // window: the reactions are connected once, later runs refill.
  void init();

  void setupDeveloperList();
  // Makes every entry editable and removes the blank ones, the list's signals blocked.
  void cleanDeveloperList();
  QList<QString> developersInList() const;
  // Writes the list when it differs from the stored one.
  void syncDevelopersToPreferences();

  void setupVariableTable();
  // Rebuilds the table from the store, its signals blocked: one row per variable of a supported
  // type, in name order.
  void syncVariablesFromDB();
  // A new editor without parent for the variable, or null for a type without one.
  QWidget* createValueWidget(const std::shared_ptr<preference::Preference>& preference);
  // The rows as studio-wide values of all users, by name; rows without name, type or editor are
  // left out.
  PreferenceMap preferenceMapFromPipelineVariables() const;
  void syncVariablesToDB();
  void syncTypeToDB();

  // The developers as last read or written, and the name each row was filled with.
  const QList<QString>& storedDevelopers() const { return _storedDevelopers; }
  const QList<QString>& rowNames() const { return _rowNames; }

 private:
  struct Form;

  void retranslate();
  void addDeveloper();
  void removeDevelopers();
  void renameVariable(int row, int column);
  void addVariable();
  void removeVariables();
  void changeType();
  // Warns that a name is empty or taken.
  void warnIllegalName();
  // Hands every row to the store's write, in name order, until one is refused.
  using Write = bool (config::IPreferenceStore::*)(const std::shared_ptr<preference::Preference>&);
  void writeVariables(Write write);
  // Warns once that the store refused a write and shows the store again.
  void reportRefusedVariables();
  void fillDeveloperList();

  std::unique_ptr<Form> _form;
  QList<QString> _storedDevelopers;
  QList<QString> _rowNames;
  CreateControlMap _createControlMap;
  GetValueFromControlMap _getValueMap;
  // Editors report while the table drops them; nothing is written meanwhile.
  bool _filling = false;
};

}  // namespace ui::widget
