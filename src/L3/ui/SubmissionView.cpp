/*
 * Builds the application-modal form in which a submission plug-in's arguments are edited,
 * searched, reset and saved as defaults. The constructor lays out the fixed frame, adds a stack
 * page and a list entry for each page that has arguments, and connects the signals last. Names tie
 * the parts together: the text of a list entry finds its widget in _pageWidgets and its arguments
 * in _allPages. The argument objects hold the values and can outlive the form, so it borrows their
 * editors and the destructor hands the framed ones back. An argument's updated signal refreshes
 * the command line and the check for missing required values.
 */
#include "ui/SubmissionView.h"

#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/IPreferenceStore.h"
#include "config/InternalConfigManager.h"
#include "exception/EbzAssert.h"
#include "logging/LogManager.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "ui/ScopedBusyCursor.h"
#include "ui/ThemeManager.h"
#include "ui/WidgetBuilder.h"
#include "ui/widget/FittingScrollArea.h"
#include "ui/widget/LabelWidget.h"
#include "ui/widget/Widget.h"

namespace ui {

namespace c = config::constants;

namespace {

// Stands between page, label and tool tip in a search key, so that a typed text cannot match
// across the end of one and the start of the next: page "Job" with label "Size" is not found by
// "bsi".
const QString submissionSeparator = QStringLiteral("|||");

// A page's widget as the stack holds it: named after the page, a grid without margins.
QGridLayout* newPageGrid(QWidget* page) {
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  return grid;
}

// The spacer goes into the row after the last one and takes the spare height, which keeps the rows
// above it packed at the top. It has to be added once all rows are in, because rowCount() grows
// with each row.
void addBottomSpacer(QGridLayout* grid) {
  grid->addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding),
                grid->rowCount(), 0);
}

// A page's arguments by ascending name.
QList<std::shared_ptr<plugin::Argument>> byName(const plugin::Argument::ArgumentMap& page) {
  // Sorted here so that the result does not depend on the order in which the map hands out its
  // keys.
  QStringList names = page.keys();
  std::sort(names.begin(), names.end());
  QList<std::shared_ptr<plugin::Argument>> arguments;
  arguments.reserve(names.size());
  for (const QString& name : names) arguments.append(page.value(name));
  return arguments;
}

// Saves one argument's value as its default; a save the store refuses leaves the argument as
// editable as it was.
void saveArgumentDefault(const std::shared_ptr<plugin::Argument>& argument, const QString& level,
                         bool mandate) {
  // The read-only state is switched before the save and put back only on refusal. After a save
  // that succeeds, a mandated argument stays read only, and an overridable one is editable even if
  // it was read only before.
  if (!argument) return;
  const bool wasReadOnly = argument->readOnly();
  argument->setReadOnly(mandate);
  if (!argument->saveDefault(level, mandate)) argument->setReadOnly(wasReadOnly);
}

}  // namespace

// This text is at once the list row of the search, the key of its page in _pageWidgets and the
// test in currentPageArguments(), so no argument page may carry the same name.
const QString& SubmissionView::searchResultsName() {
  static const QString name = QStringLiteral("Search results");
  return name;
}

