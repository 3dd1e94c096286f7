/*
 * Shows a list of jobs or workers in a dock, as a tree that the user can group by levels, search,
 * filter by status or owner, and store as presets. Rows pass from the item model through the tree
 * model, which groups them, and the filter model to the view; an index from the view goes back
 * through toTree before the tree is asked about it. init creates the models and must come before
 * the calls that fill or select rows. The level combos hold the grouping: their texts become the
 * level state, and the tree is rebuilt from that.
 */
#include "ui/widget/CustomModelViewDock.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaType>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/IPreferenceStore.h"
#include "farm/JobListCatchUp.h"
#include "image/ButtonIcon.h"
#include "model/CustomTreeFieldFilterProxyModel.h"
#include "model/KilnItemCustomTreeProxyModel.h"
#include "model/KilnItemModel.h"
#include "model/LevelOrderFunctions.h"
#include "model/SpacedItemDelegate.h"
#include "plugin/PluginManager.h"
#include "ui/ScopedBusyCursor.h"
#include "ui/ThemeManager.h"
#include "ui/dialog/ConfigureCustomTreeLevelsDialog.h"
#include "ui/dialog/Prompter.h"
#include "ui/widget/AdvancedFilterWidget.h"
#include "ui/widget/LightToolButton.h"
#include "ui/widget/RemovableComboBox.h"
#include "ui/widget/util/MainWindowPalette.h"
#include "util/Username.h"

namespace ui::widget {

namespace {

namespace constants = config::constants;

constexpr int firstColumnWidth = 50;

// The value of a catalogued entry, when the catalogue has it.
QVariant entryValue(const type::ConfigDetail& detail, const QVariant& otherwise = QVariant()) {
  if (!config::ConfigManager::contains(detail)) return otherwise;
  return config::ConfigManager::config(detail)->value();
}

QToolButton* toolButton(const QString& name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  return button;
}

QIcon resourceIcon(const QString& path) {
  return QIcon(path);
}

// Holds the list where the user left it while the dock changes rows or the selection: the
// columns where they were scrolled, and the rows in view where they were on the screen, so that
// rows added or removed above them (a new job, newest first) do not move them under the pointer.
// A view at its very top stays there, where new rows come into sight, unless the rows are held
// (the pointer on them, or a menu opened on them): then its rows stay too, and `fromTop` keeps
// where they went, for the list to go back to its top once the hold ends. A new current index
// would otherwise also scroll to it (and to the left edge, for its first column).
class ScrollKept {
 public:
  ScrollKept(QTreeView* view, bool held, std::optional<int>& fromTop)
      : _view(view),
        _autoScroll(view->hasAutoScroll()),
        _horizontal(view->horizontalScrollBar()->value()),
        _vertical(view->verticalScrollBar()->value()),
        _fromTop(fromTop) {
    // Nested use works: an inner object finds auto scroll already off and puts that back, so the
    // outermost one alone turns it on again.
    _view->setAutoScroll(false);
    const int top = _view->verticalScrollBar()->minimum();
    // Still at the top where the hold kept its rows, unless the user scrolled since.
    const bool atTop = _vertical == top || (_fromTop && *_fromTop == _vertical);
    // Away from the top the remembered place means nothing any more, and releaseRows must not jump
    // because of it.
    if (!atTop) _fromTop.reset();
    _heldAtTop = held && atTop;
    // At the top without a hold no rows are remembered, so the destructor restores the bare scroll
    // value and new rows come into sight.
    if (_vertical > top || held) rememberRowsInView();
  }
  // Puts the columns back first, then the rows. The old scroll value is used only when no
  // remembered row could be placed, because none was remembered or none is left.
  ~ScrollKept() {
    _view->setAutoScroll(_autoScroll);
    _view->horizontalScrollBar()->setValue(_horizontal);
    if (!putBackRowsInView()) _view->verticalScrollBar()->setValue(_vertical);
    const QScrollBar* vertical = _view->verticalScrollBar();
    // Noted only when holding the rows really moved the list off its top. releaseRows later
    // compares the scroll bar with this value.
    if (_heldAtTop && vertical->value() != vertical->minimum()) _fromTop = vertical->value();
  }
  ScrollKept(const ScrollKept&) = delete;
  ScrollKept& operator=(const ScrollKept&) = delete;

 private:
  struct RowInView {
    // Persistent, so it follows the row through inserts and removals and turns invalid once the
    // row is gone. A plain index would then name another row.
    QPersistentModelIndex row;
    int top;
  };

  // Walks down from the row at the top edge until one starts below the viewport. All of them are
  // kept, not just the first, so that a removed row leaves others to go by.
  void rememberRowsInView() {
    const int height = _view->viewport()->height();
    for (QModelIndex row = _view->indexAt(QPoint(0, 0)); row.isValid();
         row = _view->indexBelow(row)) {
      const int top = _view->visualRect(row).top();
      if (top >= height) break;
      _rows.append({row, top});
    }
  }

  // The first row in view that is still there goes back to where it was; false when none is.
  bool putBackRowsInView() {
    for (const RowInView& kept : std::as_const(_rows)) {
      if (!kept.row.isValid()) continue;
      const QRect now = _view->visualRect(kept.row);
      // A row under a collapsed parent still exists but has no place on the screen, so the next
      // one is tried.
      if (!now.isValid()) continue;
      QScrollBar* vertical = _view->verticalScrollBar();
      // With rows 20 high, a row that went from 40 to 100 has moved 60. That is 60 steps when
      // scrolling by pixels and 60 / 20 = 3 steps when scrolling by rows.
      const int moved = now.top() - kept.top;
      // Scrolled by rows unless by pixels; the list's rows are all of one height.
      const int steps = _view->verticalScrollMode() == QAbstractItemView::ScrollPerPixel
                            ? moved
                            : qRound(double(moved) / qMax(1, now.height()));
      vertical->setValue(vertical->value() + steps);
      return true;
    }
    return false;
  }

  QTreeView* _view;
  bool _autoScroll;
  int _horizontal;
  // The place to fall back on when no remembered row can be found.
  int _vertical;
  // Refers to a member of the dock, so the value outlives this object and the next one can tell a
  // held top from a place the user scrolled to.
  std::optional<int>& _fromTop;
  bool _heldAtTop = false;
  QList<RowInView> _rows;
};

// A list of whole rows: bringing a row into view scrolls up or down only, the columns stay
// where the user scrolled them (Qt would move to the cell's column, for a click or a selection
// made for the user the ID at the left edge).
class RowsView : public QTreeView {
 public:
  using QTreeView::QTreeView;
  void scrollTo(const QModelIndex& index, ScrollHint hint) override {
    const int horizontal = horizontalScrollBar()->value();
    QTreeView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(horizontal);
  }
};

// Registered while the program starts, because a queued connection copies its arguments through
// the meta type system.
const int updateDetailType = [] {
  return qRegisterMetaType<type::UpdateDetail>("type::UpdateDetail");
}();

}  // namespace

// Builds the widgets only. The models, the rows and the catch-up task come with init, and until
// then setCatchUpFarm may replace the farm made here.
CustomModelViewDock::CustomModelViewDock(QWidget* parent)
    : QDockWidget(parent), _farm(std::make_shared<farm::CatchUpFarm>()) {
  static_cast<void>(updateDetailType);
  buildForm();
  // Queued, so emitting does not apply the rows on the spot: applyUpdate runs later from the event
  // loop of the dock's thread, whichever thread emitted.
  connect(this, &CustomModelViewDock::updateReady, this, &CustomModelViewDock::applyUpdate,
          Qt::QueuedConnection);
  connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    if (visible) fitColumns();
  });
}

