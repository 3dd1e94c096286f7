#pragma once

#include <QDockWidget>
#include <QItemSelectionModel>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "model/LevelFunctions.h"
#include "preference/TreeModelPreset.h"
#include "type/KilnItem.h"
#include "type/KilnItemData.h"
#include "type/UpdateDetail.h"
#include "ui/widget/ListDescription.h"

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QSpacerItem;
class QToolButton;
class QTreeView;
class QVBoxLayout;

namespace model {
class CustomTreeFieldFilterProxyModel;
class KilnItemCustomTreeProxyModel;
class KilnItemModel;
}  // namespace model

namespace farm {
class CatchUpFarm;
class JobListCatchUp;
}  // namespace farm

namespace ui::widget {

class AdvancedFilterWidget;
class LightToolButton;
class RemovableComboBox;

// The dockable list of jobs or of workers: a flat item model, a grouping tree over it and a
// search and status filter over the tree, shown in a tree view, with status filter buttons,
// a search field with its advanced-filter popup and a button limiting the list to the user's
// own rows. It knows nothing of jobs or workers itself: init hands it a name, a kind (the key of
// the user's stored presets and level functions, and of the status icons), a description of the
// list, a pull function and a background-role function; pushed rows and removals come in
// through updateData and removeItems. A list so described also runs the catch-up of job changes
// that were never pushed (farm::JobListCatchUp).
class CustomModelViewDock : public QDockWidget {
  Q_OBJECT

 public:
  using Item = std::shared_ptr<type::KilnItem>;
  using Items = QList<Item>;
  using PullFunction = std::function<type::KilnItemModelData()>;
  using BackgroundFunction = std::function<QVariant(const Item&)>;
  using SelectionCallback = std::function<void(const Items&)>;
  using ColumnFunction = std::function<void(
      const std::shared_ptr<model::KilnItemCustomTreeProxyModel>& tree, const QModelIndex& index)>;
  using ColumnFunctions = QMap<int, ColumnFunction>;

  // Removals of more ids than this rebuild the tree once instead of removing row by row.
  static constexpr int maxRowByRowRemovals = 300;

  explicit CustomModelViewDock(QWidget* parent = nullptr);
  ~CustomModelViewDock() override;

  // Set-up, in the order the main window calls it. init runs once per dock and loads the list.
  void init(const QString& name, const QString& kind, const ListDescription& list,
            const PullFunction& pull, const BackgroundFunction& background);
  // One filter button per non-empty name, in order; the checked ones filter the column.
  void setStatuses(int column, const QList<QString>& statuses);
  void setSelectionCallback(const SelectionCallback& callback);
  void setColumnFunctions(const ColumnFunctions& functions);
  // The cells the column functions work out from a row's record, again for the row of the id.
  void refreshDerivedCells(const QVariant& id);

  // Grouping levels: one combo box per level in the level row, left to right, each naming an
  // entry of the level-function table (the built-in columns of the kind, then the user's
  // Python functions of the kind). Presets are the user's stored sets of level names.
  void buildLevelFunctions();
  const model::LevelFunctionTable& levelFunctions() const;
  QList<QString> levelFunctionNames() const;
  // The first entry of the name, or the level that puts every row under one key.
  model::LevelFunctions getLevelFunction(const QString& name) const;
  void addLevelCombo(const QString& text);
  void clearLevels();
  // A combo box per name, then one rebuild of the tree.
  void createLevels(const QList<QString>& levels);
  // createLevels with the dock's updates off meanwhile.
  void setLevelState(const QList<QString>& levels);
  // The grouping tree waits for the levels applied right after init (one build instead of a flat
  // one thrown away); this builds it now, with the levels set so far, if it still waits. It
  // happens by itself on the next turn of the event loop.
  void applyPendingTreeLoad();
  QList<QString> levelState() const;
  void updateLevelState();
  void rebuildLevels();
  void processLevelWidgets(const std::function<void(RemovableComboBox*)>& function) const;
  void updatePresets();
  // As updatePresets last read them.
  QList<TreeModelPreset> presets() const;
  void setIsRemovable(bool removable);
  // Makes the other dock a copy of this one: init with this dock's name, kind, columns and
  // functions, its levels and statuses. Selection callback and column functions stay apart.
  void link(CustomModelViewDock* other);
  // Replaces the stored name only: title and scroll-bar names keep the one given to init.
  void setName(const QString& name);
  QString name() const;

  // A batch of pushed rows: the tree first, keeping the selection without a callback, then the
  // item model.
  void updateData(const type::KilnItemModelData& rows);
  // Rows by id (numbers or texts). The selected rows that stay are selected again; a current row
  // that goes makes no other row current.
  void removeItems(const QList<QVariant>& ids);
  // Every item of the item model, in its order; empty before init.
  Items items() const;
  // Replaces the rows by the items' values and records (the rows of other ids go); nothing
  // before init.
  void setItems(const Items& items);
  Items selectedItems() const;
  // Selects the rows of the items; the first becomes current.
  void setSelection(const Items& items);
  // Selects the row whose column shows the value, expanding its parent; nothing before init.
  void selectByColumn(int column, const QVariant& value, QItemSelectionModel::SelectionFlags flags,
                      bool scroll);
  void setFilter(const QString& text);
  QString type() const;
  QTreeView* treeView() const;
  // Square, as high as the preset combo box.
  QSize standardButtonSize() const;
  void fitColumns();
  void updateIconColor();
  void toggleAdvancedSearch();