// The order of the steps matters: constructUI() fills the list, the stack and the submit button's
// state, which buildForm() must have created, and connectForm() follows so that filling the list
// does not already switch pages.
SubmissionView::SubmissionView(plugin::impl::SubmissionPlugin* plugin, const QString& name,
                               const QString& typeName, const PageMap& basicPages,
                               const PageMap& typePages, const PythonQtObjectPtr& context,
                               const QMap<QString, PythonQtObjectPtr>& callbacks)
    : QDialog(ThemeManager::window()),
      _basicPages(basicPages),
      _typePages(typePages),
      _callbacks(callbacks),
      _context(context),
      _name(name),
      _typeName(typeName),
      _plugin(plugin) {
  const ScopedBusyCursor busy(QStringLiteral(__FILE__), __LINE__);
  // _allPages refers to the same argument objects as the two maps it is joined from, so a reset or
  // save through it acts on what the pages show.
  _allPages = _basicPages;
  for (const auto& [page, arguments] : _typePages) _allPages.insert(page, arguments);

  buildForm();
  EBZ_ASSERT(plugin, QStringLiteral("Invalid submission plugin"));
  constructUI(_parametersStack);
  _pageWidgets.insert(searchResultsName(), _searchResultsPage);

  // Measured after the entries exist, since the hint comes from their texts; a hint of 120 makes
  // both the list and the search box 135 wide. The search row is inserted later and does not count
  // here.
  _sectionList->setFixedWidth(_sectionList->sizeHintForColumn(0) + 15);
  _parameterSearchText->setFixedWidth(_sectionList->width());

  connectForm();
  // The stack's first page is the empty search results page, so a row has to be chosen to bring up
  // an argument page. This works through pageChanged() and therefore needs the connections made
  // just above.
  _sectionList->setCurrentRow(0);
  _parameterSearchText->setFocus();

  if (!_plugin->commandTemplate().isEmpty()) {
    // Without the blocker, filling in the text would fire textChanged and write the template
    // straight back to the plug-in.
    const QSignalBlocker blocker(_commandTemplateText);
    _commandTemplateText->setPlainText(_plugin->commandTemplate());
  } else {
    for (QWidget* widget :
         {static_cast<QWidget*>(_commandTemplateText), static_cast<QWidget*>(_commandTemplateLabel),
          static_cast<QWidget*>(_commandLineLabel), static_cast<QWidget*>(_commandLineText)})
      widget->hide();
  }
}

SubmissionView::~SubmissionView() {
  // The handler of the template text tests this pointer, so a late text change during destruction
  // no longer reaches the plug-in.
  _plugin = nullptr;
  for (const auto& argument : _searchIndex.values()) argument->unlinkWidget();
  // The editors go back to their arguments, for the plug-in's next form.
  for (const PageMap* pages : {&_basicPages, &_typePages}) {
    for (const auto& [page, arguments] : *pages) {
      for (const auto& [name, argument] : arguments) {
        // The base class deletes all child widgets after this body, so a frame still inside the
        // form has to lose its parent here. The ancestor test leaves alone a frame that has
        // meanwhile been placed in another window.
        QFrame* frame = argument ? argument->container() : nullptr;
        if (frame && frame->parent() && isAncestorOf(frame)) frame->setParent(nullptr);
      }
    }
  }
}