CustomModelViewDock::~CustomModelViewDock() {
  // The catch-up task first, then the chain from the top, so no model outlives its source.
  if (_catchUp) _catchUp->stop();
  if (_view) _view->setModel(nullptr);
  // Deleted by hand although the dock is its parent. As a child it would go only in the base
  // destructor, after the tree model it reads had been released.
  delete _filterModel;
  _filterModel = nullptr;
  _treeModel.reset();
  _itemModel.reset();
  _advancedFilter.reset();
}

// The grid has two columns. The own-rows button spans the first three rows on the left, with the
// search controls (row 0) and the levels and presets (row 2) beside it; the status buttons stand
// left of the tree in row 3.
void CustomModelViewDock::buildForm() {
  setObjectName(QStringLiteral("CustomModelViewDock"));
  resize(678, 471);
  setWindowTitle(QStringLiteral("CustomView"));

  _contents = new QWidget(this);
  _contents->setObjectName(QStringLiteral("dockWidgetContents"));
  auto* vertical = new QVBoxLayout(_contents);
  vertical->setObjectName(QStringLiteral("verticalLayout"));
  vertical->setSpacing(0);
  vertical->setContentsMargins(0, 6, 0, 0);
  auto* grid = new QGridLayout();
  grid->setObjectName(QStringLiteral("gridLayout"));
  grid->setSpacing(0);
  vertical->addLayout(grid);

  _onlyUsersJobsButton = new LightToolButton(_contents);
  _onlyUsersJobsButton->setObjectName(QStringLiteral("onlyUsersJobsButton"));
  _onlyUsersJobsButton->setCheckable(true);
  _onlyUsersJobsButton->setText(QStringLiteral("..."));
  _onlyUsersJobsButton->setIcon(
      resourceIcon(QStringLiteral(":/resources/icons/jobList/jobListUser_64x64.png")));
  grid->addWidget(_onlyUsersJobsButton, 0, 0, 3, 1, Qt::AlignBottom);

  auto* controls = new QHBoxLayout();
  controls->setObjectName(QStringLiteral("controlsLayout"));
  controls->setSpacing(0);
  controls->setContentsMargins(0, 0, 0, 0);
  _searchText = new QLineEdit(_contents);
  _searchText->setObjectName(QStringLiteral("searchText"));
  _searchText->setClearButtonEnabled(true);
  _searchText->setPlaceholderText(QStringLiteral("Search..."));
  controls->addWidget(_searchText);
  _advancedSearchButton = toolButton(QStringLiteral("advancedSearchButton"), _contents);
  _advancedSearchButton->setText(QStringLiteral("..."));
  _advancedSearchButton->setIcon(resourceIcon(QStringLiteral(":/down_arrow.png")));
  _advancedSearchButton->setIconSize(QSize(12, 12));
  _advancedSearchButton->setCheckable(true);
  controls->addWidget(_advancedSearchButton);
  _resetButton = toolButton(QStringLiteral("resetButton"), _contents);
  _resetButton->setIcon(
      resourceIcon(QStringLiteral(":/resources/icons/jobList/jobListRefresh_64x64.png")));
  controls->addWidget(_resetButton);
  _removeDockButton = toolButton(QStringLiteral("removeDockButton"), _contents);
  _removeDockButton->setIcon(resourceIcon(QStringLiteral(":/resources/icons/bin.png")));
  controls->addWidget(_removeDockButton);
  grid->addLayout(controls, 0, 1);

  auto* levels = new QHBoxLayout();
  levels->setObjectName(QStringLiteral("levelLayout"));
  levels->setSpacing(0);
  levels->setContentsMargins(0, 4, 0, 0);
  // Holds the level combos alone. Their order here is the order of the grouping, as
  // processLevelWidgets reads it.
  _levelChoiceLayout = new QHBoxLayout();
  _levelChoiceLayout->setObjectName(QStringLiteral("levelChoiceLayout"));
  _levelChoiceLayout->setSpacing(0);
  levels->addLayout(_levelChoiceLayout);
  _addLevelButton = toolButton(QStringLiteral("addLevelButton"), _contents);
  _addLevelButton->setFixedSize(22, 22);
  _addLevelButton->setIcon(resourceIcon(QStringLiteral(":/resources/icons/add.png")));
  _addLevelButton->setIconSize(QSize(12, 12));
  levels->addWidget(_addLevelButton);
  _clearLevelsButton = toolButton(QStringLiteral("clearLevelsButton"), _contents);
  _clearLevelsButton->setText(QStringLiteral("..."));
  _clearLevelsButton->setIcon(resourceIcon(QStringLiteral(":/resources/icons/clear.png")));
  levels->addWidget(_clearLevelsButton);
  levels->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  auto* presets = new QHBoxLayout();
  presets->setObjectName(QStringLiteral("presetLayout"));
  presets->setSpacing(0);
  auto* presetsLabel = new QLabel(QStringLiteral("Presets"), _contents);
  presetsLabel->setObjectName(QStringLiteral("presetsLabel"));
  presets->addWidget(presetsLabel);
  _presetCombo = new QComboBox(_contents);
  _presetCombo->setObjectName(QStringLiteral("presetCombo"));
  _presetCombo->setMinimumWidth(150);
  presets->addWidget(_presetCombo);
  _addPresetButton = toolButton(QStringLiteral("addPresetButton"), _contents);
  _addPresetButton->setFixedSize(22, 22);
  _addPresetButton->setText(QStringLiteral("+"));
  _addPresetButton->setIcon(resourceIcon(QStringLiteral(":/resources/icons/add.png")));
  _addPresetButton->setIconSize(QSize(12, 12));
  presets->addWidget(_addPresetButton);
  _configureButton = toolButton(QStringLiteral("configureButton"), _contents);
  _configureButton->setFixedSize(22, 22);
  _configureButton->setText(QStringLiteral("..."));
  _configureButton->setIcon(resourceIcon(QStringLiteral(":/resources/icons/gear.png")));
  _configureButton->setIconSize(QSize(12, 12));
  presets->addWidget(_configureButton);
  levels->addLayout(presets);
  grid->addLayout(levels, 2, 1);

  _statusButtonLayout = new QVBoxLayout();
  _statusButtonLayout->setObjectName(QStringLiteral("statusButtonLayout"));
  _statusButtonLayout->setSpacing(0);
  // Stays the last item of its column and pushes the status buttons up. The layout owns it; the
  // pointer is kept because updateIconColor changes its size.
  _statusSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
  _statusButtonLayout->addItem(_statusSpacer);
  grid->addLayout(_statusButtonLayout, 3, 0);

  _view = new RowsView(_contents);
  _view->setObjectName(QStringLiteral("modelTreeView"));
  _view->setFrameShape(QFrame::NoFrame);
  _view->setFrameShadow(QFrame::Plain);
  _view->setLineWidth(0);
  _view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  _view->setProperty("showDropIndicator", false);
  _view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // ScrollKept counts on this too: it turns pixels into rows by dividing by the height of one row.
  _view->setUniformRowHeights(true);
  _view->setSortingEnabled(true);
  _view->setAllColumnsShowFocus(true);
  _view->setWordWrap(false);
  _view->header()->setCascadingSectionResizes(false);
  _view->header()->setHighlightSections(true);
  grid->addWidget(_view, 3, 1);
  // Enter and leave events for the rows go to the viewport, not to the tree view around it.
  _view->viewport()->installEventFilter(this);

  setWidget(_contents);
}

