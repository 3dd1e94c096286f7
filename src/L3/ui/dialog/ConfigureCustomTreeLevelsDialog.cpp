/*
 * Lets the user remove tree level presets and edit the Python level functions of a tree. The
 * function list is the working copy: an item's text is the function's name and its Qt::UserRole
 * data is the code. Choosing an item loads its code into the editor, and each change of the
 * editor's text goes back into the current item. functions() reads the list to give the caller the
 * result, so function edits leave the dialog only that way, while preset removals go to the
 * preference store at once.
 */
#include "ui/dialog/ConfigureCustomTreeLevelsDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "config/Constants.h"
#include "config/IPreferenceStore.h"
#include "image/ButtonIcon.h"
#include "model/LevelOrderFunctions.h"
#include "ui/dialog/Prompter.h"
#include "ui/widget/CodeEditor.h"
#include "ui/widget/util/MainWindowPalette.h"
#include "util/Connections.h"
#include "util/Username.h"

namespace ui::dialog {

namespace {

namespace constants = config::constants;

// The context is the dialog's class name, so these free helpers share one group of translations
// with it; changing the string would lose the translations filed under it.
QString treeLevelsText(const char* source) {
  return QCoreApplication::translate("ConfigureCustomTreeLevelsDialog", source);
}

QHBoxLayout* treeLevelsButtonRow(const char* name) {
  auto* row = new QHBoxLayout();
  row->setObjectName(QString::fromLatin1(name));
  row->setSpacing(0);
  // The expanding spacer comes first, so buttons added afterwards end up at the right edge.
  row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  return row;
}

QToolButton* treeLevelsToolButton(const char* name, QWidget* parent, const char* icon) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(QIcon(QStringLiteral(":/resources/icons/%1").arg(QString::fromLatin1(icon))));
  button->setMinimumSize(28, 28);
  return button;
}

// Asks whether the items go: the suffix "s" for more than one in title and text, their names
// on lines of their own, tab-indented; No by default.
bool confirmRemoval(QWidget* parent, const QString& title, const QString& text,
                    const QList<QListWidgetItem*>& items) {
  QStringList names;
  for (const QListWidgetItem* item : items) names.append(item->text());
  // For two items A and B the preset title becomes "Remove selected presets?" and the text lists A
  // and B on separate lines; a single item gets no suffix.
  const QString suffix = items.size() > 1 ? QStringLiteral("s") : QString();
  // The text takes both values in one arg call. With two chained calls, a name that itself
  // contains "%1" or "%2" could be taken for a placeholder.
  return Prompter::current().question(
             parent, title.arg(suffix), text.arg(suffix, names.join(QStringLiteral("\n\t"))),
             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace

ConfigureCustomTreeLevelsDialog::ConfigureCustomTreeLevelsDialog(
    const QList<QString>& presets, const model::LevelFunctionTable& functions, const QString& type,
    QWidget* parent)
    : QDialog(parent) {
  // The form comes first because the other steps use its widgets. The function list is filled
  // before its signals are connected, so the initial filling neither loads the editor nor counts
  // as an edit.
  buildForm();
  fillPresets(presets, type);
  fillUserLevelFunctions(functions);
  connectFunctionEditing(type);
  styleCodeEditor();
  colourButtonIcons();
}

void ConfigureCustomTreeLevelsDialog::fillPresets(const QList<QString>& presets,
                                                  const QString& type) {
  _presetList->addItems(presets);
  // The button starts disabled and follows the current item, so it becomes available once a preset
  // is made current. The type is copied into the handler below because the constructor's argument
  // may be gone by then.
  connect(_presetList, &QListWidget::currentTextChanged, this,
          [this](const QString& current) { _removePresetButton->setEnabled(!current.isEmpty()); });
  connect(_removePresetButton, &QToolButton::released, this, [this, type] { removePresets(type); });
}

void ConfigureCustomTreeLevelsDialog::fillUserLevelFunctions(
    const model::LevelFunctionTable& functions) {
  // The built-in levels have no code and are not the user's to edit.
  _levelFunctionList->clear();
  for (const auto& [name, level] : functions) {
    const QString& python = level.key.python();
    // functions() applies the same test when reading back, so an entry needs both a name and code
    // on the way in and on the way out.
    if (name.isEmpty() || python.isEmpty()) continue;
    auto* item = new QListWidgetItem(name);
    item->setData(Qt::UserRole, python);
    _levelFunctionList->addItem(item);
  }
}

void ConfigureCustomTreeLevelsDialog::connectFunctionEditing(const QString& type) {
  connect(_levelFunctionList, &QListWidget::itemDoubleClicked, this,
          &ConfigureCustomTreeLevelsDialog::editFunctionName);
  // By the time this signal arrives the list already reports the new current item. storeCode
  // relies on that: the text loaded by showFunction is written to the item it came from, not to
  // the one just left.
  connect(_levelFunctionList, &QListWidget::currentItemChanged, this,
          [this](QListWidgetItem* current) { showFunction(current); });
  connect(_codeEditor, &QPlainTextEdit::textChanged, this,
          &ConfigureCustomTreeLevelsDialog::storeCode);
  connect(_addLevelFunctionButton, &QToolButton::released, this,
          [this, type] { addFunction(type); });
  connect(_removeLevelFunctionButton, &QToolButton::released, this,
          &ConfigureCustomTreeLevelsDialog::removeFunctions);
}

void ConfigureCustomTreeLevelsDialog::styleCodeEditor() {
  // This is a local copy; its changes take effect only through setDesign.
  widget::CodeEditorDesign design = _codeEditor->design();
  design.lineColumnBackground = widget::mainWindowColour(QPalette::Window);
  design.lineColumnText = widget::mainWindowColour(QPalette::WindowText);
  design.firstLineAsOne = true;
  _codeEditor->setDesign(design);
  _codeEditor->setHighlightRules(widget::SyntaxHighlighter::pythonRules());
}

void ConfigureCustomTreeLevelsDialog::colourButtonIcons() {
  // The colour is read once for all three buttons, so a later palette change does not reach these
  // icons by itself.
  const QColor colour = widget::mainWindowColour(QPalette::WindowText);
  for (const auto& [button, icon] :
       {std::pair{_removePresetButton, "remove.png"}, std::pair{_addLevelFunctionButton, "add.png"},
        std::pair{_removeLevelFunctionButton, "remove.png"}}) {
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    image::buildButtonIcon(button, QString::fromLatin1(icon), QSize(18, 18), QSize(10, 10), colour,
                           colour);
  }
}

// The editor's end changes its document: nothing may write that into list items that are
// already gone, so every reaction is cut before the form goes.
ConfigureCustomTreeLevelsDialog::~ConfigureCustomTreeLevelsDialog() {
  // findChildren searches all levels, so the lists, the editor and the buttons inside the tabs are
  // covered. The lambda connections go as well, since they were made with this dialog as their
  // context object.
  for (QObject* child : findChildren<QObject*>())
    QObject::disconnect(child, nullptr, this, nullptr);
  util::disconnectAllButDestroyed(_codeEditor);
  util::disconnectAllButDestroyed(this);
  // Deleting the tabs here takes the lists and the editor down while the dialog's own members
  // still exist; left to the base class, it would happen after they are gone.
  delete _mainTabWidget;
}

void ConfigureCustomTreeLevelsDialog::buildForm() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("ConfigureCustomTreeLevelsDialog"));
  resize(744, 501);
  auto* vertical = new QVBoxLayout(this);
  vertical->setObjectName(QStringLiteral("verticalLayout"));
  _mainTabWidget = new QTabWidget(this);
  _mainTabWidget->setObjectName(QStringLiteral("mainTabWidget"));
  _mainTabWidget->setTabShape(QTabWidget::Rounded);
  _mainTabWidget->setUsesScrollButtons(false);

  // The page is created without a parent; addTab below hands it to the tab widget, which then owns
  // it.
  auto* presetsTab = new QWidget();
  presetsTab->setObjectName(QStringLiteral("presetsTab"));
  auto* presetsLayout = new QVBoxLayout(presetsTab);
  presetsLayout->setObjectName(QStringLiteral("verticalLayout_2"));
  presetsLayout->setSpacing(0);
  presetsLayout->setContentsMargins(0, 0, 0, 0);
  _presetList = new QListWidget(presetsTab);
  _presetList->setObjectName(QStringLiteral("presetList"));
  _presetList->setFrameShape(QFrame::NoFrame);
  _presetList->setEditTriggers(QAbstractItemView::DoubleClicked);
  _presetList->setProperty("showDropIndicator", false);
  // Several presets can be selected and removed together. The function list further down keeps
  // Qt's default of one selected item at a time.
  _presetList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  presetsLayout->addWidget(_presetList);
  QHBoxLayout* presetButtons = treeLevelsButtonRow("horizontalLayout_2");
  _removePresetButton = treeLevelsToolButton("removePresetButton", presetsTab, "remove.png");
  _removePresetButton->setEnabled(false);
  presetButtons->addWidget(_removePresetButton);
  presetsLayout->addLayout(presetButtons);
  _mainTabWidget->addTab(presetsTab, QString());

  auto* functionsTab = new QWidget();
  functionsTab->setObjectName(QStringLiteral("levelFunctionsTab"));
  auto* functionsLayout = new QHBoxLayout(functionsTab);
  functionsLayout->setObjectName(QStringLiteral("horizontalLayout"));
  functionsLayout->setSpacing(0);
  functionsLayout->setContentsMargins(0, 0, 0, 0);
  auto* splitter = new QSplitter(functionsTab);
  splitter->setObjectName(QStringLiteral("splitter"));
  splitter->setOrientation(Qt::Horizontal);
  auto* listSide = new QWidget(splitter);
  listSide->setObjectName(QStringLiteral("verticalLayoutWidget"));
  auto* listLayout = new QVBoxLayout(listSide);
  listLayout->setObjectName(QStringLiteral("verticalLayout_3"));
  listLayout->setSpacing(0);
  listLayout->setContentsMargins(0, 0, 0, 0);
  _levelFunctionList = new QListWidget(listSide);
  _levelFunctionList->setObjectName(QStringLiteral("levelFunctionList"));
  _levelFunctionList->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  _levelFunctionList->setMinimumWidth(200);
  _levelFunctionList->setFrameShape(QFrame::NoFrame);
  // The triggers affect only items that carry the editable flag, which a new list item lacks. A
  // name can thus be edited in place only after editFunctionName has set the flag for its item.
  _levelFunctionList->setEditTriggers(QAbstractItemView::AllEditTriggers);
  listLayout->addWidget(_levelFunctionList);
  QHBoxLayout* functionButtons = treeLevelsButtonRow("levelFunctionButtonLayout");
  _addLevelFunctionButton = treeLevelsToolButton("addLevelFunctionButton", listSide, "add.png");
  _removeLevelFunctionButton =
      treeLevelsToolButton("removeLevelFunctionButton", listSide, "remove.png");
  _removeLevelFunctionButton->setEnabled(false);
  functionButtons->addWidget(_addLevelFunctionButton);
  functionButtons->addWidget(_removeLevelFunctionButton);
  listLayout->addLayout(functionButtons);
  _codeEditor = new widget::CodeEditor(splitter);
  _codeEditor->setObjectName(QStringLiteral("levelFunctionCodeEditor"));
  _codeEditor->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
  _codeEditor->setFrameShape(QFrame::NoFrame);
  // Both widgets are already children of the splitter; adding them in this order puts the list to
  // the left of the editor.
  splitter->addWidget(listSide);
  splitter->addWidget(_codeEditor);
  functionsLayout->addWidget(splitter);
  _mainTabWidget->addTab(functionsTab, QString());
  vertical->addWidget(_mainTabWidget);

  _buttonBox = new QDialogButtonBox(this);
  _buttonBox->setObjectName(QStringLiteral("buttonBox"));
  _buttonBox->setOrientation(Qt::Horizontal);
  // OK is the only button. Closing the dialog does not bring back presets that were removed, since
  // they have already left the store.
  _buttonBox->setStandardButtons(QDialogButtonBox::Ok);
  vertical->addWidget(_buttonBox);
  connect(_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

  setWindowTitle(treeLevelsText("Configure Tree Levels"));
  // The tabs were added with empty titles, so the indexes here must match the order of the addTab
  // calls: presets 0, level functions 1.
  _mainTabWidget->setTabText(0, treeLevelsText("Presets"));
  _mainTabWidget->setTabText(1, treeLevelsText("Level functions"));
  _removePresetButton->setText(treeLevelsText("-"));
  _addLevelFunctionButton->setText(treeLevelsText("+"));
  _removeLevelFunctionButton->setText(treeLevelsText("-"));
  _mainTabWidget->setCurrentIndex(0);
}

QMap<QString, model::LevelFunctions> ConfigureCustomTreeLevelsDialog::functions() const {
  QMap<QString, model::LevelFunctions> functions;
  for (int row = 0; row < _levelFunctionList->count(); ++row) {
    const QListWidgetItem* item = _levelFunctionList->item(row);
    const QString name = item->text();
    const QString python = item->data(Qt::UserRole).toString();
    if (name.isEmpty() || python.isEmpty()) continue;
    // The map is sorted by name, not by list position, and holds one entry per name: of two rows
    // with the same name, the lower one's code is kept. Each function is paired with the default
    // order function.
    functions.insert(name,
                     {model::GetLevelKeyFunction(python), model::defaultLevelOrderFunction()});
  }
  return functions;
}

bool ConfigureCustomTreeLevelsDialog::changesMadeToPresets() const {
  return _changesMadeToPresets;
}

bool ConfigureCustomTreeLevelsDialog::changesMadeToFunctions() const {
  return _changesMadeToFunctions;
}

void ConfigureCustomTreeLevelsDialog::removePresets(const QString& type) {
  // The selection is returned as a separate list, so deleting items in the loop below does not
  // disturb the iteration.
  const QList<QListWidgetItem*> selected = _presetList->selectedItems();
  if (!confirmRemoval(
          this, treeLevelsText("Remove selected preset%1?"),
          treeLevelsText("Are you sure you want to remove the following preset%1?\n\t%2"),
          selected)) {
    return;
  }
  // Only the login's own presets are ever touched; the store's row security holds the rest.
  const std::shared_ptr<config::IPreferenceStore> store = config::IPreferenceStore::store();
  for (QListWidgetItem* item : selected) {
    // The name has to be read before the item is deleted. Deleting a QListWidgetItem also takes it
    // out of its list.
    if (store) store->removeTreeModelPreset(util::username(), type, item->text());
    delete item;
    _changesMadeToPresets = true;
  }
}

void ConfigureCustomTreeLevelsDialog::editFunctionName(QListWidgetItem* item) {
  if (!item) return;
  // The flag has to be set before editItem, which opens no editor on an item that is not editable.
  // It stays set afterwards.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  _levelFunctionList->editItem(item);
  _changesMadeToPresets = true;
}

// Setting the editor's text writes it back at once (storeCode): choosing a function counts as
// an edit of it.
void ConfigureCustomTreeLevelsDialog::showFunction(QListWidgetItem* current) {
  // Without a current item the editor is emptied; the storeCode call this causes then finds no
  // current item and returns without storing anything.
  _codeEditor->setPlainText(current ? current->data(Qt::UserRole).toString() : QString());
  _removeLevelFunctionButton->setEnabled(current && !current->text().isEmpty());
}

// The editor keeps no record of which function it shows, so the current item decides where the
// text goes. Code that changes the text for another reason must block the editor's signals or make
// sure that nothing is current.
void ConfigureCustomTreeLevelsDialog::storeCode() {
  QListWidgetItem* current = _levelFunctionList->currentItem();
  if (!current) return;
  current->setData(Qt::UserRole, _codeEditor->toPlainText());
  _changesMadeToFunctions = true;
}

void ConfigureCustomTreeLevelsDialog::addFunction(const QString& type) {
  const QString base = QStringLiteral("New level function");
  QString name = base;
  const auto taken = [this](const QString& candidate) {
    return !_levelFunctionList->findItems(candidate, Qt::MatchExactly | Qt::MatchCaseSensitive)
                .isEmpty();
  };
  // The first free name wins. If "New level function" and "New level function 1" are in the list,
  // the loop tries number 1, finds it taken and stops at "New level function 2". The comparison is
  // exact and case-sensitive.
  for (int number = 1; taken(name); ++number) name = QStringLiteral("%1 %2").arg(base).arg(number);
  auto* item = new QListWidgetItem(name);
  // Other types start without code, and functions() leaves such an item out until some is entered.
  if (type == constants::modelListJob) {
    item->setData(Qt::UserRole, jobExample());
  } else if (type == constants::modelListWorker) {
    item->setData(Qt::UserRole, workerExample());
  }
  _levelFunctionList->addItem(item);
  // Making the item current loads the editor through showFunction, so the example code has to be
  // in the item before this line.
  _levelFunctionList->setCurrentItem(item);
  _changesMadeToPresets = true;
}

void ConfigureCustomTreeLevelsDialog::removeFunctions() {
  const QList<QListWidgetItem*> selected = _levelFunctionList->selectedItems();
  if (!confirmRemoval(
          this, treeLevelsText("Remove selected level function%1?"),
          treeLevelsText("Are you sure you want to remove the following level function%1?\n\t%2"),
          selected)) {
    return;
  }
  {
    // The view would pass the selection to a neighbour, which then showed an empty editor:
    // nothing stays current or selected until the last row is chosen below.
    const QSignalBlocker quiet(_levelFunctionList);
    for (QListWidgetItem* item : selected) {
      delete item;
      _changesMadeToFunctions = true;
    }
    // This clears the current item as well as the selection. Only the list widget's own signals
    // are blocked, not those of its selection model, so the view still follows the change.
    _levelFunctionList->selectionModel()->clear();
  }
  {
    // The removed function's code leaves the editor without textChanged being emitted, so
    // storeCode does not run for it.
    const QSignalBlocker quiet(_codeEditor);
    _codeEditor->clear();
  }
  if (_levelFunctionList->selectedItems().isEmpty() && _levelFunctionList->count() > 0) {
    const int last = _levelFunctionList->count() - 1;
    // Both blockers have ended by now, so this selection reaches showFunction, which loads the
    // code and updates the remove button. With three functions and one removed, count is 2 and row
    // 1 becomes current. An emptied list skips this block.
    _levelFunctionList->setCurrentRow(last);
    _levelFunctionList->item(last)->setSelected(true);
  }
}

// The snippet reads a variable named job and puts its result into level_name. Failed and killed
// jobs count as done too. One that ended 3 days ago gets 'Done in the past week', because its end
// plus 7 days is still ahead; one that ended 10 days ago gets 'Done'.
const QString& ConfigureCustomTreeLevelsDialog::jobExample() {
  static const QString example = QStringLiteral(
      "if job.status() in ['complete', 'failed', 'killed']:\n"
      "    if job.timeComplete().addDays(7) > PythonQt.QtCore.QDateTime.currentDateTime():\n"
      "        level_name = 'Done in the past week'\n"
      "    else:\n"
      "        level_name = 'Done'\n"
      "else:\n"
      "    level_name = 'Not done'\n");
  return example;
}

// Shorter counterpart for workers: it reads worker instead of job, and any state other than
// running gives 'done'.
const QString& ConfigureCustomTreeLevelsDialog::workerExample() {
  static const QString example = QStringLiteral(
      "if worker.state() in ['running']:\n"
      "    level_name = 'doing'\n"
      "else:\n"
      "    level_name = 'done'\n");
  return example;
}

}  // namespace ui::dialog