// Creates the widgets and layouts without connecting anything. Widgets and layouts made without a
// parent get their owner when they are added to a layout, a stack or a scroll area further down.
void SubmissionView::buildForm() {
  setObjectName(QStringLiteral("SubmissionView"));
  setWindowModality(Qt::ApplicationModal);
  resize(614, 419);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setWindowTitle(tr("Submit"));
  // Makes a right click emit customContextMenuRequested, which connectForm() leads to
  // showContextMenu().
  setContextMenuPolicy(Qt::CustomContextMenu);

  _verticalLayout3 = new QVBoxLayout(this);
  _verticalLayout3->setObjectName(QStringLiteral("verticalLayout_3"));
  _verticalLayout3->setContentsMargins(12, 12, 12, 12);
  _verticalLayout3->setSpacing(6);
  _verticalLayout2 = new QVBoxLayout();
  _verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
  _verticalLayout3->addLayout(_verticalLayout2);

  _gridLayout = new QGridLayout();
  _gridLayout->setObjectName(QStringLiteral("gridLayout"));
  _gridLayout->setVerticalSpacing(0);
  _parameterSearchLabel = new QLabel(tr(" Search"), this);
  _parameterSearchLabel->setObjectName(QStringLiteral("parameterSearchLabel"));
  _gridLayout->addWidget(_parameterSearchLabel, 0, 0);
  _parameterSearchText = new QLineEdit(this);
  _parameterSearchText->setObjectName(QStringLiteral("parameterSearchText"));
  _gridLayout->addWidget(_parameterSearchText, 1, 0);
  _gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 1);
  _saveButton = new QPushButton(tr("Save"), this);
  _saveButton->setObjectName(QStringLiteral("saveButton"));
  _gridLayout->addWidget(_saveButton, 1, 2);
  _resetButton = new QPushButton(tr("Reset"), this);
  _resetButton->setObjectName(QStringLiteral("resetButton"));
  _gridLayout->addWidget(_resetButton, 1, 3);
  _verticalLayout2->addLayout(_gridLayout);

  _horizontalLayout2 = new QHBoxLayout();
  _horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
  _sectionList = new QListWidget(this);
  _sectionList->setObjectName(QStringLiteral("sectionList"));
  _sectionList->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
  // Choosing a page by mouse leaves the keyboard focus where it was, for example in the search
  // box.
  _sectionList->setFocusPolicy(Qt::NoFocus);
  _sectionList->setFrameShape(QFrame::NoFrame);
  _sectionList->setLineWidth(0);
  _sectionList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  _sectionList->setSelectionBehavior(QAbstractItemView::SelectItems);
  _horizontalLayout2->addWidget(_sectionList);
  // The pages scroll only where the screen is too small for the tallest of them.
  _parametersScrollArea = new widget::FittingScrollArea(this);
  _parametersScrollArea->setObjectName(QStringLiteral("parametersScrollArea"));
  _parametersScrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  _parametersStack = new QStackedWidget();
  _parametersStack->setObjectName(QStringLiteral("parametersStack"));
  _parametersStack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  _searchResultsPage = new QWidget();
  _searchResultsPage->setObjectName(QStringLiteral("searchResultsPage"));
  _gridLayout2 = new QGridLayout(_searchResultsPage);
  _gridLayout2->setObjectName(QStringLiteral("gridLayout_2"));
  _scrollArea = new QScrollArea(_searchResultsPage);
  _scrollArea->setObjectName(QStringLiteral("scrollArea"));
  _scrollArea->setFrameShape(QFrame::NoFrame);
  _scrollArea->setWidgetResizable(true);
  _scrollAreaWidgetContents = new QWidget();
  _scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
  _verticalLayout = new QVBoxLayout(_scrollAreaWidgetContents);
  _verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  _verticalLayout->setContentsMargins(0, 0, 0, 0);
  _verticalLayout->setSpacing(0);
  _searchResultsLayout = new QGridLayout();
  _searchResultsLayout->setObjectName(QStringLiteral("searchResultsLayout"));
  _verticalLayout->addLayout(_searchResultsLayout);
  _scrollArea->setWidget(_scrollAreaWidgetContents);
  _gridLayout2->addWidget(_scrollArea, 0, 0);
  // Added first, so it has index 0 and is what the stack shows until a list row is chosen.
  _parametersStack->addWidget(_searchResultsPage);
  _parametersScrollArea->setWidget(_parametersStack);
  _horizontalLayout2->addWidget(_parametersScrollArea);
  _verticalLayout2->addLayout(_horizontalLayout2);

  _verticalLayout4 = new QVBoxLayout();
  _verticalLayout4->setObjectName(QStringLiteral("verticalLayout_4"));
  _verticalLayout4->setSpacing(6);
  // Builds one caption with a text box below it. The pointers are taken by reference, so each call
  // fills in the members that setModify() and the constructor later hide or write to.
  const auto textRow = [this](QVBoxLayout*& layout, const char* layoutName, QLabel*& label,
                              const char* labelName, const QString& labelText, QTextEdit*& text,
                              const char* textName) {
    layout = new QVBoxLayout();
    layout->setObjectName(QLatin1String(layoutName));
    layout->setSpacing(0);
    label = new QLabel(labelText, this);
    label->setObjectName(QLatin1String(labelName));
    layout->addWidget(label);
    text = new QTextEdit(this);
    text->setObjectName(QLatin1String(textName));
    text->setMaximumHeight(60);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout->addWidget(text);
    _verticalLayout4->addLayout(layout);
  };
  textRow(_verticalLayout5, "verticalLayout_5", _commandTemplateLabel, "commandTemplateLabel",
          tr("Template"), _commandTemplateText, "commandTemplateText");
  textRow(_verticalLayout6, "verticalLayout_6", _commandLineLabel, "commandLineLabel",
          tr(" Command line"), _commandLineText, "commandLineText");
  _verticalLayout2->addLayout(_verticalLayout4);

  _horizontalLayout = new QHBoxLayout();
  _horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  _horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  _submitButton = new QPushButton(tr("Submit"), this);
  _submitButton->setObjectName(QStringLiteral("submitButton"));
  _horizontalLayout->addWidget(_submitButton);
  _cancelButton = new QPushButton(tr("Cancel"), this);
  _cancelButton->setObjectName(QStringLiteral("cancelButton"));
  _horizontalLayout->addWidget(_cancelButton);
  _verticalLayout2->addLayout(_horizontalLayout);
}