// The order matters. takeList stores what the later steps read, the catch-up task and the advanced
// filter must exist before makeModels hands them their models, and the selection can be followed
// only once the view has a model.
void CustomModelViewDock::init(const QString& name, const QString& kind,
                               const ListDescription& list, const PullFunction& pull,
                               const BackgroundFunction& background) {
  takeList(name, kind, list, pull, background);
  startCatchUp();
  nameView(name);
  connectControls();
  makeAdvancedFilter();
  followThemeAndPresets();
  makeModels();
  followJobListAsTree();
  connectOwnRowsButton();
  loadAndFollowSelection();
}

void CustomModelViewDock::takeList(const QString& name, const QString& kind,
                                   const ListDescription& list, const PullFunction& pull,
                                   const BackgroundFunction& background) {
  // A view does not own its delegate, so the delegate gets the view as parent to be freed with it.
  _view->setItemDelegate(new model::SpacedItemDelegate(_view));
  _removeDockButton->hide();
  _name = name;
  _kind = kind;
  _list = list;
  // An empty function leaves the one already held in place.
  if (pull) _pull = pull;
  if (background) _background = background;
  // Lower case for the own-rows filter and its button. The preset and level function lookups ask
  // for the login again, in its own case.
  _userName = util::username().toLower();
}

// The callback emits the signal instead of applying the rows, so they take the same queued path as
// a full load. The object is made even for a list that does not catch up, because load sets its
// stamp and makeModels gives it the tree.
void CustomModelViewDock::startCatchUp() {
  // The task starts now and finds the tree model once makeModels made it.
  _catchUp = std::make_unique<farm::JobListCatchUp>(
      [this](const type::UpdateDetail& rows) { emit updateReady(rows); }, _farm);
  if (_list.catchUpJobs) _catchUp->start();
}

void CustomModelViewDock::nameView(const QString& name) {
  _view->horizontalScrollBar()->setObjectName(QStringLiteral("%1_hScroll").arg(name));
  _view->verticalScrollBar()->setObjectName(QStringLiteral("%1_vScroll").arg(name));
  // Needs the kind and the list from takeList. Level combos made later take their entries from the
  // names gathered here.
  buildLevelFunctions();
  setWindowTitle(name);
  _view->setContextMenuPolicy(Qt::CustomContextMenu);
}

void CustomModelViewDock::load() {
  const ScopedBusyCursor busy(QStringLiteral(__FILE__), __LINE__);
  // The reset button and the view stay disabled until applyUpdate has taken the rows, so the user
  // cannot start a second reset in between.
  _resetButton->setEnabled(false);
  _view->setEnabled(false);
  // Taken before the pull. A stamp taken afterwards would be later than changes made during the
  // pull, which the pulled rows may lack.
  _catchUp->setStamp(_farm->farmNow());
  emit updateReady(type::UpdateDetail(_pull()));
}

void CustomModelViewDock::connectControls() {
  connect(_resetButton, &QToolButton::released, this, &CustomModelViewDock::resetModels);
  connect(_removeDockButton, &QToolButton::released, this,
          [this] { emit removeDockRequested(_name); });
  connect(_view, &QTreeView::expanded, this, &CustomModelViewDock::fitColumns);
  // A collapse drops the whole selection, so no row stays selected out of sight under the closed
  // branch.
  connect(_view, &QTreeView::collapsed, this, [this] {
    fitColumns();
    if (QItemSelectionModel* selection = _view->selectionModel()) selection->clear();
  });
  // The position is passed on unchanged, so receivers get it in the coordinates of the tree's
  // viewport, not of the dock.
  connect(_view, &QWidget::customContextMenuRequested, this, &QWidget::customContextMenuRequested);
  // The menu the window opens for the request, once its handlers have run.
  connect(
      _view, &QWidget::customContextMenuRequested, this, [this] { watchRowsMenu(); },
      Qt::QueuedConnection);
  connect(_addPresetButton, &QToolButton::released, this,
          &CustomModelViewDock::addPresetForCurrentStructure);
  // The combo is filled before its signal is connected, so nothing reports its first text.
  // levelsChanged is therefore called by hand to group by the new level.
  connect(_addLevelButton, &QToolButton::released, this, [this] {
    addLevelCombo(QString());
    levelsChanged();
  });
  connect(_clearLevelsButton, &QToolButton::released, this, [this] {
    setLevelState({});
    fitColumns();
  });
  connect(_configureButton, &QToolButton::released, this, &CustomModelViewDock::configureLevels);
  _searchText->setAttribute(Qt::WA_MacShowFocusRect, false);
  _searchText->setContextMenuPolicy(Qt::CustomContextMenu);
  // textChanged also comes for text set by the program, so setFilter and the advanced filter start
  // a search just as typing does.
  connect(_searchText, &QLineEdit::textChanged, this, &CustomModelViewDock::searchChanged);
}

void CustomModelViewDock::makeAdvancedFilter() {
  // Made without a parent, so the shared pointer alone owns it and the destructor releases it.
  _advancedFilter = std::make_shared<AdvancedFilterWidget>();
  AdvancedFilterWidget* popup = _advancedFilter.get();
  // textEdited comes for typing only. A text the popup itself sent to the field is thus not handed
  // back to it, and the blocker keeps the popup from answering a typed one.
  connect(_searchText, &QLineEdit::textEdited, popup, [popup](const QString& text) {
    const QSignalBlocker quiet(popup);
    popup->setSearchString(text);
  });
  // The popup can also close without the button, which must then not stay pressed.
  connect(popup, &AdvancedFilterWidget::closed, this, [this] {
    const QSignalBlocker quiet(_advancedSearchButton);
    _advancedSearchButton->setChecked(false);
  });
  connect(_searchText, &QWidget::customContextMenuRequested, this,
          &CustomModelViewDock::toggleAdvancedSearch);
  connect(_advancedSearchButton, &QToolButton::released, this,
          &CustomModelViewDock::toggleAdvancedSearch);
  popup->hide();
  connect(popup, &AdvancedFilterWidget::searchUpdated, _searchText, &QLineEdit::setText);
  // A square two pixels lower than the search field: a height of 24 gives a button of 22 by 22.
  const int side = _searchText->sizeHint().height() - 2;
  _advancedSearchButton->setFixedSize(side, side);
}

void CustomModelViewDock::followThemeAndPresets() {
  connect(ThemeManager::self(), &ThemeManager::themeChanged, this,
          &CustomModelViewDock::updateIconColor);
  connect(_presetCombo, &QComboBox::currentIndexChanged, this, &CustomModelViewDock::presetChanged);
  // Choosing the preset already shown does not change the index. activated still comes then, and
  // so brings the preset's levels back after the user altered them.
  connect(_presetCombo, &QComboBox::activated, this, &CustomModelViewDock::presetChanged);
}

// Builds the chain from its source: item model, tree model, filter model, view. The proxies hold
// plain pointers to their sources, which is why the destructor takes the chain down from the other
// end.
void CustomModelViewDock::makeModels() {
  _view->setColumnWidth(0, firstColumnWidth);
  _itemModel = std::make_shared<model::KilnItemModel>(_list.titles);
  _advancedFilter->setModel(_itemModel);
  _treeModel = std::make_shared<model::KilnItemCustomTreeProxyModel>();
  _treeModel->setSourceModel(_itemModel.get());
  _filterModel = new model::CustomTreeFieldFilterProxyModel(_list.searched, this);
  // As text "10" would sort before "9", so the numeric columns are named to the filter.
  for (const int column : std::as_const(_list.numeric)) _filterModel->setNumericalSorting(column);
  _filterModel->setSourceModel(_treeModel.get());
  // This also gives the view a new selection model, so connections to the selection have to be
  // made after it.
  _view->setModel(_filterModel);
  // The catch-up task was made before there was a tree and learns of it only now.
  _catchUp->setTreeModel(_treeModel.get());
}

