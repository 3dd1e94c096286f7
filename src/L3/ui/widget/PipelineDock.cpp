/*
 * Shows the store's pipeline developers and variables as an editable list and table, and writes
 * edits back as they happen. Both halves follow one cycle: fill from the store with signals
 * silenced, react to an edit by writing, and on refusal warn and fill again, so the dock does not
 * keep showing a value that was not stored. Two snapshots support this: _storedDevelopers tells
 * whether the list really changed, and _rowNames gives the old name of an edited row. init must
 * run before the dock shows or stores anything; the constructor just builds the widgets.
 */
#include "ui/widget/PipelineDock.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "config/Constants.h"
#include "config/IPreferenceStore.h"
#include "exception/EbzAssert.h"
#include "preference/Preference.h"
#include "ui/dialog/Prompter.h"
#include "ui/widget/util/AddRemoveButtons.h"
#include "ui/widget/util/BlankItems.h"
#include "util/SourcePath.h"

namespace ui::widget {

namespace c = config::constants;

namespace {

constexpr int nameColumn = 0;
constexpr int typeColumn = 1;
constexpr int valueColumn = 2;

// The free functions and the dock share this one translation context, so a text must be listed
// under "PipelineDock" to be found.
QString translate(const char* text) {
  return QCoreApplication::translate("PipelineDock", text);
}

// Fetched anew for each operation and not kept. The result can be null, which the callers treat as
// an empty store when reading and as a refusal when writing.
std::shared_ptr<config::IPreferenceStore> store() {
  return config::IPreferenceStore::store();
}

// Creates both buttons and hands them back through the add and remove references. The expanding
// spacer in front pushes them to the right edge. The row itself has no parent yet: the caller must
// put it into a layout, which then owns it.
QHBoxLayout* buttonRow(const char* name, QToolButton*& add, const char* addName,
                       QToolButton*& remove, const char* removeName, QWidget* parent) {
  auto* row = new QHBoxLayout;
  row->setObjectName(QLatin1String(name));
  row->setSpacing(0);
  row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  add = new QToolButton(parent);
  add->setObjectName(QLatin1String(addName));
  row->addWidget(add);
  remove = new QToolButton(parent);
  remove->setObjectName(QLatin1String(removeName));
  row->addWidget(remove);
  return row;
}

// A raised panel holding a column without spacing or margins, its label first.
QVBoxLayout* panel(QFrame*& frame, const char* frameName, const char* layoutName, QLabel*& label,
                   const char* labelName, QWidget* parent) {
  frame = new QFrame(parent);
  frame->setObjectName(QLatin1String(frameName));
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  auto* layout = new QVBoxLayout(frame);
  layout->setObjectName(QLatin1String(layoutName));
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  label = new QLabel(frame);
  label->setObjectName(QLatin1String(labelName));
  layout->addWidget(label);
  return layout;
}

}  // namespace

// Plain pointers to widgets that Qt's parent chain owns, so destroying the Form deletes none of
// them. Every pointer is set in the constructor.
struct PipelineDock::Form {
  QWidget* contents;
  QFrame* developersFrame;
  QLabel* developersLabel;
  QListWidget* developersList;
  QToolButton* addDeveloperButton;
  QToolButton* removeDeveloperButton;
  QFrame* variablesFrame;
  QLabel* variablesLabel;
  QTableWidget* variablesTable;
  QToolButton* addVariableButton;
  QToolButton* removeVariableButton;