void SubmissionView::connectForm() {
  connect(_submitButton, &QPushButton::clicked, this, &SubmissionView::submit);
  connect(_cancelButton, &QPushButton::clicked, this, &SubmissionView::cancel);
  // List and stack follow each other: this connection leads from the list to the stack, and the
  // one on currentChanged leads back. pageIndexChanged() blocks the list's signals so that the two
  // do not call each other in turn.
  connect(_sectionList, &QListWidget::currentTextChanged, this, &SubmissionView::pageChanged);
  connect(_parameterSearchText, &QLineEdit::textChanged, this,
          &SubmissionView::updateParameterSearch);
  connect(_commandLineText, &QTextEdit::textChanged, this, &SubmissionView::commandLineChanged);
  connect(_parametersStack, &QStackedWidget::currentChanged, this,
          &SubmissionView::pageIndexChanged);
  connect(_plugin, &plugin::impl::SubmissionPlugin::commandLineChanged, this,
          &SubmissionView::updateCommandLine);
  connect(_commandTemplateText, &QTextEdit::textChanged, this, [this] {
    if (_plugin) _plugin->setCommandTemplate(_commandTemplateText->toPlainText());
  });
  connect(this, &QWidget::customContextMenuRequested, this, &SubmissionView::showContextMenu);
  connect(_resetButton, &QPushButton::released, this, &SubmissionView::reset);
  connect(_saveButton, &QPushButton::released, this, &SubmissionView::save);
}

// From the next check on, only the basic pages have to be complete. Search box, template and
// command line disappear, while Save, Reset and the page list stay.
void SubmissionView::setModify() {
  _modify = true;
  _submitButton->setText(tr("Modify"));
  for (QWidget* widget :
       {static_cast<QWidget*>(_commandLineText), static_cast<QWidget*>(_commandLineLabel),
        static_cast<QWidget*>(_commandTemplateText), static_cast<QWidget*>(_commandTemplateLabel),
        static_cast<QWidget*>(_parameterSearchLabel), static_cast<QWidget*>(_parameterSearchText)})
    widget->hide();
}

void SubmissionView::constructUI(QStackedWidget* stack) {
  constructArgumentsUI(_basicPages, stack);
  auto* separator = new QListWidgetItem(_sectionList);
  // Without flags the blank row between basic and type pages can be neither selected nor enabled,
  // so the user cannot make it the current page.
  separator->setFlags(Qt::NoItemFlags);
  constructArgumentsUI(_typePages, stack);
}