void CustomModelViewDock::followJobListAsTree() {
  // Without the catalogue entry there is nothing to follow, and the tree keeps its own grouping by
  // process group.
  if (!config::ConfigManager::contains(constants::configUIJobListAsTree)) return;
  connect(config::ConfigManager::config(constants::configUIJobListAsTree).get(),
          &config::IConfig::valueChanged, this, [this](const QVariant& value) {
            if (_treeModel) _treeModel->setGroupByProcessGroup(value.toBool());
          });
}

void CustomModelViewDock::connectOwnRowsButton() {
  connect(_onlyUsersJobsButton, &QToolButton::toggled, this, [this](bool checked) {
    if (!_filterModel) return;
    if (checked) {
      _filterModel->forceExcludeNotMatchedOnColumn(_list.owner, _userName);
    } else {
      // Column -1 stands for no column, which lifts the restriction to the user's own rows.
      _filterModel->forceExcludeNotMatchedOnColumn(-1, QString());
    }
  });
}

void CustomModelViewDock::loadAndFollowSelection() {
  initModels();
  // Works beside the current-row connection of updateLevelState. A click can make a row current
  // before it is selected, and itemSelected ignores it at that moment, so the change of selection
  // has to report it. Of several rows selected at once the first is reported.
  connect(_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection&) {
            if (!selected.indexes().isEmpty()) itemSelected(selected.indexes().first(), {});
          });
  connect(_view, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
    emit doubleClicked();
    runColumnFunctions(toTree(index));
  });
  updateLevelState();
}

// Runs at the first load and again for each reset. It keeps the model objects, so the view, the
// catch-up task and the connections to them stay valid.
void CustomModelViewDock::initModels() {
  _treeModel->reset();
  _treeModel->setBackgroundRoleFunction(_background);
  // Read anew at each load; followJobListAsTree covers changes made in between.
  if (config::ConfigManager::contains(constants::configUIJobListAsTree)) {
    _treeModel->setGroupByProcessGroup(entryValue(constants::configUIJobListAsTree).toBool());
  }
  _pendingTreeLoad = false;
  _deferTreeLoad = true;
  load();
  _deferTreeLoad = false;
  // A negative owner column means that the list has no owners, so there are no own rows to pick
  // out.
  if (_list.owner < 0) _onlyUsersJobsButton->hide();
  updatePresets();
  fitColumns();
}

void CustomModelViewDock::applyUpdate(const type::UpdateDetail& detail) {
  if (!_treeModel) return;
  // Lives to the end of the method, so the scroll position is put back after the models and the
  // column width have changed.
  const ScrollKept kept(_view, rowsHeld(), _heldFromTop);
  _itemModel->update(detail);
  if (_deferTreeLoad) {
    // Built by the levels set next, or on the next turn of the event loop without them.
    _pendingTreeLoad = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Levels being set build it themselves at their end.
          if (!_creatingLevels) applyPendingTreeLoad();
        },
        Qt::QueuedConnection);
  } else {
    applyPendingTreeLoad();
    _treeModel->update(detail);
    fitColumns();
  }
  // The load's wait cursor ended with the load itself; only the controls wait for the rows.
  _resetButton->setEnabled(true);
  _view->setEnabled(true);
}

void CustomModelViewDock::applyPendingTreeLoad() {
  // Does nothing when no build is waiting, so callers may use it before any read or change of the
  // tree.
  if (!_pendingTreeLoad || !_treeModel) return;
  // The item model took the rows when they came: the tree builds from it alone.
  _pendingTreeLoad = false;
  _treeModel->buildFromSource();
  fitColumns();
}

// Pulls the rows again and then rebuilds the grouping from the levels now in place.
void CustomModelViewDock::resetModels() {
  if (!_treeModel) return;
  initModels();
  _advancedFilter->setModel(_itemModel);
  // Painting is off while the combos are replaced and the tree is regrouped, so the steps in
  // between do not show.
  setUpdatesEnabled(false);
  createLevels(_levelState);
  setUpdatesEnabled(true);
}

// Makes a button for each status that is not empty. The list is kept whole, so that link can pass
// it on as it was given.
void CustomModelViewDock::setStatuses(int column, const QList<QString>& statuses) {
  _statusColumn = column;
  _statuses = statuses;
  for (const QString& status : statuses) {
    if (status.isEmpty()) continue;
    auto* button = new LightToolButton(this);
    ThemeManager::configureStatusButton(button, _kind, status, QString());
    // Inserting before the last item keeps the spacer at the end: with two buttons and the spacer
    // the count is 3, and the new button goes to place 2.
    connect(button, &QToolButton::toggled, this, &CustomModelViewDock::applyStatusFilter);
    // Above the spacer, in list order.
    _statusButtonLayout->insertWidget(_statusButtonLayout->count() - 1, button);
    _statusButtons.insert(status, button);
  }
}

// Each toggle sends the full set of checked statuses, not the difference, so the filter needs no
// memory of earlier toggles.
void CustomModelViewDock::applyStatusFilter() {
  if (!_filterModel) return;
  QList<QString> checked;  // a QMap's keys come in ascending order
  for (auto button = _statusButtons.cbegin(); button != _statusButtons.cend(); ++button) {
    if (button.value()->isChecked()) checked.append(button.key());
  }
  _filterModel->setStatuses(_statusColumn, checked);
}

void CustomModelViewDock::setSelectionCallback(const SelectionCallback& callback) {
  // itemSelected calls the callback without a test, so an empty one is replaced by one that does
  // nothing.
  _selectionCallback = callback ? callback : [](const Items&) {};
}

void CustomModelViewDock::setColumnFunctions(const ColumnFunctions& functions) {
  _columnFunctions = functions;
}

// An id that is not on show gives an invalid index, for which no function runs.
void CustomModelViewDock::refreshDerivedCells(const QVariant& id) {
  runColumnFunctions(toTree(shownRowOf(constants::genericListMainColumn, id)));
}

void CustomModelViewDock::setLevelState(const QList<QString>& levels) {
  setUpdatesEnabled(false);
  createLevels(levels);
  setUpdatesEnabled(true);
}

QList<QString> CustomModelViewDock::levelState() const {
  return _levelState;
}

void CustomModelViewDock::setIsRemovable(bool removable) {
  _removeDockButton->setVisible(removable);
}

// Gives the other dock this one's setup, while init makes it its own models and pulls its own
// rows. The search text, the checked status buttons and the selection are not carried over. The
// level state is set after init, which the level functions come from.
void CustomModelViewDock::link(CustomModelViewDock* other) {
  if (!other || other == this) return;
  other->init(_name, _kind, _list, _pull, _background);
  other->setUpdatesEnabled(false);
  other->createLevels(_levelState);
  other->setUpdatesEnabled(true);
  other->setStatuses(_statusColumn, _statuses);
}

// Changes the name used for link and for the removal request. The window title and the scroll bar
// names stay as init set them.
void CustomModelViewDock::setName(const QString& name) {
  _name = name;
}

QString CustomModelViewDock::name() const {
  return _name;
}

// Applies rows at once, unlike the queued updateReady path, and restores the selection around the
// change.
void CustomModelViewDock::updateData(const type::KilnItemModelData& rows) {
  const ScrollKept kept(_view, rowsHeld(), _heldFromTop);
  _view->setUpdatesEnabled(false);
  const type::UpdateDetail detail(rows);
  // The comma builds a waiting tree before the selection is read from it; the other way round the
  // build would come between reading and restoring.
  const Items selected = _treeModel ? (applyPendingTreeLoad(), selectedItems()) : Items();
  if (_treeModel) _treeModel->update(detail);
  if (_itemModel) _itemModel->update(detail);
  // After both models took the new records: the restored current row works out its derived
  // cells (the ETA) into the record the rows now share, which no later record change undoes.
  if (_treeModel) {
    // Restoring a selection is no choice by the user. With the guard up itemSelected still works
    // out the derived cells but leaves the callback alone.
    _selectionGuard = true;
    setSelection(selected);
    _selectionGuard = false;
  }
  _view->viewport()->update();
  _view->setUpdatesEnabled(true);
}