  // The model chain, null before init: item model -> tree model -> filter model -> view.
  std::shared_ptr<model::KilnItemModel> itemModel() const;
  std::shared_ptr<model::KilnItemCustomTreeProxyModel> treeModel() const;
  model::CustomTreeFieldFilterProxyModel* filterModel() const;
  AdvancedFilterWidget* advancedFilter() const;
  QMap<QString, LightToolButton*> statusButtons() const;
  int statusColumn() const;
  QList<QString> statuses() const;
  // Farm seconds up to which job changes are known.
  int lastCheckStamp() const;
  // Where the catch-up and the load read the farm's time and jobs; before init.
  void setCatchUpFarm(const std::shared_ptr<farm::CatchUpFarm>& farm);

 public slots:
  // Reloads the list in full and re-creates the levels.
  void resetModels();
  void searchChanged(const QString& text);
  void itemSelected(const QModelIndex& current, const QModelIndex& previous);
  void addPresetForCurrentStructure();
  void presetChanged(int index);
  // Runs the tree levels dialog and stores and applies what it changed.
  void configureLevels();

 signals:
  void removeDockRequested(QString name);
  // From the load and from the catch-up task; applied on the GUI thread.
  void updateReady(type::UpdateDetail detail);
  void doubleClicked();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildForm();
  // Parts of init, in the order it runs them.
  void takeList(const QString& name, const QString& kind, const ListDescription& list,
                const PullFunction& pull, const BackgroundFunction& background);
  void startCatchUp();
  void nameView(const QString& name);
  void connectControls();
  void makeAdvancedFilter();
  void followThemeAndPresets();
  void makeModels();
  void followJobListAsTree();
  void connectOwnRowsButton();
  void loadAndFollowSelection();
  // Pulls the rows again, the controls off until they come.
  void load();
  void initModels();
  void applyUpdate(const type::UpdateDetail& detail);
  void applyStatusFilter();
  void runColumnFunctions(const QModelIndex& mapped);
  // The tree model's index of a view index.
  QModelIndex toTree(const QModelIndex& index) const;
  Item itemAt(const QModelIndex& treeIndex) const;
  // The view's row of an id found through the tree; invalid where a search must do.
  QModelIndex shownRowOf(int column, const QVariant& value) const;
  void levelsChanged();
  // The pointer holds the rows where they are while it rests on them or in a menu opened on
  // them.
  bool rowsHeld() const;
  // Follows the popup open now (the rows' menu) until it closes.
  void watchRowsMenu();
  // Once the hold ends, a list it kept from its top goes back there, unless the user scrolled.
  void releaseRows();
  // Stores the functions the dialog hands back and moves levels and presets off names that
  // went.
  void storeLevelFunctions(const QMap<QString, model::LevelFunctions>& functions);

  QString _name;
  QString _kind;
  QString _userName;
  ListDescription _list;
  PullFunction _pull = [] { return type::KilnItemModelData(); };
  BackgroundFunction _background = [](const Item&) { return QVariant(); };
  SelectionCallback _selectionCallback = [](const Items&) {};
  ColumnFunctions _columnFunctions;
  int _statusColumn = -1;
  QList<QString> _statuses;
  QMap<QString, LightToolButton*> _statusButtons;
  QList<QString> _levelState;
  model::LevelFunctionTable _levelFunctions;
  QList<QString> _levelFunctionNames;
  QList<TreeModelPreset> _presets;
  QMetaObject::Connection _currentRowConnection;
  std::shared_ptr<model::KilnItemModel> _itemModel;
  std::shared_ptr<model::KilnItemCustomTreeProxyModel> _treeModel;
  model::CustomTreeFieldFilterProxyModel* _filterModel = nullptr;
  std::shared_ptr<AdvancedFilterWidget> _advancedFilter;
  std::shared_ptr<farm::CatchUpFarm> _farm;
  std::unique_ptr<farm::JobListCatchUp> _catchUp;
  bool _selectionGuard = false;
  // While initModels loads, the tree waits: the window sets the levels right after, and the
  // tree is built once, with them, instead of once flat and once grouped.
  bool _deferTreeLoad = false;
  // Rows the item model took while the tree waited.
  bool _pendingTreeLoad = false;
  bool _creatingLevels = false;
  bool _pointerOnRows = false;
  QPointer<QWidget> _rowsMenu;
  // Where the held rows put the view since it was at its top.
  std::optional<int> _heldFromTop;

  // The form.
  QWidget* _contents = nullptr;
  QVBoxLayout* _statusButtonLayout = nullptr;
  QSpacerItem* _statusSpacer = nullptr;
  QHBoxLayout* _levelChoiceLayout = nullptr;
  LightToolButton* _onlyUsersJobsButton = nullptr;
  QLineEdit* _searchText = nullptr;
  QToolButton* _advancedSearchButton = nullptr;
  QToolButton* _resetButton = nullptr;
  QToolButton* _removeDockButton = nullptr;
  QToolButton* _addLevelButton = nullptr;
  QToolButton* _clearLevelsButton = nullptr;
  QComboBox* _presetCombo = nullptr;
  QToolButton* _addPresetButton = nullptr;
  QToolButton* _configureButton = nullptr;
  QTreeView* _view = nullptr;
};

}  // namespace ui::widget