// Gives every argument a container with its editor, and a visible one also a label row and a
// search key. It runs once for the basic and once for the type pages and appends to the same list
// and stack.
void SubmissionView::constructArgumentsUI(const PageMap& pages, QStackedWidget* stack) {
  QList<QGridLayout*> grids;
  QList<QLabel*> rowLabels;
  for (const auto& [pageName, arguments] : pages) {
    // A page without arguments gets neither a list entry nor a stack page, though it remains in
    // _allPages.
    if (arguments.isEmpty()) continue;
    auto* page = new QWidget(stack);
    page->setObjectName(pageName);
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    page->setContentsMargins(0, 0, 0, 0);
    QGridLayout* grid = newPageGrid(page);
    grids.append(grid);
    stack->addWidget(page);
    _pageWidgets.insert(pageName, page);
    auto* entry = new QListWidgetItem(pageName, _sectionList);

    for (const auto& [argumentName, argument] : arguments) {
      // An empty QGridLayout already reports one row, so the first argument lands in row 1. A
      // hidden argument adds nothing to the grid and leaves no gap: visible, hidden, visible take
      // rows 1 and 2.
      const int row = grid->rowCount();
      EBZ_ASSERT(!argumentName.isEmpty(), QStringLiteral("Cannot get widget with an empty name"));
      EBZ_ASSERT(argument, QStringLiteral("Invalid argument"));
      const QString& type = argument->type();
      if (type.isEmpty()) {
        const QString message = QStringLiteral("Could not build widget for '%1'").arg(argumentName);
        KILN_LOG(c::logLevelCritical, message);
        EBZ_ASSERT(false, message);
      }

      // Adding the container to the grid moves it into the page. That of a hidden argument is
      // never added and stays a hidden child of the dialog, which deletes it.
      auto* container = new QWidget(this);
      container->setContentsMargins(0, 0, 0, 0);
      auto* containerLayout = new QHBoxLayout(container);
      containerLayout->setContentsMargins(0, 1, 0, 1);
      containerLayout->setSpacing(3);

      widget::Widget* editor = argument->widget();
      // What goes into the row is the argument's frame if it has one, otherwise the editor itself.
      // Tool tip, value and association are still set on the editor.
      QWidget* held = editor;
      if (editor) {
        if (QFrame* frame = argument->container()) held = frame;
        held->setParent(container);
      } else {
        editor = new widget::LabelWidget(argumentName, container);
        held = editor;
      }
      EBZ_ASSERT(editor, QStringLiteral("Invalid widget for argument '%1'").arg(argumentName));

      const bool hidden = argument->hidden();
      if (hidden) {
        editor->hide();
        container->hide();
      }
      // The value is filled in before the updated signal is connected further down, so whatever
      // this argument emits meanwhile does not reach the form.
      if (editor->argument() != argument) editor->associateArgument(argument);
      if (editor == argument->widget())
        WidgetBuilder::setValue(type, editor, argument->stringValue(), true);

      // A configured tip comes first and the argument's own follows in brackets: "Job slots" and
      // "-n" give "Job slots (-n)". If only one exists, it is used alone.
      QString toolTip = argument->toolTip();
      const QVariantMap& config = argument->config();
      if (config.contains(QStringLiteral("tooltip"))) {
        const QString configured = config.value(QStringLiteral("tooltip")).toString();
        toolTip =
            toolTip.isEmpty() ? configured : QStringLiteral("%1 (%2)").arg(configured, toolTip);
      }
      if (!toolTip.isEmpty()) editor->setToolTip(toolTip);

      const QString labelText = config.contains(QStringLiteral("label"))
                                    ? config.value(QStringLiteral("label")).toString()
                                    : argumentName;
      if (!hidden) {
        auto* rowLabel = new QLabel(labelText, page);
        rowLabel->setAlignment(WidgetBuilder::labelAlignment(type));
        rowLabel->setToolTip(toolTip);
        grid->addWidget(rowLabel, row, 0);
        rowLabels.append(rowLabel);
        if (!argument->label().isEmpty())
          containerLayout->addWidget(new QLabel(argument->label(), container));
        if (argument->isRequired()) {
          // One required argument is enough to colour the whole page's list entry red. The search
          // key below is built from labelText, so this markup never becomes searchable.
          rowLabel->setText(QStringLiteral("<font color='Red'>%1</font>").arg(rowLabel->text()));
          entry->setForeground(QBrush(Qt::red, Qt::SolidPattern));
        }
      }
      containerLayout->addWidget(held);
      if (!hidden) {
        grid->addWidget(container, row, 1);
        // Hidden arguments are left out of the index, so a search cannot bring them up.
        _searchIndex.insert(
            pageName + submissionSeparator + labelText + submissionSeparator + toolTip, argument);
      }
      // The dialog is the receiver, so Qt drops both connections when it is destroyed, even though
      // the argument may live on.
      connect(argument.get(), &plugin::Argument::updated, this, &SubmissionView::updateCommandLine);
      connect(argument.get(), &plugin::Argument::updated, this,
              &SubmissionView::checkHaveRequiredArgumentsSet);
    }
  }
  for (QGridLayout* grid : grids) addBottomSpacer(grid);
  int widest = 0;
  for (QLabel* label : rowLabels) {
    // A label that has not been laid out yet has no meaningful width, so it is first shrunk to its
    // text. All labels of this call then share one width, which keeps the editor column in place
    // when pages change: 60, 95 and 80 become 100 each.
    label->adjustSize();
    widest = std::max(widest, label->width());
  }
  for (QLabel* label : rowLabels) label->setFixedWidth(widest + 5);
  checkHaveRequiredArgumentsSet();
}

void SubmissionView::checkHaveRequiredArgumentsSet() {
  // When modifying, an empty required argument on a type page does not hold up the button.
  doCheckHaveRequiredArgumentsSet(_modify ? _basicPages : _allPages);
}