void CustomModelViewDock::removeItems(const QList<QVariant>& ids) {
  if (ids.isEmpty() || !_itemModel) return;
  const ScrollKept kept(_view, rowsHeld(), _heldFromTop);
  applyPendingTreeLoad();
  // Taken before any row goes. The items are shared pointers, so the records last until the
  // selection is restored.
  const Items selected = selectedItems();
  QSet<QString> gone;
  // Ids are compared as text, so a number 7 and the text "7" mean the same row.
  for (const QVariant& id : ids) gone.insert(id.toString());
  if (QItemSelectionModel* selection = _view->selectionModel()) {
    for (const QModelIndex& row : selection->selectedRows(0)) {
      if (gone.contains(row.data(Qt::DisplayRole).toString())) {
        // Leaving rows are deselected while their indexes are still valid. The other selected rows
        // are untouched.
        selection->select(row, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
      }
    }
  }
  // A few ids are taken out of the tree one by one, which leaves the rest of it standing. For more
  // than the limit only the item model removes them, and the tree is then rebuilt once from what
  // is left.
  const bool rowByRow = ids.size() <= maxRowByRowRemovals;
  {
    // A current row that goes hands its place to a neighbour: one the user never chose, so the
    // callback does not hear of it.
    const QScopedValueRollback guard(_selectionGuard, true);
    if (_treeModel && rowByRow) _treeModel->removeIds(ids);
    _itemModel->removeIds(ids);
    if (!rowByRow) {
      updateLevelState();
      rebuildLevels();
      fitColumns();
    }
  }
  // Without the guard: a change of the current row to a surviving selected one reaches the
  // callback.
  Items surviving;
  for (const Item& item : selected) {
    if (item && !gone.contains(item->data(constants::genericListMainColumn).toString())) {
      surviving.append(item);
    }
  }
  setSelection(surviving);
}

CustomModelViewDock::Items CustomModelViewDock::items() const {
  return _itemModel ? _itemModel->items() : Items();
}

// Replaces the whole content: the rows held now are removed, then the given items are added one
// after the other. Null items are skipped.
void CustomModelViewDock::setItems(const Items& items) {
  if (!_itemModel) return;
  // The ids are collected first, since removeItems changes the very list they come from.
  QList<QVariant> held;
  for (const Item& item : _itemModel->items()) {
    held.append(item->data(constants::genericListMainColumn));
  }
  removeItems(held);
  // One batch per item: a batch adds its new rows in key order, single ones keep the items'.
  for (const Item& item : items) {
    if (!item) continue;
    type::KilnItemData row;
    for (int column = 0; column < item->columnCount(); ++column) {
      row.columns.insert(column, item->data(column));
    }
    row.element = item->element();
    // An item without an element, or with one that is no job, counts as a worker.
    row.kind = row.element && row.element->asJob() ? type::KilnItemData::jobKind
                                                   : type::KilnItemData::workerKind;
    updateData({{item->data(constants::genericListMainColumn).toString(), row}});
  }
}

CustomModelViewDock::Items CustomModelViewDock::selectedItems() const {
  Items items;
  const QItemSelectionModel* selection = _view->selectionModel();
  if (!selection || !_treeModel) return items;
  // Asking for column 0 gives one index for each selected row, not one for each cell.
  for (const QModelIndex& row : selection->selectedRows(0)) {
    if (Item item = itemAt(toTree(row))) items.append(item);
  }
  return items;
}

// Replaces the selection with the rows of these items, found by their id. An item that has no row
// on show is passed over.
void CustomModelViewDock::setSelection(const Items& items) {
  const ScrollKept kept(_view, rowsHeld(), _heldFromTop);
  // This silences the view only. The selection model is an object of its own and still reports to
  // itemSelected, which is why callers use _selectionGuard to keep the callback quiet.
  const QSignalBlocker quiet(_view);
  // clear drops the current index too. Making the same row current again is then a change, and its
  // derived cells are worked out anew.
  if (QItemSelectionModel* selection = _view->selectionModel()) selection->clear();
  bool first = true;
  for (const Item& item : items) {
    if (!item) continue;
    // Only the first item becomes the current row; the others are added to the selection beside
    // it.
    selectByColumn(constants::genericListMainColumn, item->data(constants::genericListMainColumn),
                   first ? QItemSelectionModel::Select | QItemSelectionModel::Current
                         : QItemSelectionModel::Select,
                   false);
    // Set after the null test, so a null item at the front does not use up the place of the
    // current row.
    first = false;
  }
}

// Selects the first row whose cell has the given value, and leaves the selection alone when there
// is none.
void CustomModelViewDock::selectByColumn(int column, const QVariant& value,
                                         QItemSelectionModel::SelectionFlags flags, bool scroll) {
  if (!_filterModel) return;
  QAbstractItemModel* shown = _view->model();
  if (!shown || shown->rowCount() == 0) return;
  // The quick way through the tree, open to the id column only. Other columns, and ids it does not
  // find, go through the recursive search below.
  QModelIndex index = shownRowOf(column, value);
  if (!index.isValid()) {
    const QModelIndexList found =
        shown->match(shown->index(0, column), Qt::DisplayRole, value, 1,
                     Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchWrap);
    if (found.isEmpty() || !found.first().isValid()) return;
    index = found.first();
  }
  // When setSelection is the caller the view's signals are blocked, so opening the parent here
  // does not start fitColumns.
  if (index.parent().isValid() && !_view->isExpanded(index.parent())) {
    _view->expand(index.parent());
  }
  QItemSelectionModel* selection = _view->selectionModel();
  // setCurrentIndex selects the row and makes it current in one step, whereas select leaves the
  // current row where it was. Rows widens both to the whole row.
  if (flags.testFlag(QItemSelectionModel::Current)) {
    selection->setCurrentIndex(index, flags | QItemSelectionModel::Rows);
  } else {
    selection->select(index, flags | QItemSelectionModel::Rows);
  }
  if (scroll) _view->scrollTo(index, QAbstractItemView::EnsureVisible);
}

// Gives the filter model's index for a value, or an invalid one when the quick way is closed or no
// matching row passes the filter.
QModelIndex CustomModelViewDock::shownRowOf(int column, const QVariant& value) const {
  // The tree knows the rows of an id: no search through every row of a long list.
  if (column != constants::genericListMainColumn || !_treeModel || _view->model() != _filterModel) {
    return {};
  }
  for (const Item& node : _treeModel->itemsOf(value.toString())) {
    // itemsOf looks the rows up by text, so the value itself is compared as well.
    if (node->data(column) != value) continue;
    QList<Item> chain;  // the node and its level rows, up to the root
    // For a row under the levels A and B the chain is A, B, row. The root has no parent and is
    // left out, so the walk below starts from the invalid index that stands for it.
    for (Item up = node; up && up->parent(); up = up->parent()) chain.prepend(up);
    QModelIndex index;
    for (const Item& step : chain) index = _treeModel->index(step->childNumber(), 0, index);
    const QModelIndex mapped = _filterModel->mapFromSource(index);
    // A filtered-out row maps to an invalid index. The same id may have another row that is shown,
    // so the search goes on.
    if (mapped.isValid()) return mapped;
  }
  return {};
}

void CustomModelViewDock::itemSelected(const QModelIndex& current, const QModelIndex& previous) {
  // Taken only because currentRowChanged sends two indexes.
  static_cast<void>(previous);
  if (!current.isValid()) return;
  // A current row nobody selected is no choice: the first row the list makes current as it
  // takes the focus back (after a confirmation, say), or a removed row's neighbour.
  if (!_view->selectionModel()->isSelected(current)) return;
  const QModelIndex mapped = toTree(current);
  // The row's derived cells first: what the callback shows of the record (its ETA) is then
  // what the row shows.
  runColumnFunctions(mapped);
  // The guard holds back the callback alone; the derived cells above are worked out in either
  // case.
  if (mapped.isValid() && !_selectionGuard) {
    if (Item item = itemAt(mapped)) _selectionCallback({item});
  }
}

// Takes an index of the tree model, not of the filter. Each function gets the cell of its own
// column in that row, whichever column the index was in.
void CustomModelViewDock::runColumnFunctions(const QModelIndex& mapped) {
  if (!mapped.isValid()) return;
  for (auto function = _columnFunctions.cbegin(); function != _columnFunctions.cend(); ++function) {
    if (!function.value()) continue;
    const QModelIndex cell =
        function.key() == mapped.column() ? mapped : mapped.siblingAtColumn(function.key());
    function.value()(_treeModel, cell);
  }
}

// Maps only indexes that belong to the filter model. An index of the tree, or an invalid one,
// comes back as it is, so mapping twice does no harm.
QModelIndex CustomModelViewDock::toTree(const QModelIndex& index) const {
  if (index.isValid() && _filterModel && index.model() == _filterModel) {
    return _filterModel->mapToSource(index);
  }
  return index;
}

CustomModelViewDock::Item CustomModelViewDock::itemAt(const QModelIndex& treeIndex) const {
  // The index must be one of the tree model, whose internal pointer is the item. A filter index
  // carries something else there and has to go through toTree first.
  if (!treeIndex.isValid() || !treeIndex.internalPointer()) return nullptr;
  return static_cast<type::KilnItem*>(treeIndex.internalPointer())->shared();
}

void CustomModelViewDock::searchChanged(const QString& text) {
  if (!_filterModel) return;
  const QString separator =
      entryValue(constants::configUIFilterTermSeparator, QStringLiteral(",")).toString();
  // Blanks before the first term and after the last go too: a term never means them.
  QString search = text.trimmed();
  // An empty separator would match between any two characters and eat every blank.
  if (!separator.isEmpty()) {
    // With the separator "," the input "  a , b  " is trimmed to "a , b" and becomes "a,b". The
    // separator is escaped so that one such as "." or "|" is taken literally and not as a pattern.
    search.replace(
        QRegularExpression(QStringLiteral("\\s*%1\\s*").arg(QRegularExpression::escape(separator))),
        separator);
  }
  _filterModel->setSearch(search);
}

// Searches through textChanged. The advanced filter is not told, as it listens to typed text only.
void CustomModelViewDock::setFilter(const QString& text) {
  _searchText->setText(text);
}

QString CustomModelViewDock::type() const {
  return _kind;
}

QTreeView* CustomModelViewDock::treeView() const {
  return _view;
}

QSize CustomModelViewDock::standardButtonSize() const {
  // Follows the preset combo, so the square buttons are as high as the combo in their row.
  const int height = _presetCombo->height();
  return {height, height};
}

void CustomModelViewDock::fitColumns() {
  _view->resizeColumnToContents(0);
  // Ten pixels beyond the content, added after each fit. The width is set anew from the content
  // first, so the margin does not grow from call to call.
  _view->setColumnWidth(0, _view->columnWidth(0) + 10);
}

void CustomModelViewDock::toggleAdvancedSearch() {
  if (!_advancedFilter) return;
  if (_advancedFilter->isVisible()) {
    _advancedFilter->hide();
  } else {
    // Puts the popup's corner 50 pixels left of the pointer and 20 above it, so it opens under the
    // pointer.
    _advancedFilter->move(QCursor::pos() - QPoint(50, 20));
    _advancedFilter->open();
  }
  // The button shows what the popup really does. A right click in the search field also leads
  // here, and then the button did not change by itself.
  const QSignalBlocker quiet(_advancedSearchButton);
  _advancedSearchButton->setChecked(_advancedFilter->isVisible());
}

void CustomModelViewDock::updateIconColor() {
  const bool labels = entryValue(constants::configUIStatusButtonShowLabels).toBool();
  const bool icons = entryValue(constants::configUIStatusButtonShowIcons).toBool();
  // With neither labels nor icons the column of status buttons needs no room, so the spacer must
  // not keep its width of 20.
  if (!labels && !icons) {
    _statusSpacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
  } else {
    _statusSpacer->changeSize(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
  }
  // A layout does not notice a spacer's new size by itself and would go on using its cached sizes.
  _statusButtonLayout->invalidate();

  const QColor colour = mainWindowColour(QPalette::WindowText);
  // Icons are a little smaller than their buttons: a combo 24 high gives buttons of 24 with icons
  // of 16 for the gear and 18 for the reset.
  const int h = _presetCombo->height();
  const QSize button(h, h);
  image::buildButtonIcon(_configureButton, QStringLiteral("gear.png"), button, QSize(h - 8, h - 8),
                         colour, colour);
  image::buildButtonIcon(_addLevelButton, QStringLiteral("add.png"), button, QSize(h - 8, h - 8),
                         colour, colour);
  image::buildButtonIcon(_addPresetButton, QStringLiteral("add.png"), button, QSize(h - 8, h - 8),
                         colour, colour);
  image::buildButtonIcon(_clearLevelsButton, QStringLiteral("clear.png"), button,
                         QSize(h - 6, h - 6), colour, colour);
  image::buildButtonIcon(_resetButton, QStringLiteral("jobList/jobListRefresh_64x64.png"), button,
                         QSize(h - 6, h - 6), colour, colour);

  for (auto status = _statusButtons.cbegin(); status != _statusButtons.cend(); ++status) {
    ThemeManager::configureStatusButton(status.value(), _kind, status.key(), QString());
  }
  ThemeManager::configureStatusButton(_onlyUsersJobsButton, _kind, _userName,
                                      QStringLiteral("jobList/jobListUser_64x64.png"));
  // Hidden again after the restyling, for a list without an owner column.
  if (_list.owner < 0) _onlyUsersJobsButton->hide();

  processLevelWidgets([](RemovableComboBox* combo) { combo->updateButton(); });
}

bool CustomModelViewDock::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _view->viewport()) {
    if (event->type() == QEvent::Enter) {
      _pointerOnRows = true;
    } else if (event->type() == QEvent::Leave) {
      _pointerOnRows = false;
      // Into a menu opened on the rows: they stay held while it is open.
      watchRowsMenu();
      // Does nothing while a menu keeps the rows held; the menu's hide event then releases them.
      releaseRows();
    }
  } else if (watched == _rowsMenu && event->type() == QEvent::Hide) {
    _rowsMenu->removeEventFilter(this);
    // Cleared before releaseRows runs, so that only the pointer can still hold the rows.
    _rowsMenu = nullptr;
    // The pointer may have come back while the menu had it, unseen by the rows.
    const QWidget* rows = _view->viewport();
    _pointerOnRows =
        rows->isVisible() && rows->rect().contains(rows->mapFromGlobal(QCursor::pos()));
    releaseRows();
  }
  // The events are watched, not consumed, so the viewport and the menu still get them.
  return QDockWidget::eventFilter(watched, event);
}