  explicit Form(QDockWidget* dock) {
    if (dock->objectName().isEmpty()) dock->setObjectName(QStringLiteral("PipelineDock"));
    dock->resize(782, 464);
    // Without a parent until dock->setWidget at the end of the constructor hands it, with
    // everything built inside it, to the dock.
    contents = new QWidget;
    contents->setObjectName(QStringLiteral("dockWidgetContents"));
    auto* horizontal = new QHBoxLayout(contents);
    horizontal->setObjectName(QStringLiteral("horizontalLayout"));

    QVBoxLayout* developers = panel(developersFrame, "developersFrame", "verticalLayout",
                                    developersLabel, "developersLabel", contents);
    developersFrame->setMaximumWidth(200);
    developersList = new QListWidget(developersFrame);
    developersList->setObjectName(QStringLiteral("developersList"));
    developersList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    developersList->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    developersList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    developersList->setSortingEnabled(true);
    developers->addWidget(developersList);
    developers->addLayout(buttonRow("developerButtonLayout", addDeveloperButton,
                                    "addDeveloperButton", removeDeveloperButton,
                                    "removeDeveloperButton", developersFrame));
    horizontal->addWidget(developersFrame);

    QVBoxLayout* variables = panel(variablesFrame, "variablesFrame", "verticalLayout_2",
                                   variablesLabel, "variablesLabel", contents);
    variablesTable = new QTableWidget(variablesFrame);
    variablesTable->setObjectName(QStringLiteral("variablesTable"));
    variablesTable->setColumnCount(3);
    // The header items must exist before retranslate runs, because it dereferences
    // horizontalHeaderItem for each of the three columns.
    for (int i = 0; i < 3; ++i) variablesTable->setHorizontalHeaderItem(i, new QTableWidgetItem);
    variablesTable->horizontalHeader()->setStretchLastSection(false);
    variablesTable->verticalHeader()->setVisible(false);
    variables->addWidget(variablesTable);
    variables->addLayout(buttonRow("variablesButtonLayout", addVariableButton, "addVariableButton",
                                   removeVariableButton, "removeVariableButton", variablesFrame));
    horizontal->addWidget(variablesFrame);
    dock->setWidget(contents);
  }
};

PipelineDock::PipelineDock(QWidget* parent)
    : QDockWidget(parent),
      _form(std::make_unique<Form>(this)),
      // Built for this dock: its editors write to it and to no other.
      _createControlMap(buildCreateControlMap(this)),
      _getValueMap(buildGetValueFromControlMap()) {
  retranslate();
}

PipelineDock::~PipelineDock() = default;

void PipelineDock::retranslate() {
  setWindowTitle(translate("Pipeline"));
  _form->developersLabel->setText(translate("Developers (usernames)"));
  _form->addDeveloperButton->setText(translate("+"));
  _form->removeDeveloperButton->setText(translate("-"));
  _form->variablesLabel->setText(translate("System wide variables"));
  _form->variablesTable->horizontalHeaderItem(nameColumn)->setText(translate("Name"));
  _form->variablesTable->horizontalHeaderItem(typeColumn)->setText(translate("Type"));
  _form->variablesTable->horizontalHeaderItem(valueColumn)->setText(translate("Value"));
  _form->addVariableButton->setText(translate("+"));
  _form->removeVariableButton->setText(translate("-"));
}

void PipelineDock::init() {
  setupDeveloperList();
  setupVariableTable();
  buildAddRemoveIcons(_form->addDeveloperButton, _form->removeDeveloperButton);
  buildAddRemoveIcons(_form->addVariableButton, _form->removeVariableButton);
}

// ---- developers

void PipelineDock::setupDeveloperList() {
  // Filled before the connections below are made. On later runs they already exist, and the signal
  // blocker inside the fill keeps the old reactions quiet.
  fillDeveloperList();
  // Unique: init runs at every show of the main window and must not react twice to one edit.
  // Queued: cleaning deletes the item whose change is still being announced, and the list sorts
  // the changed item only after the announcement.
  connect(_form->developersList, &QListWidget::itemChanged, this,
          &PipelineDock::syncDevelopersToPreferences,
          static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
  connect(_form->addDeveloperButton, &QToolButton::released, this, &PipelineDock::addDeveloper,
          Qt::UniqueConnection);
  connect(_form->removeDeveloperButton, &QToolButton::released, this,
          &PipelineDock::removeDevelopers, Qt::UniqueConnection);
}

void PipelineDock::fillDeveloperList() {
  {
    // Replaced, not appended to: a later fill would list every developer again.
    const QSignalBlocker quiet(_form->developersList);
    _form->developersList->clear();
    if (const auto preferences = store())
      _form->developersList->addItems(preferences->pipelineDevelopers());
  }
  cleanDeveloperList();
  // Taken after cleaning, so that the snapshot matches what the list shows. If the store returns
  // "a" and a blank entry, both hold just "a", and the next sync sees no change to write.
  _storedDevelopers = developersInList();
}

void PipelineDock::cleanDeveloperList() {
  removeBlankItems(_form->developersList, true,
                   QStringLiteral("Invalid list widget item in pipeline developers list"));
}

QList<QString> PipelineDock::developersInList() const {
  QList<QString> developers;
  const QListWidget* list = _form->developersList;
  for (int row = 0; row < list->count(); ++row) {
    const QListWidgetItem* item = list->item(row);
    EBZ_ASSERT(item, QStringLiteral("Invalid list widget item in pipeline developers list"));
    if (item) developers.append(item->text());
  }
  return developers;
}

// Reached from a queued itemChanged and directly from a removal. Cleaning comes first, so an entry
// left blank by the user disappears and, if nothing else changed, ends at the comparison without a
// write.
void PipelineDock::syncDevelopersToPreferences() {
  cleanDeveloperList();
  const QList<QString> developers = developersInList();
  // The comparison includes order. Both sides were read from the same sorted list, so a difference
  // means an entry was added, removed or altered.
  if (developers == _storedDevelopers) return;
  const auto preferences = store();
  // The snapshot moves on after the store has accepted the list; after a refusal it still
  // describes the stored state until the refill reads it again.
  if (preferences && preferences->setPipelineDevelopers(developers)) {
    _storedDevelopers = developers;
    return;
  }
  dialog::Prompter::current().warning(
      this, translate("Not stored"),
      translate("The central preferences refused to store the pipeline developers."));
  fillDeveloperList();
}

void PipelineDock::addDeveloper() {
  // Editable before it is listed: a flag set on a listed item is announced as an edit.
  auto* item = new QListWidgetItem;
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  _form->developersList->addItem(item);
  // The list sorts itself, so the new row's index is not known in advance; selecting and editing
  // go by the item pointer. Nothing is stored here: committing the typed name raises itemChanged,
  // which starts the sync.
  _form->developersList->setCurrentItem(item);
  _form->developersList->editItem(item);
}

void PipelineDock::removeDevelopers() {
  // Deleting a QListWidgetItem takes it out of its list. selectedItems returns a separate list of
  // pointers, so the removal does not disturb the iteration. A removal raises no itemChanged,
  // hence the direct call to the sync.
  qDeleteAll(_form->developersList->selectedItems());
  syncDevelopersToPreferences();
}

// ---- variables

void PipelineDock::setupVariableTable() {
  syncVariablesFromDB();
  connect(_form->variablesTable, &QTableWidget::cellChanged, this, &PipelineDock::renameVariable,
          Qt::UniqueConnection);
  connect(_form->addVariableButton, &QToolButton::released, this, &PipelineDock::addVariable,
          Qt::UniqueConnection);
  connect(_form->removeVariableButton, &QToolButton::released, this, &PipelineDock::removeVariables,
          Qt::UniqueConnection);
}

// Discards every row and builds the table again, which keeps row order, editors and _rowNames in
// step after an add, a rename, a removal, a type change or a refusal.
void PipelineDock::syncVariablesFromDB() {
  QTableWidget* table = _form->variablesTable;
  // Two guards for two sources: the blocker silences the table's own cellChanged, while _filling
  // stops writes started by the value editors and type boxes, whose signals the blocker does not
  // reach.
  const QSignalBlocker quiet(table);
  // Saved and restored at the end instead of being set to false, so a fill started inside another
  // one does not lift the outer guard early.
  const bool wasFilling = _filling;
  _filling = true;
  // clear also drops the header items, which is why the labels are set again two lines below.
  table->clear();
  table->setRowCount(0);
  table->setHorizontalHeaderLabels({translate("Name"), translate("Type"), translate("Value")});

  const auto preferences = store();
  const PreferenceMap variables = preferences ? preferences->pipelineVariables() : PreferenceMap();
  _rowNames.clear();
  for (auto variable = variables.cbegin(); variable != variables.cend(); ++variable) {
    const std::shared_ptr<preference::Preference>& preference = variable.value();
    // Skipped variables get neither a row nor an entry in _rowNames. The editor is likewise
    // created before the row is inserted, so a type without an editor leaves no half-filled row
    // behind.
    if (!preference || !c::supportedPipelineVariableTypes.contains(preference->type())) continue;
    QWidget* editor = createValueWidget(preference);
    if (!editor) continue;
    const int row = table->rowCount();
    table->insertRow(row);
    // Index i of _rowNames belongs to table row i. renameVariable depends on this, so rows must
    // not be sorted or inserted elsewhere without updating the list.
    _rowNames.append(variable.key());

    auto* name = new QTableWidgetItem(variable.key());
    name->setTextAlignment(Qt::AlignTop);
    table->setItem(row, nameColumn, name);

    table->setItem(row, typeColumn, new QTableWidgetItem);
    auto* cell = new QFrame(table);
    cell->setContentsMargins(0, 0, 0, 0);
    // The first child: the rows are read back through it.
    auto* types = new QComboBox(cell);
    types->addItems(c::supportedPipelineVariableTypes);
    types->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    types->setFixedWidth(types->sizeHint().width());
    types->setCurrentText(preference->type());
    auto* layout = new QVBoxLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(types);
    layout->addItem(new QSpacerItem(5, 5, QSizePolicy::Minimum, QSizePolicy::Expanding));
    cell->setLayout(layout);
    table->setCellWidget(row, typeColumn, cell);
    // Connected once its text is set, so filling the cell changes no type.
    connect(types, &QComboBox::currentTextChanged, this, &PipelineDock::changeType);

    table->setItem(row, valueColumn, new QTableWidgetItem);
    // The editor came without a parent; from here the table owns it and deletes it when the row
    // goes.
    table->setCellWidget(row, valueColumn, editor);
  }
  if (table->rowCount() > 0) {
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
  }
  _filling = wasFilling;
}

QWidget* PipelineDock::createValueWidget(
    const std::shared_ptr<preference::Preference>& preference) {
  const auto create = _createControlMap.constFind(preference->type());
  // Being a supported type and having an editor are separate conditions: the type list and this
  // map are looked up independently.
  if (create == _createControlMap.constEnd()) return nullptr;
  return (*create)(preference->value());
}

// Reads the table back by position, relying on the cell structure that syncVariablesFromDB builds.
// Names are keys, so if two rows carried the same name the later one would replace the earlier.
PipelineDock::PreferenceMap PipelineDock::preferenceMapFromPipelineVariables() const {
  PreferenceMap variables;
  const QTableWidget* table = _form->variablesTable;
  for (int row = 0; row < table->rowCount(); ++row) {
    const QTableWidgetItem* item = table->item(row, nameColumn);
    const QString name = item ? item->text() : QString();
    const auto* cell = qobject_cast<const QFrame*>(table->cellWidget(row, typeColumn));
    if (!cell || cell->children().isEmpty()) continue;
    // The layout is a child of the frame as well, added after the box. Creating anything in the
    // frame before the box would make this cast fail and drop the row from the result.
    const auto* types = qobject_cast<const QComboBox*>(cell->children().first());
    if (!types) continue;
    const QString type = types->currentText();
    const QWidget* editor = table->cellWidget(row, valueColumn);
    if (name.isEmpty() || type.isEmpty() || !editor) continue;
    const auto read = _getValueMap.constFind(type);
    // A type without a reader still yields an entry, with an invalid QVariant as its value.
    const QVariant value = read == _getValueMap.constEnd() ? QVariant() : (*read)(editor);
    variables.insert(name, std::make_shared<preference::Preference>(
                               name, type, c::preferencesStudioLevelName, value,
                               c::preferencesAllUserString, 0, false, 1));
  }
  return variables;
}

void PipelineDock::syncVariablesToDB() {
  if (!_filling) writeVariables(&config::IPreferenceStore::setValueForUserPreference);
}

void PipelineDock::syncTypeToDB() {
  // Has no _filling check of its own; changeType makes that check before calling.
  writeVariables(&config::IPreferenceStore::setTypeForPreference);
}

// Takes the store's member function as a parameter, so values and types share one loop and one way
// of reporting. All rows are written, not just the edited one. With rows a, b and c and b refused,
// a has been written, c is not tried, and one warning appears. An empty table writes and reports
// nothing, even without a store.
void PipelineDock::writeVariables(Write write) {
  const auto preferences = store();
  const PreferenceMap variables = preferenceMapFromPipelineVariables();
  // One connection for the whole round instead of one per variable.
  const std::shared_ptr<void> held = preferences ? preferences->holdConnection() : nullptr;
  for (const std::shared_ptr<preference::Preference>& variable : variables) {
    if (!preferences || !((*preferences).*write)(variable)) {
      reportRefusedVariables();
      return;
    }
  }
}

void PipelineDock::reportRefusedVariables() {
  dialog::Prompter::current().warning(
      this, translate("Not stored"),
      translate("The central preferences refused to store the pipeline variables."));
  syncVariablesFromDB();
}

void PipelineDock::warnIllegalName() {
  dialog::Prompter::current().warning(this, translate("Illegal variable name"),
                                      translate("An illegal variable name was entered, most "
                                                "likely a variable already exists with that "
                                                "name."));
}

void PipelineDock::renameVariable(int row, int column) {
  // Name cells alone are renamed. The items under the type box and the value editor exist in the
  // other columns too, and their changes end here.
  if (column != nameColumn || row < 0 || row >= _rowNames.size()) return;
  const QTableWidgetItem* item = _form->variablesTable->item(row, nameColumn);
  // cellChanged does not carry the previous text, and the item already holds the new one. If row 2
  // was filled as "a" and now reads "b", _rowNames[2] still says "a", the key to rename.
  const QString oldName = _rowNames.at(row);
  const QString newName = item ? item->text() : QString();
  // cellChanged also reports changes to an item other than its text; those must not reach the
  // existence check, which would find the variable's own name taken.
  if (newName == oldName) return;
  const auto preferences = store();
  // An empty key fails the store's assertion and a taken one is refused by the database.
  if (newName.isEmpty() || (preferences && preferences->preferenceExists(newName))) {
    warnIllegalName();
    syncVariablesFromDB();
    return;
  }
  if (!preferences || !preferences->renamePreference(oldName, newName)) {
    reportRefusedVariables();
    return;
  }
  // Rows follow name order, so a rename can move the row; the refill also brings _rowNames up to
  // date for the next edit.
  syncVariablesFromDB();
}

void PipelineDock::addVariable() {
  const std::optional<QString> name =
      dialog::Prompter::current().getText(this, translate("Variable name"), translate("Name"));
  // No value means the prompt was cancelled, which ends without a warning. An empty name is a
  // different case: it is kept from the store and warned about below.
  if (!name) return;
  const auto preferences = store();
  if (!name->isEmpty() && preferences && preferences->addPipelineVariable(*name)) {
    syncVariablesFromDB();
    return;
  }
  warnIllegalName();
}

void PipelineDock::removeVariables() {
  const auto preferences = store();
  bool stored = true;
  for (const QTableWidgetItem* item : _form->variablesTable->selectedItems()) {
    // The selection lists cells, not rows. Counting just the name cell removes a variable once
    // when its whole row is selected, and not at all when only its type cell is.
    if (item->column() != nameColumn) continue;
    // stored stands first in the chain, so after one refusal the remaining names are not sent to
    // the store. Removals made before it stay made, and the refill shows which.
    stored = stored && preferences && preferences->removePreference(item->text());
  }
  if (!stored) {
    reportRefusedVariables();
    return;
  }
  syncVariablesFromDB();
}

// The refill after the write replaces the row's value editor with one made for the new type.
void PipelineDock::changeType() {
  if (_filling) return;
  syncTypeToDB();
  syncVariablesFromDB();
}

}  // namespace ui::widget