void SubmissionView::doCheckHaveRequiredArgumentsSet(const PageMap& pages) {
  // Starts from enabled and stops at the first required argument without a value, so the tool tip
  // names just that one. The maps are read rather than the widgets, so a hidden argument counts as
  // well.
  _submitButton->setEnabled(true);
  _submitButton->setToolTip(QString());
  for (const auto& [pageName, arguments] : pages) {
    for (const auto& [argumentName, argument] : arguments) {
      if (!argument || !argument->isRequired() || !argument->stringValue().isEmpty()) continue;
      _submitButton->setEnabled(false);
      _submitButton->setToolTip(
          tr("Argument '%1' in page '%2' is required to be set before submission")
              .arg(argumentName, pageName));
      return;
    }
  }
}

void SubmissionView::pageChanged(const QString& text) {
  // A text without a page, such as that of the blank separator row, leaves the shown page as it
  // is.
  if (QWidget* page = _pageWidgets.value(text)) _parametersStack->setCurrentWidget(page);
}

void SubmissionView::pageIndexChanged(int index) {
  const QWidget* page = _parametersStack->widget(index);
  if (!page) return;
  const QList<QListWidgetItem*> entries =
      _sectionList->findItems(page->objectName(), Qt::MatchExactly);
  // The search results page ends here: its object name differs from the text of its list row, so
  // nothing is found and the row already selected by the search stays current.
  if (entries.isEmpty()) return;
  const QSignalBlocker blocker(_sectionList);
  _sectionList->setCurrentItem(entries.first());
}