bool CustomModelViewDock::rowsHeld() const {
  return _pointerOnRows || (_rowsMenu && _rowsMenu->isVisible());
}

void CustomModelViewDock::watchRowsMenu() {
  QWidget* popup = QApplication::activePopupWidget();
  // Called both after a menu request and when the pointer leaves the rows, so finding no popup, or
  // the one already watched, is normal.
  if (!popup || popup == _rowsMenu) return;
  if (_rowsMenu) _rowsMenu->removeEventFilter(this);
  _rowsMenu = popup;
  _rowsMenu->installEventFilter(this);
}

// Ends a hold, once neither the pointer nor a menu keeps it.
void CustomModelViewDock::releaseRows() {
  if (rowsHeld()) return;
  // The place is taken out as it is read, so one hold sends the list back to its top at most once.
  const std::optional<int> fromTop = std::exchange(_heldFromTop, std::nullopt);
  QScrollBar* vertical = _view->verticalScrollBar();
  // Only when the list still stands where the hold left it. If the user scrolled meanwhile, it
  // stays there.
  if (fromTop && vertical->value() == *fromTop) vertical->setValue(vertical->minimum());
}

void CustomModelViewDock::showEvent(QShowEvent* event) {
  QDockWidget::showEvent(event);
  // Taken at each show, because the combo's height can differ once the dock is laid out.
  const QSize square = standardButtonSize();
  _addPresetButton->setFixedSize(square);
  _configureButton->setFixedSize(square);
  _addLevelButton->setFixedSize(square);
  _clearLevelsButton->setFixedSize(square);
  updateIconColor();
}

