/*
 * Shows a map of viewers as table rows and changes the map when the user adds, edits or removes
 * one. The map holds the data and the table is a view of it, rebuilt after each change, except
 * that a tick the user sets stays in its check box until copyTicks() reads it back. A change
 * therefore runs in a fixed order: copy the ticks, change the map, rebuild the table. Rows are
 * matched to the map in two ways, by position for the ticks and by the name label for edits and
 * removals.
 */
#include "ui/dialog/ConfigureExternalViewersDialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpacerItem>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/dialog/AddExternalViewerDialog.h"

namespace ui::dialog {

namespace {

// The name is read back from the label in column 1, because the cells hold widgets and no table
// items. A cell without a label gives an empty name.
QString rowName(const QTableWidget* table, int row) {
  const auto* label = qobject_cast<QLabel*>(table->cellWidget(row, 1));
  return label ? label->text() : QString();
}

}  // namespace

ConfigureExternalViewersDialog::ConfigureExternalViewersDialog(
    const QMap<QString, type::ExternalViewer>& viewers, QWidget* parent)
    : QDialog(parent), viewers_(viewers) {
  setObjectName(QStringLiteral("ConfigureExternalViewersDialog"));
  resize(400, 300);
  setWindowTitle(tr("External Viewers"));
  auto* verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setContentsMargins(6, 6, 6, 6);
  verticalLayout->setSpacing(0);

  table_ = new QTableWidget(this);
  table_->setObjectName(QStringLiteral("externalViewersTable"));
  table_->setColumnCount(2);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setTabKeyNavigation(false);
  table_->setDropIndicatorShown(false);
  table_->setDragDropOverwriteMode(false);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setShowGrid(false);
  table_->setWordWrap(false);
  table_->setCornerButtonEnabled(false);
  table_->horizontalHeader()->setVisible(false);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  verticalLayout->addWidget(table_);

  auto* buttonRow = new QHBoxLayout;
  buttonRow->setSpacing(0);
  addButton_ = new QToolButton(this);
  addButton_->setObjectName(QStringLiteral("addExternalViewButton"));
  addButton_->setText(QStringLiteral("+"));
  buttonRow->addWidget(addButton_);
  removeButton_ = new QToolButton(this);
  removeButton_->setObjectName(QStringLiteral("removeExternalViewerButton"));
  removeButton_->setText(QStringLiteral("-"));
  buttonRow->addWidget(removeButton_);
  buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  verticalLayout->addLayout(buttonRow);

  // Close has the reject role, so the dialog ends as rejected even after changes. These are in
  // viewers_ all the same, and the result of exec() says nothing about them.
  buttonBox_ = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
  buttonBox_->setObjectName(QStringLiteral("buttonBox"));
  verticalLayout->addWidget(buttonBox_);
  connect(buttonBox_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttonBox_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  connect(addButton_, &QToolButton::released, this, &ConfigureExternalViewersDialog::addViewer);
  connect(removeButton_, &QToolButton::released, this,
          &ConfigureExternalViewersDialog::removeViewers);
  connect(table_, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { editViewer(row); });
  updateExternalViewerTable();
}

// Adds the rows in the key order of the map, which copyTicks() relies on. The check boxes are
// replaced by new ones set from the map, so a tick not copied before is lost here.
void ConfigureExternalViewersDialog::updateExternalViewerTable() {
  table_->clear();
  table_->setRowCount(0);
  table_->setColumnCount(2);
  for (const type::ExternalViewer& viewer : std::as_const(viewers_)) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    auto* tick = new QCheckBox(table_);
    tick->setChecked(viewer.enabled());
    table_->setCellWidget(row, 0, tick);
    table_->setCellWidget(row, 1, new QLabel(viewer.name(), table_));
  }
  table_->resizeColumnsToContents();
}

// Pairs row n with the n-th viewer in key order, so it has to run while the table still shows the
// map's current entries. With keys A, B and C, the box in row 1 sets B. When the counts differ,
// rows and viewers cannot be paired and nothing is copied.
void ConfigureExternalViewersDialog::copyTicks() {
  if (table_->rowCount() != viewers_.size()) return;
  int row = 0;
  for (type::ExternalViewer& viewer : viewers_) {
    if (const auto* tick = qobject_cast<QCheckBox*>(table_->cellWidget(row, 0)))
      viewer.setEnabled(tick->isChecked());
    ++row;
  }
}

QMap<QString, type::ExternalViewer> ConfigureExternalViewersDialog::externalViewers() {
  copyTicks();
  return viewers_;
}

void ConfigureExternalViewersDialog::addViewer() {
  AddExternalViewerDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  copyTicks();
  // A name that is already a key replaces that viewer, so the table does not get a second row for
  // it.
  viewers_.insert(dialog.name(), type::ExternalViewer(dialog.name(), dialog.executable(),
                                                      dialog.commandLine(), true));
  updateExternalViewerTable();
}

void ConfigureExternalViewersDialog::removeViewers() {
  // Has to come before the removals: with three rows and two viewers left, copyTicks() would find
  // different counts and return at once.
  copyTicks();
  QStringList names;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows(0))
    names.append(rowName(table_, index.row()));
  for (const QString& name : std::as_const(names)) viewers_.remove(name);
  updateExternalViewerTable();
}

void ConfigureExternalViewersDialog::editViewer(int row) {
  if (row < 0 || row >= viewers_.size()) return;
  const QString name = rowName(table_, row);
  const auto found = viewers_.constFind(name);
  if (found == viewers_.constEnd()) return;
  AddExternalViewerDialog dialog(found->name(), found->executable(), found->commandLineArguments(),
                                 this);
  if (dialog.exec() != QDialog::Accepted) return;
  copyTicks();
  // Removing the old key first keeps a rename from A to B from leaving A behind. If B was there
  // already, its entry is replaced and one row is left of the two.
  viewers_.remove(name);
  viewers_.insert(dialog.name(), type::ExternalViewer(dialog.name(), dialog.executable(),
                                                      dialog.commandLine(), true));
  updateExternalViewerTable();
}

}  // namespace ui::dialog