// Runs on every change of the search text and rebuilds the results from scratch. The hits get
// additional editors linked to the same arguments, while the editors on the argument pages stay in
// place.
void SubmissionView::updateParameterSearch(const QString& text) {
  // Goes through every indexed argument and not just the last hits, so unlinkWidget() must accept
  // an argument that has no linked editor.
  const auto unlinkAll = [this] {
    for (const auto& argument : _searchIndex.values()) argument->unlinkWidget();
  };
  const bool listed =
      _sectionList->count() > 0 && _sectionList->item(0)->text() == searchResultsName();
  if (text.isEmpty()) {
    // If the removed row was current, Qt moves on to a remaining one, and pageChanged() then shows
    // that page. The old result editors stay in their page, unlinked, until the next search
    // deletes them.
    if (listed) delete _sectionList->takeItem(0);
    unlinkAll();
    _searchArguments.clear();
    return;
  }
  if (!listed) _sectionList->insertItem(0, searchResultsName());
  // Brings the results page to the front through pageChanged(), also when the user had moved to
  // another page with the search text still in place.
  _sectionList->setCurrentRow(0);

  // The links are cut before the editors are deleted below, so that no argument stays linked to a
  // deleted widget.
  unlinkAll();
  _searchArguments.clear();
  while (QLayoutItem* item = _searchResultsLayout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // A QGridLayout does not give rows back when its items are taken out. After eight hits in rows 1
  // to 8 and the spacer in row 9 it would report ten rows, and the next hits would start at row
  // 10, so a new grid takes its place.
  delete _searchResultsLayout;
  _searchResultsLayout = new QGridLayout();
  _searchResultsLayout->setObjectName(QStringLiteral("searchResultsLayout"));
  _verticalLayout->addLayout(_searchResultsLayout);
  EBZ_ASSERT(_searchResultsLayout->count() == 0,
             QStringLiteral("The search results grid is empty"));

  for (const auto& [key, argument] : _searchIndex) {
    // The key holds page, label and tool tip, so typing a page's name lists all visible arguments
    // of that page, whatever the letter case.
    if (!key.contains(text, Qt::CaseInsensitive)) continue;
    // The next search deletes this editor, so it must be one that nothing else owns, and not the
    // editor on the argument's page.
    widget::Widget* editor = argument->constructWidget();
    if (!editor) {
      const QString message =
          QStringLiteral("Dropping unsupported argument or field ") + argument->name();
      KILN_LOG(c::logLevelWarning, message);
      qDebug().noquote() << message;
      continue;
    }
    editor->setToolTip(argument->toolTip());
    const int row = _searchResultsLayout->rowCount();
    _searchResultsLayout->addWidget(new QLabel(argument->name()), row, 0);
    _searchResultsLayout->addWidget(editor, row, 1);
    argument->setLinkedWidget(editor);
    _searchArguments.append(argument);
  }
  addBottomSpacer(_searchResultsLayout);
  _searchResultsLayout->setSpacing(6);
}

void SubmissionView::reset() {
  // Pages and arguments are reset by ascending name, which gives the same order every time. The
  // final call refreshes the command line even if no argument reported a change.
  QStringList pageNames = _allPages.keys();
  std::sort(pageNames.begin(), pageNames.end());
  for (const QString& page : pageNames)
    for (const auto& argument : byName(_allPages.value(page)))
      if (argument) argument->reset();
  updateCommandLine();
}

// On the search results page this returns the current hits, so resetting or saving "the page" then
// acts on arguments from several pages. Any other current row must name a page in _allPages, which
// the assertion checks.
QList<std::shared_ptr<plugin::Argument>> SubmissionView::currentPageArguments() const {
  const QListWidgetItem* current = _sectionList->currentItem();
  const QString page = current ? current->text() : QString();
  if (page == searchResultsName()) return _searchArguments;
  EBZ_ASSERT(_allPages.contains(page),
             QStringLiteral("No such page '%1' in submission view").arg(page));
  return _allPages.value(page).values();
}

void SubmissionView::resetPage() {
  // The command line is not refreshed here; it follows through the updated signals of the
  // arguments.
  for (const auto& argument : currentPageArguments())
    if (argument) argument->reset();
}

void SubmissionView::savePageDefaults(const QString& level, bool mandate) {
  const ScopedBusyCursor busy(QStringLiteral(__FILE__), __LINE__);
  for (const auto& argument : currentPageArguments()) saveArgumentDefault(argument, level, mandate);
}

void SubmissionView::saveAllDefaults(const QString& level, bool mandate) {
  const ScopedBusyCursor busy(QStringLiteral(__FILE__), __LINE__);
  for (const auto& [page, arguments] : _allPages)
    for (const auto& [name, argument] : arguments) saveArgumentDefault(argument, level, mandate);
}

void SubmissionView::showContextMenu(const QPoint& point) {
  // Stays empty without support for centralized preferences or without a store, and the plain menu
  // is then offered even to an administrator.
  QStringList levels;
  if (config::InternalConfigManager::supportsCentralizedPreferences()) {
    if (const auto store = config::IPreferenceStore::store()) levels = store->levels();
  }
  const bool administrator =
      config::ConfigManager::me()->config(c::configKilnIsAdmin)->value().toBool();

  QMenu menu(tr("Context menu"), this);
  if (administrator && levels.size() > 1) {
    QMenu* page = menu.addMenu(tr("Save page defaults"));
    QMenu* all = menu.addMenu(tr("Save all defaults"));
    for (const QString& level : levels) {
      // Levels whose name starts with "Factory" are not offered as targets. With three levels, one
      // of them such a level, each of the two menus gets two submenus with two actions, eight in
      // all.
      if (level.startsWith(QLatin1String("Factory"))) continue;
      for (QMenu* kind : {page, all}) {
        QMenu* atLevel = kind->addMenu(level);
        for (const bool mandate : {false, true}) {
          QAction* action = atLevel->addAction(mandate ? tr("Mandated") : tr("Overridable"));
          const bool wholeForm = kind == all;
          // Level and mandate are captured by value, because the loop variables are gone by the
          // time an action is triggered.
          connect(action, &QAction::triggered, this, [this, wholeForm, level, mandate] {
            if (wholeForm)
              saveAllDefaults(level, mandate);
            else
              savePageDefaults(level, mandate);
          });
        }
      }
    }
  } else {
    // Without a choice of levels, defaults go to the user level and are never mandated.
    connect(menu.addAction(tr("Save page defaults")), &QAction::triggered, this,
            [this] { savePageDefaults(c::preferencesUserLevelName, false); });
    connect(menu.addAction(tr("Save all defaults")), &QAction::triggered, this,
            [this] { saveAllDefaults(c::preferencesUserLevelName, false); });
  }
  menu.addSeparator();
  connect(menu.addAction(tr("Reset page")), &QAction::triggered, this, &SubmissionView::resetPage);
  // The menu lives on the stack, so runMenu() may return only when the menu is done. The point
  // arrives in the dialog's coordinates and is converted to those of the screen.
  widget::Widget::runMenu(&menu, mapToGlobal(point));
}

void SubmissionView::cancel(bool checked) {
  // The parameter is there only to match the clicked signal. close() takes the same path as the
  // window's close button, which QDialog treats as a rejection.
  static_cast<void>(checked);
  close();
}

}  // namespace ui