std::shared_ptr<model::KilnItemModel> CustomModelViewDock::itemModel() const {
  return _itemModel;
}

std::shared_ptr<model::KilnItemCustomTreeProxyModel> CustomModelViewDock::treeModel() const {
  return _treeModel;
}

model::CustomTreeFieldFilterProxyModel* CustomModelViewDock::filterModel() const {
  return _filterModel;
}

AdvancedFilterWidget* CustomModelViewDock::advancedFilter() const {
  return _advancedFilter.get();
}

QMap<QString, LightToolButton*> CustomModelViewDock::statusButtons() const {
  return _statusButtons;
}

int CustomModelViewDock::statusColumn() const {
  return _statusColumn;
}

QList<QString> CustomModelViewDock::statuses() const {
  return _statuses;
}

int CustomModelViewDock::lastCheckStamp() const {
  // 0 until init has made the catch-up task.
  return _catchUp ? _catchUp->stamp() : 0;
}

void CustomModelViewDock::setCatchUpFarm(const std::shared_ptr<farm::CatchUpFarm>& farm) {
  // Accepted only before init: the task receives the farm when it is made, and a later change
  // would not reach it.
  if (farm && !_catchUp) _farm = farm;
}

// ---- grouping levels and presets

namespace {

// The level used for a name that the table does not know. It is built at first use and then
// shared.
const model::LevelFunctions& sharedDefaultLevel() {
  static const model::LevelFunctions level{model::GetLevelKeyFunction(model::noOp()),
                                           model::defaultLevelOrderFunction()};
  return level;
}

std::shared_ptr<config::IPreferenceStore> treeModelStore() {
  return config::IPreferenceStore::store();
}

}  // namespace

void CustomModelViewDock::buildLevelFunctions() {
  // A list without built-in levels has the user's functions alone, not the last table with
  // the functions appended again.
  if (_list.builtInLevels)
    _levelFunctions = _list.builtInLevels();
  else
    _levelFunctions.clear();
  // Stored code runs in this process: only the login's own functions, whatever the store hands
  // back.
  const QString login = util::username();
  if (const auto store = treeModelStore(); store && !login.isEmpty()) {
    for (const TreeModelLevelFunction& function :
         store->treeModelLevelFunctionsForUser(login, _kind)) {
      if (function.username.compare(login, Qt::CaseInsensitive) != 0) continue;
      if (function.type != _kind) continue;
      _levelFunctions.append(
          {function.name,
           {model::GetLevelKeyFunction(function.python), model::defaultLevelOrderFunction()}});
    }
  }
  _levelFunctionNames.clear();
  // Same order as the table, so a place in a level combo is also a place in the table.
  // storeLevelFunctions relies on that.
  for (const auto& entry : _levelFunctions) _levelFunctionNames.append(entry.first);
}

const model::LevelFunctionTable& CustomModelViewDock::levelFunctions() const {
  return _levelFunctions;
}

QList<QString> CustomModelViewDock::levelFunctionNames() const {
  return _levelFunctionNames;
}

model::LevelFunctions CustomModelViewDock::getLevelFunction(const QString& name) const {
  for (const auto& [entry, level] : _levelFunctions) {
    // The first entry of a name wins. Built-in levels stand before the stored functions, so a
    // stored one with the same name does not replace them.
    if (entry == name) return level;
  }
  return sharedDefaultLevel();
}

void CustomModelViewDock::addLevelCombo(const QString& text) {
  auto* combo = new RemovableComboBox(this);
  _levelChoiceLayout->addWidget(combo);
  combo->addItems(_levelFunctionNames);
  if (!text.isEmpty()) {
    const QSignalBlocker quiet(combo);
    combo->setCurrentText(text);
  }
  // Connected after the entries and the first text are in, so creating several combos does not
  // rebuild the tree for each.
  connect(combo, &RemovableComboBox::currentTextChanged, this, &CustomModelViewDock::levelsChanged);
  connect(combo, &RemovableComboBox::removeButtonClicked, this, [this, combo] {
    // Out of the layout first, because levelsChanged reads the level state from what the layout
    // holds.
    _levelChoiceLayout->removeWidget(combo);
    combo->disconnect(this);
    combo->hide();
    // This runs inside the combo's own signal, so deleting it at once would destroy the sender
    // while it is still emitting.
    combo->deleteLater();
    levelsChanged();
  });
  updateLevelState();
}

void CustomModelViewDock::clearLevels() {
  // takeAt hands the layout item to the caller. Deleting the item does not delete the widget, so
  // the combo is deleted separately.
  while (QLayoutItem* item = _levelChoiceLayout->takeAt(0)) {
    QWidget* widget = item->widget();
    delete item;
    if (auto* combo = qobject_cast<RemovableComboBox*>(widget)) {
      combo->disconnect(this);
      delete combo;
    }
  }
}

void CustomModelViewDock::createLevels(const QList<QString>& levels) {
  const QList<QString> names = levels;  // may be the dock's own level state
  const QScopedValueRollback creating(_creatingLevels, true);
  clearLevels();
  // Each call rewrites _levelState from the combos present so far. Looping over the state itself
  // would change the list under the loop, hence the copy.
  for (const QString& name : names) addLevelCombo(name);
  updateLevelState();
  // One rebuild for all the levels, as addLevelCombo only refreshes the state.
  rebuildLevels();
  fitColumns();
}

void CustomModelViewDock::levelsChanged() {
  updateLevelState();
  rebuildLevels();
  fitColumns();
}

// Reads the level state from the combos, which are its only source, and sets the controls that
// depend on it. The tree is left to rebuildLevels.
void CustomModelViewDock::updateLevelState() {
  _levelState.clear();
  processLevelWidgets(
      [this](RemovableComboBox* combo) { _levelState.append(combo->currentText()); });
  _clearLevelsButton->setHidden(_levelState.isEmpty());
  _addPresetButton->setEnabled(!_levelState.isEmpty());
  if (QItemSelectionModel* selection = _view->selectionModel()) {
    // Dropped before it is made again, so repeated calls do not run itemSelected several times for
    // one change.
    disconnect(_currentRowConnection);
    _currentRowConnection = connect(selection, &QItemSelectionModel::currentRowChanged, this,
                                    &CustomModelViewDock::itemSelected);
  }
  // Turning sorting on also sorts at once by the header's current column.
  _view->setSortingEnabled(true);
  if (_filterModel && _view->model() != _filterModel) _view->setModel(_filterModel);
}

void CustomModelViewDock::rebuildLevels() {
  if (!_treeModel) return;
  const ScopedBusyCursor busy(QStringLiteral(__FILE__), __LINE__);
  // The old levels go first, or the new ones would be added behind them. They follow in the order
  // of the combos.
  _treeModel->resetLevels();
  for (const QString& name : _levelState) {
    const model::LevelFunctions level = getLevelFunction(name);
    _treeModel->addLevel(level.key, level.order);
  }
  if (_pendingTreeLoad) {
    applyPendingTreeLoad();  // the load's full build, now with the levels
  } else {
    _treeModel->build();
  }
}

void CustomModelViewDock::processLevelWidgets(
    const std::function<void(RemovableComboBox*)>& function) const {
  for (int i = 0; i < _levelChoiceLayout->count(); ++i) {
    // Anything in the layout that is not a level combo is passed over.
    if (auto* combo = qobject_cast<RemovableComboBox*>(_levelChoiceLayout->itemAt(i)->widget())) {
      function(combo);
    }
  }
}

void CustomModelViewDock::updatePresets() {
  const QString login = util::username();
  const auto store = treeModelStore();
  // Without a store or a login the combo is simply left empty.
  _presets = store && !login.isEmpty() ? store->treeModelPresetsForUser(login, _kind)
                                       : QList<TreeModelPreset>();
  // Clearing and filling the combo changes its index. Without the blocker presetChanged would
  // answer and replace the levels the user has set.
  const QSignalBlocker quiet(_presetCombo);
  _presetCombo->clear();
  for (const TreeModelPreset& preset : _presets) {
    // The levels travel with the entry as its user data, where presetChanged reads them.
    _presetCombo->addItem(preset.name, QVariant(preset.state));
  }
}

QList<TreeModelPreset> CustomModelViewDock::presets() const {
  return _presets;
}

void CustomModelViewDock::presetChanged(int index) {
  // An emptied combo reports -1, which must not clear the levels.
  if (index < 0 || index >= _presetCombo->count()) return;
  setLevelState(_presetCombo->itemData(index, Qt::UserRole).toStringList());
}

void CustomModelViewDock::addPresetForCurrentStructure() {
  const std::optional<QString> name = dialog::Prompter::current().getText(
      this, QStringLiteral("Preset name"), QStringLiteral("Name"), QString());
  // A cancelled prompt gives no name at all, an accepted one may give an empty one; neither is
  // stored.
  if (!name || name->isEmpty()) return;
  const QString login = util::username();
  const auto store = treeModelStore();
  const TreeModelPreset preset{*name, _kind, _levelState};
  // This match ignores case, so "by user" finds a stored "By User" and asks before replacing it.
  const int found = _presetCombo->findText(*name, Qt::MatchFixedString);
  if (found < 0) {
    if (store) store->addTreeModelPresetForUser(login, preset);
  } else {
    const QMessageBox::StandardButton answer = dialog::Prompter::current().question(
        this, QStringLiteral("Preset already exists"),
        QStringLiteral("Preset '%1' already exists, would you like to update it with the current "
                       "structure?")
            .arg(*name),
        QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes);
    // The stored name of the preset found, which may differ in case from the one typed:
    // updating must not leave the old one beside the new.
    if (answer == QMessageBox::Yes && store) {
      store->removeTreeModelPreset(login, _kind, _presetCombo->itemText(found));
      store->addTreeModelPresetForUser(login, preset);
    }
  }
  updatePresets();
  // Naming the preset in the combo must not set off presetChanged and a rebuild of the levels.
  const QSignalBlocker quiet(_presetCombo);
  _presetCombo->setCurrentText(*name);
}

void CustomModelViewDock::configureLevels() {
  const QString login = util::username();
  const auto store = treeModelStore();
  QList<QString> presetNames;
  if (store && !login.isEmpty()) {
    for (const TreeModelPreset& preset : store->treeModelPresetsForUser(login, _kind))
      presetNames.append(preset.name);
  }
  dialog::ConfigureCustomTreeLevelsDialog dialog(presetNames, _levelFunctions, _kind, this);
  const int result = dialog.exec();
  // Functions are stored only when the dialog was accepted. Changes to presets are followed below
  // whatever its result.
  if (result == QDialog::Accepted && dialog.changesMadeToFunctions()) {
    storeLevelFunctions(dialog.functions());
  }
  if (dialog.changesMadeToPresets()) {
    updatePresets();
    // With no preset left the grouping is cleared too; otherwise the first preset is applied.
    if (_presetCombo->count() == 0) {
      setLevelState({});
    } else {
      {
        const QSignalBlocker quiet(_presetCombo);
        _presetCombo->setCurrentIndex(0);
      }
      // Called by hand, because after refilling the index may already be 0 and setting it again
      // would give no signal. The blocker above prevents a second run when it is not.
      presetChanged(0);
    }
  }
}

void CustomModelViewDock::storeLevelFunctions(
    const QMap<QString, model::LevelFunctions>& functions) {
  const QString login = util::username();
  const auto store = treeModelStore();
  QList<TreeModelLevelFunction> stored;
  for (auto function = functions.cbegin(); function != functions.cend(); ++function) {
    stored.append({function.key(), _kind, login, function.value().key.python()});
  }
  // The kind goes beside the list, so an emptied list clears this kind's functions only.
  if (store && !login.isEmpty()) store->replaceTreeModelLevelFunctionForUser(login, _kind, stored);

  // Place and text are noted before the table is rebuilt, while the combos still match the old
  // names.
  QList<std::pair<int, QString>> old;
  processLevelWidgets([&old](RemovableComboBox* combo) {
    old.append({combo->currentIndex(), combo->currentText()});
  });
  buildLevelFunctions();

  // A level whose function went takes the function now at its place, or the last one.
  QList<QString> levels;
  QMap<QString, QString> replaced;
  for (const auto& [position, text] : old) {
    if (_levelFunctionNames.contains(text)) {
      levels.append(text);
      continue;
    }
    // With no table at all (a kind without built-in columns whose functions all went) the
    // level goes.
    if (_levelFunctionNames.isEmpty()) continue;
    // With A, B and C in the table and B removed, a level B at place 1 becomes C, now at place 1.
    // With C removed instead, place 2 is past the end and the level becomes B, the last one.
    const QString name = position >= 0 && position < _levelFunctionNames.size()
                             ? _levelFunctionNames.at(position)
                             : _levelFunctionNames.last();
    replaced.insert(text, name);
    levels.append(name);
  }

  bool presetsChanged = false;
  // Presets follow the replacements made for the levels on show. A preset naming some other lost
  // function keeps that name, and getLevelFunction then gives it the default level.
  for (TreeModelPreset& preset : _presets) {
    bool changed = false;
    for (QString& level : preset.state) {
      const auto to = replaced.constFind(level);
      if (to == replaced.cend()) continue;
      level = *to;
      changed = true;
    }
    if (!changed) continue;
    presetsChanged = true;
    if (store && !login.isEmpty()) {
      // Removed under its name and added again with the new levels, as
      // addPresetForCurrentStructure does for an update.
      store->removeTreeModelPreset(login, _kind, preset.name);
      store->addTreeModelPresetForUser(login, preset);
    }
  }
  // Reads the presets back from the store, so the combo's entries carry the new levels too.
  if (presetsChanged) updatePresets();
  // One rebuild either way: the code behind an unchanged level may have changed.
  if (levels != _levelState) {
    createLevels(levels);
  } else {
    levelsChanged();
  }
}

}  // namespace ui::widget
